// DSS keys and expansion modules (key logic).
#pragma once

// Commands of dsskey_EHSCtrl for a wireless headset on an expansion port.
enum {
    DSSKEY_EHS_OPEN = 0,
    DSSKEY_EHS_CLOSE = 1,
    DSSKEY_EHS_RING = 2,
};


// Key-function numbers of the DSS keys and the programmable keys. A
// configured key has a type from 1 to 66; -1 marks a cleared record.
enum DssKey_Type : int {
    DT_NONE = -1,
    DT_NA = 0,
    DT_CONF = 1,
    DT_FWD = 2,
    DT_TRAN = 3,
    DT_HOLD = 4,
    DT_DND = 5,
    DT_REDIAL = 6,
    DT_CALLRETURN = 7,
    DT_SMS = 8,
    DT_PICKUP = 9,
    DT_CALLPARK = 10,
    DT_CUSTOM = 11,  // "DTMF"
    DT_VOICEMAIL = 12,
    DT_SPEEDDIAL = 13,
    DT_INTERCOM = 14,
    DT_LINE = 15,
    DT_BLF = 16,
    DT_URL = 17,
    DT_GROUPLISTEN = 18,
    DT_PUBLICHOLD = 19,
    DT_PRIVATEHOLD = 20,
    DT_SHARELINE = 21,
    DT_XMLGROUP = 22,
    DT_GROUPPICKUP = 23,
    DT_PAGING = 24,
    DT_RECORD = 25,
    DT_XMLBROWSER = 27,
    DT_HISTORY = 28,
    DT_DIRECTORY = 29,
    DT_MENU = 30,
    DT_SWITCHACCOUNT = 31,
    DT_NEWSMS = 32,
    DT_STATUS = 33,
    DT_HOTDESKING = 34,
    DT_URLRECORD = 35,
    DT_LDAP = 38,
    DT_BLFLIST = 39,
    DT_PREFIX = 40,
    DT_ZERO = 41,  // "Autoboard"
    DT_ACD = 42,
    DT_LOCALDIR_MENU = 43,
    DT_BSFTDIR_MENU = 44,
    DT_LOCALGROUP = 45,
    DT_BSFTGROUP = 46,
    DT_XMLPHONEBOOK_MENU = 47,
    DT_GET_BALANCE = 48,
    DT_KEYPADLOCK = 50,
    DT_SWITCHACCOUNT_UP = 51,
    DT_SWITCHACCOUNT_DOWN = 52,
    DT_NETWORK_CALLLOG = 53,
    DT_NETWORK_CALLLOG_GROUP = 54,
    DT_MEET_ME = 55,
    DT_RETRIEVE_PARK = 56,
    DT_HOTELING = 57,
    DT_ACD_TRACE = 58,
    DT_DISPCODE = 59,
    DT_ESCALATE = 60,  // "Emergency"
    DT_DIRECTORIES = 61,
    DT_LAST_CONFIGURABLE = 66,
    DT_TYPE_END = 67,  // ends the name table
};


#include <list>
#include <string>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/DssKeyLogicData.h"
#include "KRList.h"

namespace QEL_MsgQueueHelper {
class msgObject;
}
class CDssKey;
struct key_status;

// A key press from a device outside the keypad (wParam the key code, pressed
// when lParam is 0), handled on "app_phoneCore".
enum { PHONE_MSG_EXP_KEY_PRESS = 0xa8006 };

// ---- start-up and message handlers (main thread)
// Detects the expansion modules, starts the key manager and the pickup menu
// and registers the key library's handlers.
void dsskey_Init();
int dsskey_ProcessSIPMSG(QEL_MsgQueueHelper::msgObject& msg);
int dsskey_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg);
int dsskey_ManagerMSG(QEL_MsgQueueHelper::msgObject& msg);

// ---- key presses (dropped while the key guard locks the DSS keys)
bool dsskey_OnDssKeyClick(DSSKEYINFO key);
bool dsskey_OnDssKeyLongClick(DSSKEYINFO key);
bool dsskey_OnEXPKeyPress(int key);
bool dsskey_OnEXPKeyRelease(DSSKEYINFO key);
bool dsskey_IsEXPKey(int key);

// ---- key data
bool dsskey_GetDataForUI(DSSKEY_MODULE_TYPE type, int keyIndex, DssKeyLogicData& data, int expIndex);
bool dsskey_GetDataForUI(DSSKEY_MODULE_TYPE type, int first, int count, std::list<DssKeyLogicData>& list,
                         int expIndex);
bool dsskey_GetDssKeyAttrib(DSSKEY_MODULE_TYPE type, int keyIndex, DssKeyLogicData& data, int expIndex);
CDssKey* dsskey_GetDsskeyAction(int key);
// The number a key calls (BLF, BLF-list, transfer, speed-dial and meet-me
// keys); false for other keys, output unchanged.
bool dsskey_GetDsskeyValue(void* key, std::string& number);
void dsskey_UpdateStatus(DSSKEYINFO key, int status);
int dsskey_QueryDsskeyLocalPage(int keyId, int* lockType);
int dsskey_QueryIsFloatDssKey(int keyIndex, int* lockType);
int dsskey_QueryLockDssKey(int keyId, int* lockType);
int dsskey_GetMaxVaildDsskeyIndex();
int dsskey_GetPerPageCount();
void dsskey_SetPerPageCount(DSSKEY_MODULE_TYPE type, int count);
int GetLineKeyNum();
int GetMemKeyNum();

// ---- lights and key states
void dsskey_LightCtrl(int keyIndex, int lightCode, bool xmlBrowserCtrl);
void dsskey_EXPLightCtrl(int expIndex, int keyIndex, int lightCode);
// Refreshes the lights of the forward keys from the forward state.
void dsskey_UpdateFWDLight();
void dsskey_UpDataCustomFWDLight();
void dsskey_SetCurrentFWDKeyIndex(DSSKEYINFO key);
void dsskey_UpdateDNDLight();
bool dsskey_UpdateStatusByDNDOrFWDChanged(int accountId);
void dsskey_ProcessCallParkNotif(int accountId, bool on);

// ---- expansion modules and the wireless headset
DSSKEY_MODULE_TYPE dsskey_GetEXPType();
int dsskey_GetEXPNum();
// Sends a command to the wireless headset adapter on an expansion port (the
// expansion-module device's control request). Returns the request's result,
// or -14 when the expansion-module device is not open.
int dsskey_EHSCtrl(int port, int command);
int dsskey_ehs_ctrl_helper(int handle, int port, int command);

// ---- BLF list and pickup menu
bool dsskey_QueryBlfList();
bool dsskey_IsNeedUpdateBlfList();
bool dsskey_GetPickupMenuItem(key_status& status, int index);
bool dsskey_CancelPickupMenuShow(int);
bool dsskey_BeNeedShowPickupMenu();
bool dsskey_GetPickupMenuList(KRList<std::string>& list);
