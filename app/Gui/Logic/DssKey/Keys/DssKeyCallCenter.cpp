// The call-centre notifications to the keys (agent and hoteling states) and
// the helpers of the call-centre request keys.
#include "DssKey/Keys/DssKeyCallCenter.h"

#include <string>

#include "CallCenter/callcenter_api.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyACD.h"
#include "DssKey/Keys/DssKeyHoteling.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {
const int kLog = 27;
const unsigned int kMsgACDStatusUpdate = 0xa0026;  // PHONE_MSG_ACD_STATUS_UPDATE, from the SIP user agent
}  // namespace

namespace dsskey_callcenter {

bool IsRefused(bool featureOn)
{
    // A feature that is off settles the answer before the ring state or the configuration is asked
    // for.
    return !featureOn || talkLogic_IsSessionPlayingRing() || configParser_GetConfigInt("BSFTActive") == 0;
}

// A true result with callId -1 means there is no call to name; false also leaves -1, so callers
// must test the result and not the id.
bool GetRequestCallId(int& callId)
{
    callId = -1;
    if (!talkLogic_SessionExist(false)) {
        return true;
    }
    // The cast yields null for no focused session as well as for one of another type, and both end
    // in false below.
    CSingleSession* session = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
    CCallInfo* info = session != nullptr ? session->GetCallInfo() : nullptr;
    if (info == nullptr) {
        return false;
    }
    callId = info->m_iCallID;
    return true;
}

}  // namespace dsskey_callcenter

void RegisterAcdMSGHandler()
{
    // Both agent-state messages share one handler, which tells them apart by message number
    // because their wParam differs in meaning.
    QelMsgHandler_RegisterMsgHandle(kMsgACDStatusUpdate, kMsgACDStatusUpdate, OnACDMessage);
    QelMsgHandler_RegisterMsgHandle(CALLCENTER_MSG_ACD_STATUS, CALLCENTER_MSG_ACD_STATUS, OnACDMessage);
    QelMsgHandler_RegisterMsgHandle(CALLCENTER_MSG_HOTELING_STATUS, CALLCENTER_MSG_HOTELING_STATUS,
                                    OnHotelingMessage);
}

int OnACDMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    const int state = static_cast<int>(msg.lParam);
    if (msg.message == kMsgACDStatusUpdate) {
        app_log(kLog, APP_LOG_INFO, "TalkLogic: ACD_STATUS %d\n", state);
        // Here wParam is a key index, and -1 makes FlashACDStatus go through all keys.
        FlashACDStatus(static_cast<int>(static_cast<intptr_t>(msg.wParam)), static_cast<ACD_STATUS>(state), -1, "");
    } else if (msg.message == CALLCENTER_MSG_ACD_STATUS) {
        app_log(kLog, APP_LOG_INFO, "TalkLogic: ACD_STATUS %d\n", state);
        const int account = static_cast<int>(static_cast<intptr_t>(msg.wParam));
        // Here wParam is an account. Key index -1 sends the state to every agent key, and the
        // account selects the line-key label, which is refreshed even if the state is out of range
        // and FlashACDStatus drops it.
        FlashACDStatus(-1, static_cast<ACD_STATUS>(state), account, "");
        GetDsskeyManagerInstance()->UpdateLinekeyLable(account);
    }
    return 1;
}

int OnHotelingMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == CALLCENTER_MSG_HOTELING_STATUS) {
        const int state = static_cast<int>(msg.lParam);
        app_log(kLog, APP_LOG_INFO, "TalkLogic: Hoteling_Status %d\n", state);
        // A state other than 1 counts as off.
        FlashHotelingStatus(state == 1);
        GetDsskeyManagerInstance()->UpdateLinekey(static_cast<int>(static_cast<intptr_t>(msg.wParam)));
    }
    return 1;
}

void FlashACDStatus(int keyIndex, ACD_STATUS status, int, std::string reason)
{
    // The state comes from a message as a plain integer, so values outside AS_IDLE to AS_WRAPUP
    // stop here before a key sees them.
    if (status < AS_IDLE || status > AS_WRAPUP) {
        return;
    }
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    // One loop serves both cases: index 7 gives 7 to 7, while -1 with 40 keys gives 0 to 39, and
    // with no keys 0 to -1, which runs no pass.
    const int first = keyIndex == -1 ? 0 : keyIndex;
    const int last = keyIndex == -1 ? manager->GetAllDsskeyNum() - 1 : keyIndex;
    for (int i = first; i <= last; ++i) {
        CDssKey* key = manager->GetDsskeyInfoByKeyIndex(i);
        if (key != nullptr && key->GetDsskeyType() == DT_ACD) {
            CDssKeyACD* acd = dynamic_cast<CDssKeyACD*>(key);
            if (acd != nullptr) {
                acd->ProcessACDStatus(status, reason);
            }
        }
    }
}

void FlashHotelingStatus(bool on)
{
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    const int count = manager->GetAllDsskeyNum();
    for (int i = 0; i < count; ++i) {
        CDssKey* key = manager->GetDsskeyInfoByKeyIndex(i);
        if (key != nullptr && key->GetDsskeyType() == DT_HOTELING) {
            // A key is told of the change only if its type code and its class agree.
            CDssKeyHoteling* hoteling = dynamic_cast<CDssKeyHoteling*>(key);
            if (hoteling != nullptr) {
                hoteling->ProcessHotelingStatus(on);
            }
        }
    }
}

void SetAutoACDAvailTimer() {}
