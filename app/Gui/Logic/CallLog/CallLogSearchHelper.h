// Search over the local call log: a key search that gives each caller once,
// sorted by name then number, page by page; and the most called numbers among
// the placed calls. Owned by the call log model; its hits point into the
// model's entries and are dropped on every change of the log.
#pragma once

#include <list>
#include <string>

#include "CallLog/CallLogModel.h"

namespace NS_CALLLOG {

// A called number while the most-called list is built.
struct stTemp {
    stTemp() { Reset(); }
    void Reset()
    {
        m_strName.clear();
        m_strNumber.clear();
        m_nCount = 0;
    }
    // Orders by count, largest first.
    static bool CompareCal(const stTemp* a, const stTemp* b)
    {
        return a != nullptr && (b == nullptr || b->m_nCount < a->m_nCount);
    }

    std::string m_strName;
    std::string m_strNumber;
    int m_nCount;
};

class CCallLogSearchHelper {
public:
    explicit CCallLogSearchHelper(const CCallLogModel* model);

    bool Search(CallLogSearchListData* list, const std::string& key);
    bool SearchRecentOutCall(CallLogSearchListData* list) const;
    bool SearchRecentOutCall(SuperSearchListData* list) const;
    void ResetKey();

    bool MyInsert(const CCallLogModel::ItemData* item);
    bool MyCopyResult(CallLogSearchListData* list, const std::string& key);
    bool MyReSearch(CallLogSearchListData* list, const std::string& key);

    // 0 before the first search, 1 number match, 2 name match.
    int MatchMode() const { return m_nMatchMode; }

private:
    // The distinct numbers of the placed calls, most called first.
    std::list<stTemp> MyRecentOutCalls() const;

    std::list<const CCallLogModel::ItemData*> m_listResult;
    std::string m_strLastKey;
    int m_nMatchMode;
    const CCallLogModel* m_pModel;
};

}  // namespace NS_CALLLOG
