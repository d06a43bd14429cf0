// Search of the server directory's downloaded lists while the user types.
// The results of the last search are held as copies, so that a key longer by
// one character only filters them and the same key again only copies them;
// anything else walks the list (or the merged "All Contact") afresh.
#pragma once

#include <list>
#include <string>

#include "Directory/BroadSoft/ContactBroadSoftItems.h"

namespace NS_DIRECTORY {

class CContactBroadSoftModel;

class CContactBSTSearchHelper {
public:
    // The model whose lists are searched; it outlives the helper.
    explicit CContactBSTSearchHelper(CContactBroadSoftModel* model);
    CContactBSTSearchHelper(const CContactBSTSearchHelper&) = delete;
    CContactBSTSearchHelper& operator=(const CContactBSTSearchHelper&) = delete;

    // Fills out with the window of matches out asks for (its first index
    // and count) and sets its total. An empty key forgets the held results
    // and returns true with out untouched; a list that was never downloaded
    // gives true with out untouched. False for bad arguments or a window
    // that cannot be formed.
    bool Search(ContactBroadSoftListData* out, const std::string& url, const std::string& key);
    // Forgets the last and current keys and the held results.
    void ResetKey();

    const std::string& GetLastKey() const { return m_strLastKey; }
    const std::string& GetCurrentKey() const { return m_strCurrentKey; }
    const std::string& GetLastUrl() const { return m_strLastUrl; }
    int GetMode() const { return m_nMode; }
    size_t GetHeldCount() const { return m_listResult.size(); }

private:
    bool MyMatch(const ContactBroadSoftItemData& record, const std::string& lowKey) const;
    bool MyFreshSearch(ContactBroadSoftListData* out, const std::string& url, const std::string& lowKey);
    // The window out asks for over the held results (from > to when it is
    // empty); false when it cannot be formed.
    bool MyWindow(const ContactBroadSoftListData* out, int* from, int* to) const;
    bool MyNarrow(ContactBroadSoftListData* out, const std::string& url, const std::string& lowKey);
    bool MyCopy(ContactBroadSoftListData* out, const std::string& url, const std::string& lowKey) const;

    CContactBroadSoftModel* m_pModel;
    std::string m_strLastKey;     // the key whose results are held
    std::string m_strCurrentKey;  // the key in progress, as typed
    std::string m_strLastUrl;     // the list of the held results
    int m_nMode;                  // 1 keypad digits, 2 text, 0 before any search
    std::list<ContactBroadSoftItemData> m_listResult;
};

}  // namespace NS_DIRECTORY
