// Searching the downloaded remote phonebooks as the user types.
//
// A search helper remembers the hits of its last search: a key typed one
// character further narrows them without walking the tree, the same key
// (letter case aside) only copies another window of them. Two helpers exist:
// the model's own, for searches on the caller's thread, and one for the
// whole process, used by the search jobs on their worker. A helper takes its
// own lock before the model lock.
#pragma once

#include <list>
#include <mutex>
#include <string>

#include "Directory/DirectoryDefine.h"
#include "TaskAction/TaskAction.h"

namespace NS_DIRECTORY {

class CContactRemoteSearchHelper {
public:
    enum SearchMode { SEARCH_MODE_NONE = 0, SEARCH_MODE_KEYPAD = 1, SEARCH_MODE_TEXT = 2 };

    CContactRemoteSearchHelper();

    // A window of the hits of list's key under url ("<URL>All": every
    // phonebook; else that page and below). False for no list, an empty URL
    // or key, or a window outside the hits; the list is then as it was.
    bool SearchLocal(RemoteSearchListData* list, const std::string& url);
    // Forgets the last key and its hits.
    void ResetKey();

    // The helper of the search jobs (lives as long as the process).
    static CContactRemoteSearchHelper& Shared();

    // Whether an entry matches key in mode (keypad: the name as keypad digits
    // or any number; text: the name).
    static bool Matches(int mode, const std::string& key, const std::string& name,
                        const std::vector<std::string>& numbers);

private:
    CContactRemoteSearchHelper(const CContactRemoteSearchHelper&) = delete;
    CContactRemoteSearchHelper& operator=(const CContactRemoteSearchHelper&) = delete;

    // With the helper's lock held.
    bool MyCopyPage(RemoteSearchListData* list) const;
    bool MyNarrow(RemoteSearchListData* list);
    bool MySearchAnew(RemoteSearchListData* list, const std::string& url);

    std::mutex m_lock;
    int m_nMode;
    std::list<RemoteSearchItemData> m_listHits;
    std::string m_strLastKey;
    std::string m_strLastUrl;
};

// A window [from, to] (both included) of total items for the window asked
// for; a window asked from 0 of nothing is the empty window (to = from - 1).
// False for any other window outside the items.
bool RemoteWindow(int* from, int* to, int begin, int count, int total);

// The search job (request type 8): runs a search of the process-wide helper
// on a worker; its record holds the request and the hits.
class CContactRemoteSearchAction : public NS_TA::CTaskAction {
public:
    CContactRemoteSearchAction();
    ~CContactRemoteSearchAction() override;

    // Read() when reading, Write() otherwise.
    bool Exec() override;
    // The search into the record (error 40 without one); false unless it
    // searches locally.
    bool Read();
    // Searches only read: error 46.
    bool Write();

    void SetKey(const std::string& key);
    std::string GetKey() const;
    void SetFromIndex(int from);
    int GetFromIndex() const;
    void SetCountToGet(int count);
    int GetCountToGet() const;
    void SetTotalCount(int total);
    int GetTotalCount() const;
    void SetUrl(const std::string& url) { m_strUrl = url; }
    const std::string& GetUrl() const { return m_strUrl; }
    void SetSearchLocal(bool local) { m_bSearchLocal = local; }
    bool IsSearchLocal() const { return m_bSearchLocal; }
    void SetResultList(const std::list<RemoteSearchItemData>& items);
    std::list<RemoteSearchItemData> GetResultList() const;
    RemoteSearchListData GetResultListData() const;

private:
    RemoteSearchListData* m_pResult;
    std::string m_strUrl;
    bool m_bSearchLocal;
};

}  // namespace NS_DIRECTORY

// A search job holding its creator's reference; the destroy function drops
// it (0 for no job).
NS_DIRECTORY::CContactRemoteSearchAction* TaskAction_CreateRemoteContactSearchAction();
int TaskAction_DestroyRemoteContactSearchAction(NS_DIRECTORY::CContactRemoteSearchAction* action);
