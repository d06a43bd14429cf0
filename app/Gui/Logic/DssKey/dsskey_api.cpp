// The key library's exported functions: thin layers over the key manager, the
// expansion-module support, the automatic BLF list and the pickup menu. Main
// thread only.
#include "DssKey/dsskey_api.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "BroadSoftSCA/bssca_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/PickupMenu.h"
#include "Talk/talk_api.h"
#include "platform/devrequest.h"
#include "platform/expdevice.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/framework.h"

namespace {

// Routes exported calls to three singletons: the key manager through M(), the expansion helper and
// the pickup menu. dsskey_Init brings them up and registers three handlers, which pass queued
// messages to the manager and turn its bool answer into 1 or 0. What is added here is small: the
// key-guard test on presses, the null test after a key lookup, and the fixed line-key module for
// calls that take just an index. No state is kept at this level, so results reflect whatever the
// singletons hold at that moment.
const int kLog = 27;
const int kKeyGuardDssKeys = 1;
const int kDeviceNotOpen = -14;

// Asked before a click, an expansion press or an expansion release is passed on; while it is false
// those three return false and neither the manager nor the helper hears of the key.
bool KeysWork()
{
    return keyGuard_IsEnableModuld(kKeyGuardDssKeys, nullptr);
}

CDssKeyManager* M()
{
    return GetDsskeyManagerInstance();
}

}  // namespace

// ---- start-up and message handlers

void dsskey_Init()
{
    // Expansion detection runs first, so the UI refresh and the manager's start come after the
    // modules have been looked for.
    GetEXPHelperInstance()->InitEXP();
    dsskeyUI_RefreshEXP();
    M()->Init();
    CPickupMenu::GetInstance().Init();
    // Registration follows the manager's Init, so no message reaches it through these handlers
    // before it is set up. The first two arguments bound a range of message numbers: TM_TIMER
    // given twice takes a single message, the SIP pair takes everything from first to last.
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_SIP_FIRST, DSSKEY_MSG_SIP_LAST, dsskey_ProcessSIPMSG);
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_ACCOUNT_STATUS_CHANGED, DSSKEY_MSG_ACCOUNT_STATUS_CHANGED,
                                    dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_BLF_LIST_UPDATE, DSSKEY_MSG_BLF_LIST_UPDATE, dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED, DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED,
                                    dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_NETWORK_CABLE_CONNECTED, DSSKEY_MSG_NETWORK_CABLE_CONNECTED,
                                    dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_SEVEN, DSSKEY_MSG_SEVEN, dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(PHONE_MSG_EXP_KEY_PRESS, PHONE_MSG_EXP_KEY_PRESS, dsskey_ManagerMSG);
    // One registration covers insert to remove, so any message number between the two also ends up
    // in ProcessMessage. Keep that in mind when numbering new messages.
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_EXP_INSERT, DSSKEY_MSG_EXP_REMOVE, dsskey_ManagerMSG);
    QelMsgHandler_RegisterMsgHandle(DSSKEY_MSG_ENUM_EXTENSION, DSSKEY_MSG_ENUM_EXTENSION, dsskey_ManagerMSG);
}

int dsskey_ProcessSIPMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    return M()->OnSIPMSG(msg) ? 1 : 0;
}

int dsskey_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    // The manager gets just wParam, so a timer has to be recognisable from that value alone.
    return M()->OnTimer(msg.wParam) ? 1 : 0;
}

int dsskey_ManagerMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    return M()->ProcessMessage(msg) ? 1 : 0;
}

// ---- key presses

bool dsskey_OnDssKeyClick(DSSKEYINFO key)
{
    if (!KeysWork()) {
        return false;
    }
    return M()->OnDsskeyClick(key) != 0;
}

// Tries two actions in order. A line key may show its shared-line status, which ends the press;
// otherwise the key's configuration page opens, but not during a session. False means that neither
// happened, for example a speed-dial key held during a call.
bool dsskey_OnDssKeyLongClick(DSSKEYINFO key)
{
    app_log(kLog, APP_LOG_INFO, "dsskey_OnDssKeyLongClick: dsskeyId=%d\n", key.KeyIndex());
    // The cast gives null both for a missing key and for a key that is not a line key, so both
    // skip the shared-line step and can still open the configuration page.
    CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(M()->GetDsskeyAction(key));
    if (line != nullptr && bsSCA_ShowSCAStatus(line->GetRealBindAccount())) {
        return true;
    }
    if (!talkLogic_SessionExist(false)) {
        dsskeyUI_EnterDssKeyConfigPage(key.ModuleType(), key.KeyIndex(), -1);
        return true;
    }
    return false;
}

