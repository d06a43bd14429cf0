// BLF-list key updates: applying parsed lists to the BLF-list keys, the
// pickup-menu records, the answer file /tmp/tmpBLFListValues and the
// messages of other processes about BLF lists. Main thread only.
//
// Trust: 0x3001e and 0x3002a come from other processes of the phone and
// 0xa0024 from the SIP user agent; the message queue names no sender, so they
// are accepted from any local poster. A body file named by 0xa0024 is read
// (and deleted) only when it is a regular file directly reachable under /tmp.
#pragma once

#include <cstddef>
#include <string>

#include "DssKey/PickupMenu.h"
#include "KRList.h"
#include "qel/msgqueue.h"

class CBLFListParse;

enum {
    BLFLIST_MSG_QUERY = 0x3001e,
    PHONE_MSG_WEB_BLFLISTCONFIG_CHANGE = 0x3002a,
    BLFLIST_MSG_NETWORK_CHANGE = 0x2002,
    BLFLIST_MSG_KEY_STATUS = 0xa0041,
};

// The answer file of the BLF-list keys' values.
extern const char* const BLFLIST_VALUES_FILE;

// The records last sent to the pickup menu.
extern KRList<key_status> g_listKeyStatus;

std::string BLFList_GetNameFromContact(const char* number);
void BLFList_PostKeyStatusUpdateMsg(int line, CBLFListParse* parse);
void BLFList_RegisterMSGHandler();
int OnQueryBlflist(QEL_MsgQueueHelper::msgObject& msg);
int OnBlfConfigChange(QEL_MsgQueueHelper::msgObject& msg);
int BLFList_OnNetworkException(QEL_MsgQueueHelper::msgObject& msg);
// The plain text of the query answer; false for a kind out of range or a
// missing module.
bool GetBlfListValues(int kind, int expNumber, std::string& text);
// Tests: forgets the parses still waiting for an earlier one of their line.
void BLFList_DropPending();
// Tests: the lines with parses still to be applied.
size_t BLFList_PendingLines();
