// The directory library's handlers of the configuration-change broadcast
// 0x10007 (by configuration group in wParam) and of thread-timer expiries
// 0x8113, registered by Directory_RegisterMessage, and two helpers the
// directory models share.
#pragma once

#include <string>

#include "qel/msgqueue.h"

namespace NS_DIRECTORY {

// Configuration groups the directory reacts to (wParam of 0x10007).
enum {
    DIR_CONFIG_CONTACT_RELOAD = 8,      // reload both contact files in the background
    DIR_CONFIG_SUPERSEARCH = 35,        // ST_SUPERSEARCH, like 52
    DIR_CONFIG_CONTACT_XPORT = 46,      // import or export by lParam (0-4)
    DIR_CONFIG_REMOTE_PHONEBOOK = 47,   // lParam 0 reload, 1 refresh timer
    DIR_CONFIG_BROADSOFT = 49,          // like 55
    DIR_CONFIG_BLACKLIST_SHOW = 50,
    DIR_CONFIG_SUPERSEARCH_2 = 52,
    DIR_CONFIG_BROADSOFT_CUSTOM = 54,   // clears "BsftCustomListUse" first
    DIR_CONFIG_BROADSOFT_2 = 55,
    DIR_CONFIG_FAVORITE = 56,           // ST_FAVORITE_CONFIG
};

// Import and export requests of group 46 (lParam).
enum {
    DIR_XPORT_IMPORT = 0,         // replace contacts and groups
    DIR_XPORT_EXPORT = 1,
    DIR_XPORT_APPEND = 2,         // keep contacts and groups
    DIR_XPORT_INSERT = 3,         // as 0
    DIR_XPORT_IMPORT_CHECKED = 4, // as 0, after the size check
};
// Reply of group 46 while the contact files reload.
enum { DIR_XPORT_BUSY = 12 };

// Notifications of the dispatch (besides 1720 and 1721).
enum {
    DIR_NOTIFY_REMOTE_RELOADED = 1821,    // the remote phonebook configuration was reloaded
    DIR_NOTIFY_BROADSOFT_REFUSED = 1921,  // the server directory reload was refused
};

// The configuration-change handler: acts on the group, replies the result
// to a synchronous sender and returns it (0 for groups it does not handle).
int OnDirectoryMessage(QEL_MsgQueueHelper::msgObject& msg);
// The timer handler: 0 when both deferred saves (groups, contacts) claimed
// the expiry and succeeded, -1 otherwise (also for other messages).
int OnTimerOut(QEL_MsgQueueHelper::msgObject& msg);
// Whether the network is ready (netIsNetworkReady).
bool IsNetworkConnected();
// Decimal text of the value.
std::string IntToString(int value);

}  // namespace NS_DIRECTORY