bool dsskey_OnEXPKeyPress(int key)
{
    if (!KeysWork()) {
        return false;
    }
    GetEXPHelperInstance()->On_EXPKeyPress(key);
    // True means the press was passed to the helper, not that it had an effect; the release below
    // returns the helper's own answer instead.
    return true;
}

bool dsskey_OnEXPKeyRelease(DSSKEYINFO key)
{
    if (!KeysWork()) {
        return false;
    }
    return GetEXPHelperInstance()->On_EXPKeyRelease(key);
}

bool dsskey_IsEXPKey(int key)
{
    return DSSKEYINFO(key).ModuleType() == CEXPHelper::GetCurrentEXPType();
}

// ---- key data

bool dsskey_GetDataForUI(DSSKEY_MODULE_TYPE type, int keyIndex, DssKeyLogicData& data, int expIndex)
{
    return M()->GetDataForUI(type, keyIndex, data, expIndex);
}

bool dsskey_GetDataForUI(DSSKEY_MODULE_TYPE type, int first, int count, std::list<DssKeyLogicData>& list,
                         int expIndex)
{
    return M()->GetDataForUI(type, first, count, list, expIndex);
}

bool dsskey_GetDssKeyAttrib(DSSKEY_MODULE_TYPE type, int keyIndex, DssKeyLogicData& data, int expIndex)
{
    return M()->GetDssKeyAttrib(type, keyIndex, data, expIndex);
}

CDssKey* dsskey_GetDsskeyAction(int key)
{
    return M()->GetDsskeyAction(DSSKEYINFO(key));
}

bool dsskey_GetDsskeyValue(void* key, std::string& number)
{
    // A void pointer carries no type, so the caller must pass one that was a CDssKey pointer when
    // it was converted. A pointer to another type would not be caught by the null test.
    CDssKey* dsskey = static_cast<CDssKey*>(key);
    if (dsskey == nullptr) {
        return false;
    }
    switch (dsskey->GetDsskeyType()) {
    case DT_BLF:
    case DT_BLFLIST:
    case DT_TRAN:
    case DT_SPEEDDIAL:
        number = dsskey->GetValue();
        return true;
    case DT_MEET_ME: {
        // The type number alone does not prove the class, so the cast is checked before
        // GetCallOutNumber is used. The number comes from there and not from GetValue, as it does
        // for the types above.
        CDssKeyBindSession* bound = dynamic_cast<CDssKeyBindSession*>(dsskey);
        if (bound == nullptr) {
            return false;
        }
        number = bound->GetCallOutNumber();
        return true;
    }
    default:
        return false;
    }
}

void dsskey_UpdateStatus(DSSKEYINFO key, int status)
{
    CDssKey* dsskey = M()->GetDsskeyAction(key);
    // An index without a key object is logged and dropped, so a status for an unconfigured key is
    // harmless to send.
    if (dsskey == nullptr) {
        app_log(kLog, APP_LOG_INFO, "Update exp [%d] key [%d] failed\n", key.ExpIndex(), key.KeyIndex());
        return;
    }
    dsskey->UpdateStatus(status);
}

int dsskey_QueryDsskeyLocalPage(int keyId, int* lockType)
{
    // The lock and page queries pass DMT_LINEKEY_MODULE themselves, so their index counts within
    // the line keys; an expansion key cannot be asked about this way.
    return M()->QueryDsskeyLocalPage(DMT_LINEKEY_MODULE, keyId, lockType);
}

int dsskey_QueryIsFloatDssKey(int keyIndex, int* lockType)
{
    return M()->QueryIsFloatDssKey(DMT_LINEKEY_MODULE, keyIndex, lockType);
}

int dsskey_QueryLockDssKey(int keyId, int* lockType)
{
    return M()->QueryLockDssKey(DMT_LINEKEY_MODULE, keyId, lockType);
}

int dsskey_GetMaxVaildDsskeyIndex()
{
    return M()->GetMaxVaildDsskeyIndex(DMT_LINEKEY_MODULE);
}

int dsskey_GetPerPageCount()
{
    return M()->GetPerPageCount(DMT_LINEKEY_MODULE);
}

void dsskey_SetPerPageCount(DSSKEY_MODULE_TYPE type, int count)
{
    M()->SetPerPageCount(type, count);
}

int GetLineKeyNum()
{
    return 4;
}

int GetMemKeyNum()
{
    return 18;
}

// ---- lights and key states

