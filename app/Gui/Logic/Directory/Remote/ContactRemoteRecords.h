// Records the remote phonebook hands to the screens and to the other
// libraries: search hits with their request, and the rows of a page.
#pragma once

#include <list>
#include <string>
#include <vector>

// One hit of a remote phonebook search.
struct RemoteSearchItemData {
    RemoteSearchItemData() { Reset(); }
    void Reset()
    {
        m_strName.clear();
        m_nType = 0;
        m_vecNumber.clear();
    }

    std::string m_strName;
    int m_nType;  // 2 a hit of the incremental search, 0 of the number searches
    std::vector<std::string> m_vecNumber;
};

// One search request (key and window, in) and its hits (out).
struct RemoteSearchListData {
    RemoteSearchListData() { Reset(); }
    RemoteSearchListData(const RemoteSearchListData&) = default;
    RemoteSearchListData& operator=(const RemoteSearchListData&) = default;
    void Reset()
    {
        m_listData.clear();
        m_strSearchKey.clear();
        m_nIndexFrom = 0;
        m_nCountToGet = 0;
        m_nTotalCount = 0;
    }

    std::list<RemoteSearchItemData> m_listData;  // the hits of the window, appended
    std::string m_strSearchKey;
    int m_nIndexFrom;   // first hit wanted
    int m_nCountToGet;  // hits wanted (0: to the end)
    int m_nTotalCount;  // all hits
};

// One row of a remote phonebook page.
struct ContactRemoteItemData {
    enum { TYPE_NONE = 0, TYPE_MENU = 1, TYPE_ENTRY = 2 };
    ContactRemoteItemData() { Reset(); }
    void Reset()
    {
        m_nType = TYPE_NONE;
        m_strName.clear();
        m_listNumber.clear();
        m_strExtra.clear();
    }

    int m_nType;
    std::string m_strName;
    std::list<std::string> m_listNumber;  // an entry's numbers in document order
    std::string m_strExtra;               // not used by the remote phonebook
};

// A window of rows of a page: the caller sets the window, the model appends
// the rows and sets the rest.
struct ContactRemoteListData {
    ContactRemoteListData() { Reset(); }
    void Reset()
    {
        m_listData.clear();
        m_nIndexFrom = 0;
        m_nCountToGet = 0;
        m_nSelectedIndex = 0;
        m_nTotalCount = 0;
        m_bHasNextPage = false;
        m_bHasPreviousPage = false;
    }

    std::list<ContactRemoteItemData> m_listData;
    int m_nIndexFrom;
    int m_nCountToGet;
    int m_nSelectedIndex;
    int m_nTotalCount;        // rows of the page (menus and entries)
    bool m_bHasNextPage;      // the paging list only
    bool m_bHasPreviousPage;  // the paging list only
};

// List codes of the browsing operations.
enum RemoteListCode {
    REMOTE_LIST_OK = 0,            // rows copied
    REMOTE_LIST_DOWNLOADING = 1,   // the page is downloading
    REMOTE_LIST_FAILED = 2,        // its download or parse failed
    REMOTE_LIST_NOTHING = 3,       // nothing to download (no URL)
    REMOTE_LIST_NO_SLOT = 4,       // the click action names no configured phonebook
    REMOTE_LIST_NO_URL = 5,        // no URL, no current page, or no soft key matched
    REMOTE_LIST_CANCELED = 8,      // its download was cancelled
    REMOTE_LIST_OVER_LEVEL = 9,    // deeper than the level limit
    REMOTE_LIST_ERROR = 11,        // not found, not copied, a null list, any other state
};
