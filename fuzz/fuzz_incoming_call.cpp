// The caller record of an incoming call (PHONE_MSG_CALL_INCOME 0xa000d, sent
// synchronously to "app_phoneCore" for a registered line as the SIP user
// agent sends it): any bytes as the record, of any size. The call is ended
// after each input, so sessions do not pile up; none may be left over.
//
// A ring URL ("Alert-Info") and a caller picture start downloads on worker
// threads; the target clears the header name and the picture flag in the
// record it sends (so no network job runs) and reads those fields through
// the record's own accessors from the bytes as they came.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"

namespace {

void writeText(const char* devicePath, const std::string& text)
{
    phonefuzz::writeDeviceFile(devicePath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void startTalk()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // The talk logic's short waits pass at once (timers run on the virtual
    // clock).
    platform::setSleepHandler([](unsigned int) {});
    writeText("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
    // The handset lies on its hook.
    std::string keypad(256, '\0');
    keypad[89 / 8] = static_cast<char>(1 << (89 % 8));
    writeText("/dev/keypad0", keypad);
    voice_Init();
    for (int line = 0; line < 2; ++line) {
        writeText(("/config/user/voip/sipAccount" + std::to_string(line) + ".cfg").c_str(),
                  "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", line).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", line).c_str(),
                                     std::to_string(100 + line).c_str());
    }
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    for (int line = 0; line < 2; ++line) {
        msgPostMsgToThreadEx(platform::mainQueue(), 0x10006, static_cast<QEL_WPARAM>(line), LS_REGISTERED, 0,
                             nullptr);
    }
    platform::runUntilIdle();
    CTalklogicManager::GetInstance().Init();
    platform::runUntilIdle();
}

bool shortText(const std::string& s, size_t width)
{
    return s.size() < width && std::strlen(s.c_str()) == s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    startTalk();
    if (size > 8192) {
        return 0;
    }
    // The record's accessors on the bytes as they came.
    const CSipCallerRecord view(size > 0 ? data : nullptr, static_cast<int>(size));
    FUZZ_CHECK(shortText(view.GetDisplayName(), SIPUA_EXT_TEXT_WIDTH));
    FUZZ_CHECK(shortText(view.GetUserName(), SIPUA_EXT_TEXT_WIDTH));
    FUZZ_CHECK(shortText(view.GetServerName(), SIPUA_EXT_TEXT_WIDTH));
    FUZZ_CHECK(shortText(view.GetRingText(), SIPUA_EXT_RING_TEXT_WIDTH));
    FUZZ_CHECK(shortText(view.GetHeaderName(), SIPUA_EXT_HEADER_NAME_WIDTH));
    FUZZ_CHECK(shortText(view.GetDiverterNumber(), SIPUA_EXT_TEXT_WIDTH));
    FUZZ_CHECK(shortText(view.GetRingUrl(), SIPUA_EXT_URLS_WIDTH));
    FUZZ_CHECK(shortText(view.GetPictureUrl(), SIPUA_EXT_URLS_WIDTH));
    sipua_user_info_t user;
    view.GetUserInfo(user);

    std::vector<unsigned char> record(data, data + size);
    if (record.size() > SIPUA_EXT_HEADER_NAME) {
        std::fill(record.begin() + SIPUA_EXT_HEADER_NAME,
                  record.begin() + std::min<size_t>(record.size(), SIPUA_EXT_HEADER_NAME + SIPUA_EXT_HEADER_NAME_WIDTH),
                  0);
    }
    if (record.size() > SIPUA_EXT_PICTURE_FLAG) {
        record[SIPUA_EXT_PICTURE_FLAG] = 0;
    }
    const int callId = 7;
    msgSendMsgToThreadEx(platform::mainQueue(), PHONE_MSG_CALL_INCOME, static_cast<QEL_WPARAM>(callId), 0,
                         static_cast<int>(record.size()), record.empty() ? nullptr : record.data());
    platform::runUntilIdle();

    CSessionManager& sessions = CSessionManager::GetInstance();
    if (CSingleSession* session = dynamic_cast<CSingleSession*>(sessions.GetSessionByCallID(callId))) {
        if (CCallInfo* info = session->GetCallInfo()) {
            FUZZ_CHECK(shortText(info->m_tRemoteInfo.m_strDisplayName, SIPUA_EXT_TEXT_WIDTH));
            FUZZ_CHECK(shortText(info->m_tRemoteInfo.m_strNumber, SIPUA_EXT_TEXT_WIDTH));
            FUZZ_CHECK(shortText(info->m_tRemoteInfo.m_strServer, SIPUA_EXT_TEXT_WIDTH));
        }
    }
    // The far end cancels; then nothing may be left.
    msgPostMsgToThreadEx(platform::mainQueue(), PHONE_MSG_CALL_FINISHED, static_cast<QEL_WPARAM>(callId), 0, 0,
                         nullptr);
    platform::runUntilIdle();
    sessions.ExitAllSession(nullptr);
    platform::advanceClock(2);
    platform::runUntilIdle();
    FUZZ_CHECK(sessions.GetSessionList().empty());
    platform::clearRemoteMessages();
    platform::clearNotifications();
    platform::journal::clear();
    return 0;
}
