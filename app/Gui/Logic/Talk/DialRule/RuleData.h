// One dial rule: its pattern (a regular expression), the replacement of a
// dial-plan rule and the lines it is for.
#pragma once

#include <list>
#include <string>

class CRuleData {
public:
    // Reads a lines text: a comma list of line numbers (account id + 1); each
    // piece read like atoi, zero, empty and non-numeric pieces dropped.
    void SetLineId(const std::string& lines);
    // True when the rule is for every line (no lines) or lists the number.
    bool IsValidLineId(int lineNumber) const;
    void Clear();

    std::string m_strRule;
    std::string m_strReplace;
    std::list<int> m_listLineId;
};
