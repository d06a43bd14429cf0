// Records that cross the call log's interface: a finished call handed in by
// the call logic, a contact change handed in by the local directory, and the
// lines, details, notices and search hits handed out to the screens.
#pragma once

#include <list>
#include <string>

#include "Directory/directory_api.h"

// One finished call (the call logic fills it for CallLog_AddLog).
struct CallLogAddItemData {
    CallLogAddItemData() { Reset(); }
    void Reset();

    int m_nType;       // 1 placed, 2 received, 3 missed, 4 forwarded
    int m_nBornTick;   // start of the call, seconds on the local clock
    int m_nDuration;   // talk time in seconds
    std::string m_strLocalSipName;
    std::string m_strLocalSipServer;
    std::string m_strRemoteSipName;
    std::string m_strRemoteSipServer;
    std::string m_strRemoteDisplayName;  // used when the directory knows no name
    std::string m_strForwardSipName;
    std::string m_strForwardSipServer;
    std::string m_strForwardDisplayName;  // used when the directory knows no name
};

// A changed local contact: every entry whose number equals one of the
// non-empty numbers takes the display name (empty: the contact is gone).
struct CallLogUpdateData {
    CallLogUpdateData() { Reset(); }
    void Reset();

    std::string m_strOfficeNumber;
    std::string m_strMobileNumber;
    std::string m_strOtherNumber;
    std::string m_strDisplayName;
};

// One line of a call-log list.
struct CallLogSimpleData {
    CallLogSimpleData() { Reset(); }
    void Reset();

    std::string m_strName;  // display name, or the number when it has none
    int m_nTime;            // born tick (local) or converted server time
    std::string m_strNumber;
    int m_nType;  // call type, or the kind of a server list
};

// One entry in full.
struct CallLogDetailData {
    CallLogDetailData() { Reset(); }
    void Reset();

    std::string m_strName;
    std::string m_strNumber;
    std::string m_strServer;
    std::string m_strLocalUser;
    std::string m_strLocalServer;
    std::string m_strTime;  // the server's time text (server entries)
    int m_nTime;
    std::string m_strDuration;     // "hh:mm:ss", empty for a negative duration
    std::string m_strCountryCode;  // server entries
    std::string m_strImage;        // contact picture
    int m_nType;
};

// One caller in the missed-call notice.
struct MissedCallData {
    MissedCallData() { Reset(); }
    void Reset();

    std::string m_strName;
    std::string m_strNumber;
    int m_nCount;  // unread missed calls it stands for
};

// One caller in the forwarded-call notice.
struct ForwardedCallData {
    ForwardedCallData() { Reset(); }
    void Reset();

    std::string m_strName;
    std::string m_strForwardTo;  // the target's name, or its number
    std::string m_strNumber;
    int m_nCount;
};

// A page of a call-log list: the caller sets the first index and the wanted
// count (0 or below: up to the end), the query appends and sets the total.
struct CallLogSimpleListData {
    CallLogSimpleListData() { Reset(); }
    void Reset();

    std::list<CallLogSimpleData> m_listData;
    int m_nIndexFrom;
    int m_nCount;
    int m_nTotalCount;
};

struct MissedNotifyListData {
    std::list<MissedCallData> m_listData;
};

struct ForwardedNotifyList {
    std::list<ForwardedCallData> m_listData;
};

// One hit of a call-log search.
struct CallLogSearchData {
    CallLogSearchData() { Reset(); }
    void Reset();

    std::string m_strName;  // display name, or the number when it has none
    std::string m_strNumber;
};

// A page of search hits (first index and count set by the caller).
struct CallLogSearchListData {
    CallLogSearchListData() { Reset(); }
    void Reset();

    std::list<CallLogSearchData> m_listData;
    int m_nIndexFrom;
    int m_nCount;
    int m_nTotalCount;
};

// The combined search's request: hits of every source as name and number.
struct SuperSearchListData {
    SuperSearchListData() { Reset(); }
    void Reset();

    std::list<SuperSearchItemData> m_listData;
    std::string m_strKey;  // the combined search's key (the call log does not use it)
    int m_nIndexFrom;
    int m_nCount;
    int m_nTotalCount;
};
