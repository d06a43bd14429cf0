// One dial rule.
#include "Talk/DialRule/RuleData.h"

#include <algorithm>
#include <cstdlib>

// For "1,,x,3" the list becomes 1 and 3, since the empty piece and "x" both read as 0. A text
// without a usable number leaves the list empty, which IsValidLineId takes as every line.
void CRuleData::SetLineId(const std::string& lines)
{
    m_listLineId.clear();
    size_t start = 0;
    while (start <= lines.size()) {
        size_t comma = lines.find(',', start);
        if (comma == std::string::npos) {
            // The last piece has no comma behind it; start then becomes size + 1, which ends the
            // loop.
            comma = lines.size();
        }
        const int line = atoi(lines.substr(start, comma - start).c_str());
        if (line != 0) {
            m_listLineId.push_back(line);
        }
        start = comma + 1;
    }
}

bool CRuleData::IsValidLineId(int lineNumber) const
{
    return m_listLineId.empty() ||
           std::find(m_listLineId.begin(), m_listLineId.end(), lineNumber) != m_listLineId.end();
}

void CRuleData::Clear()
{
    m_strRule.clear();
    m_strReplace.clear();
    m_listLineId.clear();
}
