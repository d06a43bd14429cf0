// Idle-screen status list of libPhoneUtil: the phone states that the idle
// screen shows as status entries. Any library raises a status by id with a
// text and clears it by id; the list keeps at most one active status per
// group, newest first, and tells the screens that it changed with
// notification PHONESTATE_TOP_LIST_CHANGED (609).
//
// Every function may be called from any thread (the main thread and the
// Bluetooth thread do); the list serialises them. Notification 609 is posted
// from the thread that made the change, after the list is consistent again.
#pragma once

#include <string>

// Status ids (a plain int). Ids without a row in the status table (1, 11) are
// accepted by every function but never become active.
enum PhoneStatusId {
    PHONE_STATUS_IDLE_START = 1,       // removed by the idle screen at its start
    PHONE_STATUS_DND = 2,
    PHONE_STATUS_AUTO_ANSWER = 3,
    PHONE_STATUS_FORWARD = 4,
    PHONE_STATUS_MSG_2613 = 5,         // raised and cleared by message 2613
    PHONE_STATUS_RESERVED = 6,
    PHONE_STATUS_RING_VOLUME_ZERO = 7,
    PHONE_STATUS_VPN = 8,
    PHONE_STATUS_NETWORK_FAULT = 10,   // text says which fault
    PHONE_STATUS_NETWORK_OK = 11,
    PHONE_STATUS_MISSED_CALL = 12,
    PHONE_STATUS_VOICE_MAIL = 13,
    PHONE_STATUS_TEXT_MESSAGE = 14,
    PHONE_STATUS_FORWARDED_CALL = 15,
    PHONE_STATUS_HEADSET = 17,
    PHONE_STATUS_REMOTE_PHONEBOOK_FAIL = 18,
    PHONE_STATUS_BLUETOOTH_ON = 23,
    PHONE_STATUS_BLUETOOTH_HEADSET = 24,
};

// Popup status of an active status.
enum {
    PHONE_STATUS_POPUP_WANTED = 1,
    PHONE_STATUS_POPUP_SHOWN = 2,
    PHONE_STATUS_POPUP_NONE = 3,  // no popup, or popup dismissed
};

// Notification: the status list changed (read it with CommonUnits_GetTopStateList).
enum { PHONESTATE_TOP_LIST_CHANGED = 609 };

// One entry handed to the idle screen.
struct PhoneStateData {
    PhoneStateData() { Reset(); }
    void Reset();

    int iStatusId;
    std::string strAuxText;  // always empty from this list
    std::string strStatusText;
    int iPopupStatus;
};

// The top entries of the list. The caller sets iCount to the number of
// entries it wants (below 1: 5; at most 20); the entries after the last
// filled one keep what they held, so callers pass a fresh or reset record and
// read up to the first entry with id 0.
struct TopPhoneStateList {
    enum { MAX_STATE = 20 };
    TopPhoneStateList() { Reset(); }
    void Reset();

    PhoneStateData arrState[MAX_STATE];
    int iCount;
};

void CommonUnits_AddStatus(int id, const std::string& text);
void CommonUnits_RemoveStatus(int id);
void CommonUnits_RefreshStatus(int id, const std::string& text);
// Popup status of the active status with that id; 0 when none.
int CommonUnits_GetPopupStatus(int id);
void CommonUnits_SetPopupStatus(int id, int status);
void CommonUnits_ClearPopupFlag(int id);
// Opens the idle-screen popup of the id when the idle window is on top.
void CommonUnits_PopupStatus(int id);
void CommonUnits_ClickStatus(int id);
// False for a null pointer.
bool CommonUnits_GetTopStateList(TopPhoneStateList* list);
// Switches the change notifications on (posting one 609 when they were off)
// or off. While off, statuses are still added and removed.
void CommonUnits_TurnOnStatusMgr();
void CommonUnits_TurnOffStatusMgr();
