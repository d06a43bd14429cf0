// Dial rules: the dial plan (numbers rewritten before they are called), the
// area code, dial now (numbers dialled at once) and block out (numbers never
// called), each for a set of lines. The plan, dial-now and block-out rules
// come from /config/data/DialPlan.xml, DialNow.xml and DialBlock.xml, the
// area code from the "AreaCode*" settings. Main thread only.
#pragma once

#include <list>
#include <string>

#include "Talk/DialRule/RuleData.h"

enum DIAL_RULE : int {
    DIAL_RULE_ALL = 0,
    DIAL_RULE_PLAN = 1,
    DIAL_RULE_NOW = 2,
    DIAL_RULE_AREA_CODE = 3,
    DIAL_RULE_BLOCK_OUT = 4,
};

class CDialRuleController {
public:
    // The process-wide controller, made on first use.
    static CDialRuleController* GetControllerInstance();

    CDialRuleController();
    virtual ~CDialRuleController();
    CDialRuleController(const CDialRuleController&) = delete;
    CDialRuleController& operator=(const CDialRuleController&) = delete;

    // Releases and reloads one kind (every kind for DIAL_RULE_ALL); a missing
    // rule file is created empty, a broken one is kept as "<file>.bad" and
    // created empty. Always true.
    bool LoadDialRule(DIAL_RULE kind);
    bool LoadDialPlan();
    bool LoadDialNow();
    bool LoadAreaCode();
    bool LoadBlockOut();
    void UnLoadDialRule(DIAL_RULE kind);
    void ReleaseDialRuleByType(DIAL_RULE kind);
    static void ReleaseListData(std::list<CRuleData*>& rules);

    // Dial plan: the first rule for the account's line whose pattern matches
    // the whole number rewrites it (a failed rewrite keeps the number; it
    // still counts as a match). out is the number when no rule applies.
    bool GetReplaceNumber(const std::string& number, std::string& out, bool unused, int accountId);
    // Area code in front of a number whose length lies within the bounds.
    bool GetAreaCodeNumber(const std::string& number, std::string& out, int accountId);
    bool IsDialNowNumber(const std::string& number, int accountId);
    bool IsBlockOutNumber(const std::string& number, int accountId);

    // Rule pattern to regular expression: '*' a literal star, '.' any run of
    // characters, 'x' one character.
    static void TransformString(std::string& text);

private:
    // Reads one rule file into rules; false when it is missing or broken.
    bool MyLoadFile(const char* path, const char* root, bool rootExact, const char* patternName,
                    const char* replaceName, const char* linesName, std::list<CRuleData*>& rules);
    static bool MyMatches(const std::list<CRuleData*>& rules, const std::string& number, int lineNumber);

    std::list<CRuleData*> m_listDialPlan;
    std::list<CRuleData*> m_listDialNow;
    CRuleData m_tAreaCode;
    std::list<CRuleData*> m_listBlockOut;
    int m_iAreaCodeMinLen;
    int m_iAreaCodeMaxLen;
};
