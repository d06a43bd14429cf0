// The party records of the call-completion messages of the SIP user agent
// (0xa001f subscribe result, 0xa0020 callee status) with one subscription
// on a registered line: the first three bytes choose the subscription's
// status and the two messages' lParam, the rest is the extra data of both,
// handed to the registered handler as the registry hands it. Nothing may be
// read past the data, and the subscription stays a valid one.
#include <cstring>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "CallCompletion/CallCompletion.h"
#include "CallCompletion/callcompletion_api.h"
#include "Talk/Common/SipMessageDefine.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

// Prepares the phone once per process, then gives each input its own subscription for call 7.
// Well-formed messages first bring it as far as the input's first byte asks, and two messages
// built from the remaining bytes follow. Whatever subscription is left must still name the same
// call and callee. Dropping all subscriptions at the end lets the next input start from none.
void writeText(const char* devicePath, const std::string& text)
{
    phonefuzz::writeDeviceFile(devicePath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void startOnce()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    writeText("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
    // One bit per number: 89 / 8 = 11 and 89 % 8 = 1, so byte 11 becomes 0x02 and the other 255
    // bytes stay zero.
    std::string keypad(256, '\0');
    keypad[89 / 8] = static_cast<char>(1 << (89 % 8));
    writeText("/dev/keypad0", keypad);
    voice_Init();
    writeText("/config/user/voip/sipAccount0.cfg", "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), 1);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
    configParser_SetConfigInt("CallCompletionSwitch", 1);
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    msgPostMsgToThreadEx(platform::mainQueue(), 0x10006, 0, LS_REGISTERED, 0, nullptr);
    platform::runUntilIdle();
    CallCompletion_Init();
}

// Calls the handler directly instead of posting, so its result is in place when the next step
// runs. Without data the message carries no extra data at all.
int dispatch(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const uint8_t* data, size_t size)
{
    QEL_MsgQueueHelper::msgObject msg(id, w, l);
    if (data != nullptr && size > 0) {
        msg.SetExtraData(data, static_cast<int>(size));
    }
    return NS_CC::CCallCompletion::OnSipMessage(msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    startOnce();
    if (size < 3 || size > 4096) {
        return 0;
    }
    const int callId = 7;
    FUZZ_CHECK(CallCompletion_Subscibe(0, callId, "2002", "2002", "pbx.example.net:5060"));
    // The steps add up: a first byte of 7 gives reach 2, so the subscribe result and the call
    // failure are sent, but not the wait or the status update.
    const int reach = data[0] % 5;
    if (reach >= 1) {
        sipua_user_info_t callee;
        sipua_FillUserInfo(callee, "2002", "2002", "pbx.example.net");
        dispatch(PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT, 0, 1, reinterpret_cast<const uint8_t*>(&callee),
                 sizeof(callee));
    }
    if (reach >= 2) {
        dispatch(PHONE_MSG_CALL_FAIL, callId, 486, nullptr, 0);
    }
    if (reach >= 3) {
        CallCompletion_Wait(callId);
    }
    if (reach >= 4) {
        sipua_user_info_t own;
        sipua_FillUserInfo(own, "100", "100", "pbx.example.net");
        dispatch(PHONE_MSG_CALL_COMPLETION_STATUS_UPDATE, 0, 0, reinterpret_cast<const uint8_t*>(&own), sizeof(own));
    }

    const uint8_t* party = size > 3 ? data + 3 : nullptr;
    dispatch(PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT, data[1] % 2, data[1] % 3, party, size - 3);
    dispatch(PHONE_MSG_CALL_COMPLETION_STATUS_UPDATE, data[2] % 2, data[2] & 1, party, size - 3);

    CallCompletionData current;
    // The input's messages may have ended the subscription, so its absence is accepted. The server
    // was passed with ":5060" but is expected back without the port.
    if (CallCompletion_GetSubscribeData(&current)) {
        FUZZ_CHECK(current.m_iCallId == callId);
        FUZZ_CHECK(current.m_iStatus >= 0 && current.m_iStatus <= 4);
        FUZZ_CHECK(current.m_strUserName == "2002" && current.m_strServer == "pbx.example.net");
    }
    CallCompletion_UnsubscribeAll();
    FUZZ_CHECK(!CallCompletion_GetSubscribeData(&current));
    // Queued work runs before the clearing, so that what it records does not reach the next input.
    platform::runUntilIdle();
    platform::clearRemoteMessages();
    platform::clearNotifications();
    platform::journal::clear();
    return 0;
}