void dsskey_LightCtrl(int keyIndex, int lightCode, bool xmlBrowserCtrl)
{
    // Line keys belong to no expansion module, hence -1 as the expansion index.
    CDssKey* dsskey = M()->GetDsskeyAction(DSSKEYINFO(DMT_LINEKEY_MODULE, keyIndex, -1));
    if (dsskey == nullptr) {
        app_log(kLog, APP_LOG_INFO, "[Dsskey] Null dsskey pointer.\n");
        return;
    }
    // The browser-control flag is set before the light code is applied, so LightCtrl runs with the
    // new flag already in place.
    dsskey->SetXmlBrowserCtrlLightOn(xmlBrowserCtrl);
    dsskey->LightCtrl(lightCode, false);
}

void dsskey_EXPLightCtrl(int expIndex, int keyIndex, int lightCode)
{
    // Both indexes count from 0. Module 5 passes and module 6 is rejected here with its own log
    // text, before any lookup.
    if (expIndex < 0 || expIndex > 5 || keyIndex < 0 || keyIndex > 40) {
        app_log(kLog, APP_LOG_INFO, "[Dsskey] Invalid exp index[%d] or key index[%d]\n", expIndex, keyIndex);
        return;
    }
    CDssKey* dsskey = nullptr;
    // A key index that passed the test above but is not below DSSKEY_EXP_KEY_COUNT is never looked
    // up; the pointer stays null and the call ends as for a missing key.
    if (keyIndex < DSSKEY_EXP_KEY_COUNT) {
        dsskey = M()->GetDsskeyAction(DSSKEYINFO(CEXPHelper::GetCurrentEXPType(), keyIndex, expIndex));
    }
    if (dsskey == nullptr) {
        app_log(kLog, APP_LOG_INFO, "[Dsskey] Null dsskey pointer.\n");
        return;
    }
    dsskey->LightCtrl(lightCode, false);
}

void dsskey_UpdateFWDLight()
{
    M()->UpdateFWDLight();
}

void dsskey_UpDataCustomFWDLight()
{
    // Does the same refresh as dsskey_UpdateFWDLight; a change to one light path affects both
    // callers.
    M()->UpdateFWDLight();
}

void dsskey_SetCurrentFWDKeyIndex(DSSKEYINFO key)
{
    M()->SetCurrentFWDKeyIndex(key);
}

void dsskey_UpdateDNDLight()
{
    M()->UpdateDNDLight();
}

bool dsskey_UpdateStatusByDNDOrFWDChanged(int accountId)
{
    M()->UpdateLinekeyLable(accountId);
    // The result is fixed and says nothing about whether a label changed.
    return true;
}

void dsskey_ProcessCallParkNotif(int accountId, bool on)
{
    M()->ProcessCallParkNotif(accountId, on);
}

// ---- expansion modules and the wireless headset

DSSKEY_MODULE_TYPE dsskey_GetEXPType()
{
    return CEXPHelper::GetCurrentEXPType();
}

int dsskey_GetEXPNum()
{
    return GetEXPHelperInstance()->GetEXPModuleNum();
}

int dsskey_EHSCtrl(int port, int command)
{
    return dsskey_ehs_ctrl_helper(GetEXPHelperInstance()->GetEXPHandle(), port, command);
}

int dsskey_ehs_ctrl_helper(int handle, int port, int command)
{
    // Handle 0 counts as closed too, so a request is sent for handles from 1 upwards.
    if (handle <= 0) {
        return kDeviceNotOpen;
    }
    // The wireless-headset control: port in the module field, command in the value.
    EXP_REQUEST_RECORD request;
    // Clears the whole record first, so fields not set below go to the device as zero and not as
    // stack contents.
    memset(&request, 0, sizeof request);
    // The field has 16 bits, so a larger port would wrap: 65537 would address port 1.
    request.index = static_cast<uint16_t>(port);
    request.value = static_cast<uint32_t>(command);
    return platform::devRequest(handle, EXP_IOCTL_EHS_CTRL, &request, sizeof request);
}

// ---- pickup menu

bool dsskey_GetPickupMenuItem(key_status& status, int index)
{
    return CPickupMenu::GetInstance().GetKeyStatusByIndex(status, index);
}

bool dsskey_CancelPickupMenuShow(int)
{
    // The int argument is ignored; cancelling applies to the whole menu, not to one entry.
    return CPickupMenu::GetInstance().CancelPickupMenuShow();
}

bool dsskey_BeNeedShowPickupMenu()
{
    return CPickupMenu::GetInstance().BeNeedShowPickupMenu();
}

bool dsskey_GetPickupMenuList(KRList<std::string>& list)
{
    return CPickupMenu::GetInstance().GetMenuList(list);
}
