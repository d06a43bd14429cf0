// The shared fixture of call flows through the talk logic: a fresh root with
// registered lines, the talk logic started as the screens start it, the SIP
// side's messages injected into "app_phoneCore", user actions through the
// talk API, and readers of what left the phone (SIP-client requests, voice
// engine messages, the talk screens' journal, call-log entries, action URLs,
// key lamps). Every test starts from singletons as a fresh process has them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Account/AccountManager.h"
#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "Directory/ContactGeneralModel.h"
#include <cstdio>
#include <cstring>
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/TalkRoutine.h"
#include "DssKey/DssKeyManager.h"
#include <cstdlib>
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "call_out_log.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "test_root.h"
#include "ui/framework.h"
#include "ui/talkui.h"
#include "StartupFlag.h"
#include "VoiceChannel/voicechannel_api.h"
#include "voice/voice_manager_access.h"

// Starts a local server of the test with a Start call of a tatest server that
// reports into `why_`; where the server program is not installed the test is
// skipped, saying why.
#define CALLFLOW_START_SERVER(...)                        \
    do {                                                  \
        std::string why_;                                 \
        const tatest::StartResult started_ = (__VA_ARGS__); \
        if (started_ == tatest::kMissing) {               \
            GTEST_SKIP() << why_;                         \
        }                                                 \
        ASSERT_EQ(tatest::kStarted, started_) << why_;    \
    } while (0)

namespace callflow {

// Ids of the messages the tests look for in the queues of the SIP client
// ("app_sipClient<N>") and the voice engine ("vaServer").
namespace msgid {
const unsigned int kSipInvite = 0x40003;
const unsigned int kSipHangUp = 0x40004;
const unsigned int kSipDTMF = 0x40005;
const unsigned int kSipHold = 0x40006;
const unsigned int kSipAccept = 0x40007;
const unsigned int kSipRefuse = 0x40008;
const unsigned int kSipTransfer = 0x4000a;
const unsigned int kSipServerConf = 0x4000f;
const unsigned int kSipAddToConf = 0x40010;
const unsigned int kSipSeize = 0x40016;
const unsigned int kVoiceTalk = 0x70001;
const unsigned int kVoiceMute = 0x70002;
const unsigned int kVoiceHold = 0x70003;
const unsigned int kVoiceConf = 0x70004;
const unsigned int kVoiceDTMF = 0x70005;
const unsigned int kVoiceTone = 0x70007;
const unsigned int kVoiceReset = 0x70016;
// Engine code of ringback tone 1 (a tone message's wParam).
const int kEngineRingback = 32;
}  // namespace msgid

// The caller as the SIP user agent's caller record names it.
struct Caller {
    std::string display = "Bob";
    std::string number = "200";
    std::string server = "pbx.example.net";
    std::string callInfo;     // auto-answer request; "0" an intercom call
    std::string ringText;     // "ringtone-2", "Bellcore-dr3" ...
    std::string ringUrl;      // sent with the header "Alert-Info"
    std::string pictureUrl;   // sent with the picture flag
    std::string diverterNumber;
    bool noAlwaysForward = false;
};

// The caller record of the known size, as the user agent fills it.
inline std::vector<unsigned char> callerRecord(const Caller& c)
{
    CSipCallerRecordCopy copy(nullptr, 0);
    copy.SetText(SIPUA_EXT_DISPLAY_NAME, SIPUA_EXT_TEXT_WIDTH, c.display);
    copy.SetText(SIPUA_EXT_USER_NAME, SIPUA_EXT_TEXT_WIDTH, c.number);
    copy.SetText(SIPUA_EXT_SERVER_NAME, SIPUA_EXT_TEXT_WIDTH, c.server);
    copy.SetText(SIPUA_EXT_CALL_INFO, SIPUA_EXT_TEXT_WIDTH, c.callInfo);
    copy.SetText(SIPUA_EXT_RING_TEXT, SIPUA_EXT_RING_TEXT_WIDTH, c.ringText);
    copy.SetText(SIPUA_EXT_DIVERTER_NUMBER, SIPUA_EXT_TEXT_WIDTH, c.diverterNumber);
    std::string urls;
    if (!c.ringUrl.empty()) {
        copy.SetText(SIPUA_EXT_HEADER_NAME, SIPUA_EXT_HEADER_NAME_WIDTH, "Alert-Info");
        urls = c.ringUrl + std::string(1, '\0');
    }
    urls += c.pictureUrl;
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(copy.GetData()),
                                     static_cast<const unsigned char*>(copy.GetData()) + copy.GetSize());
    for (size_t i = 0; i < urls.size() && i + 1 < SIPUA_EXT_URLS_WIDTH; ++i) {
        bytes[SIPUA_EXT_URLS + i] = static_cast<unsigned char>(urls[i]);
    }
    bytes[SIPUA_EXT_NO_ALWAYS_FORWARD] = c.noAlwaysForward ? 1 : 0;
    bytes[SIPUA_EXT_PICTURE_FLAG] = c.pictureUrl.empty() ? 0 : 1;
    return bytes;
}

// PHONE_MSG_CALL_INCOME sent synchronously with a real caller record, as the
// user agent sends it, then the queue pumped; the reply.
inline int sendIncomingCall(int lineId, int callId, const Caller& caller = Caller())
{
    const std::vector<unsigned char> record = callerRecord(caller);
    const int reply = msgSendMsgToThreadEx(platform::mainQueue(), PHONE_MSG_CALL_INCOME, static_cast<QEL_WPARAM>(callId),
                                           lineId, static_cast<int>(record.size()), record.data());
    platform::runUntilIdle();
    return reply;
}

// ---- calls placed through the call-out road
// A line's registration as its SIP client reports it.
inline void registerLine(int lineId)
{
    msgPostMsgToThreadEx(platform::mainQueue(), 0x10006, static_cast<QEL_WPARAM>(lineId), LS_REGISTERED, 0, nullptr);
    platform::runUntilIdle();
}
// The call information of the live call with the id, or null.
inline CCallInfo* callInfoOf(int callId)
{
    CBaseRoutine* routine = CSessionManager::GetInstance().FindRoutineByCallID(callId);
    return routine != nullptr ? routine->GetCallInfo() : nullptr;
}
// The URI of a call request (its extra data, terminated by its NUL).
inline std::string requestUri(const platform::RecordedMessage& m)
{
    if (m.data.empty()) {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(m.data.data());
    return std::string(text, strnlen(text, m.data.size()));
}
// What the call-out road did since the remote queues were last cleared, one
// text per call: "call(<line>, <URI>, flags=<hex>, type=<call-out type>,
// dtmf=<digits>)" for each call request sent to a line's SIP client (flags:
// lParam less the line's call mode), then "failed(<number>, <text>)" for each
// call-out that ended on the finished screen at once.
inline std::vector<std::string> placedCalls()
{
    std::vector<std::string> out;
    for (int lineId = 0; lineId < 16; ++lineId) {
        for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient" + std::to_string(lineId))) {
            if (m.id != 0x40003) {
                continue;
            }
            CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
            const long mode = account != nullptr ? account->GetDefaultCallMode() : 0;
            char flags[16];
            std::snprintf(flags, sizeof(flags), "0x%lx", static_cast<long>(m.lParam) - mode);
            CCallInfo* info = callInfoOf(static_cast<int>(m.wParam));
            out.push_back("call(" + std::to_string(lineId) + ", " + requestUri(m) + ", flags=" + flags +
                          ", type=" + (info != nullptr ? std::to_string(info->m_eCallOutType) : "?") +
                          ", dtmf=" + (info != nullptr ? info->m_strAutoDTMF : "?") + ")");
        }
    }
    for (CBaseSession* s : CSessionManager::GetInstance().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(s);
        CFinishedRoutine* finished =
            single != nullptr ? dynamic_cast<CFinishedRoutine*>(single->GetRoutine()) : nullptr;
        if (finished == nullptr) {
            continue;
        }
        const DataCallFinished* data = static_cast<const DataCallFinished*>(finished->GetDataToUI());
        CCallInfo* info = finished->GetCallInfo();
        if (data != nullptr && data->bReasonText && info != nullptr && info->m_eCallType == 1 && !info->m_bTalkStarted) {
            out.push_back("failed(" + info->m_tRemoteInfo.m_strNumber + ", " + data->strText + ")");
        }
    }
    return out;
}

// The sessions that exist now, and the ending of every session added since.
inline std::vector<CBaseSession*> sessionsNow()
{
    const std::list<CBaseSession*>& list = CSessionManager::GetInstance().GetSessionList();
    return std::vector<CBaseSession*>(list.begin(), list.end());
}
inline void endSessionsAddedSince(const std::vector<CBaseSession*>& before)
{
    for (CBaseSession* s : sessionsNow()) {
        if (std::find(before.begin(), before.end(), s) == before.end() && CBaseSession::IsAlive(s)) {
            s->ExitSession(true, true);
        }
    }
    platform::advanceClock(2);
    platform::runUntilIdle();
    // The deferred deletion of their routines, also where no talk logic runs
    // to take its timer.
    CDeleteManager::DeleteTraget();
}

// Real calls for the tests of other areas, which need sessions of the talk
// logic beside what they test: start() loads lines (unless the test loaded
// its own) and starts the talk logic; calls come in as the user agent sends
// them. stop() (or the destructor) ends every call and stops the talk logic.
class Calls {
public:
    ~Calls() { stop(); }
    // lines: how many lines to write and load (line ids from 0); 0 when the
    // test loaded its lines already; -1 (the default): line 0 is written and
    // loaded when the test has not loaded one.
    void start(const phonetest::TestRoot& root, int lines = -1)
    {
        if (m_started) {
            return;
        }
        m_started = true;
        if (lines < 0) {
            lines = CAccountManager::GetInstance()->GetAccountByAccountId(0) == nullptr ? 1 : 0;
        }
        m_ownLines = lines > 0;
        for (int id = 0; id < lines; ++id) {
            root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                       "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
            configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 1);
            configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(),
                                         std::to_string(100 + id).c_str());
        }
        if (m_ownLines) {
            CAccountManager::GetInstance()->InitializeObject();
            platform::runUntilIdle();
        }
        CTalklogicManager::GetInstance().Init();
        platform::runUntilIdle();
    }
    // A ringing call on the line (the helper's caller "Bob", 200); the reply
    // (1 when it rings).
    int incomingCall(int lineId, int callId, const Caller& caller = Caller()) const
    {
        return sendIncomingCall(lineId, callId, caller);
    }
    // count ringing calls on line 0 (call ids from 901), after ending every
    // call there was.
    void ringing(int count)
    {
        endAll();
        for (int i = 0; i < count; ++i) {
            incomingCall(0, 901 + i);
        }
    }
    // count sessions of ended calls on line 0 (call ids from 801), each on
    // its finished screen and none focused, after ending every call there
    // was: sessions exist, none rings and none plays a tone (for tests of the
    // voice channel, which a ringing call would move to its ring).
    void ended(int count)
    {
        endAll();
        for (int i = 0; i < count; ++i) {
            CSingleSession* session = new CSingleSession();
            if (!CSessionManager::GetInstance().AddSession(session, nullptr)) {
                return;  // the session manager deleted it
            }
            CCallInfo* info = new CCallInfo();
            info->m_pSipAccount = CAccountManager::GetInstance()->GetAccountByAccountId(0);
            info->m_iCallID = 801 + i;
            session->EnterRoutine(ROUTINE_FINISHED, info, const_cast<char*>("Call ended"), true);
            // The screen stays until the test ends the calls (no busy-tone
            // delay ends it while the test moves the clock).
            CFinishedRoutine* finished = dynamic_cast<CFinishedRoutine*>(session->GetRoutine());
            if (finished != nullptr) {
                finished->CancelToneDelay();
            }
        }
        platform::runUntilIdle();
    }
    // A dialling screen on line 0 with nothing typed, in front, after ending
    // every call there was.
    void dialling()
    {
        endAll();
        CTalklogicManager::GetInstance().EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
        platform::runUntilIdle();
    }
    // Ends every call without a trace.
    void endAll() const
    {
        if (!m_started) {
            return;
        }
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        platform::runUntilIdle();
    }
    void stop()
    {
        if (!m_started) {
            return;
        }
        m_started = false;
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        // The deferred deletion of routines.
        platform::advanceClock(2);
        platform::runUntilIdle();
        CTalklogicManager::GetInstance().CancelExistAllSessionTimer();
        CTalklogicManager::GetInstance().SetCallInIntercom(false);
        CTalklogicManager::GetInstance().Uninit();
        if (m_ownLines) {
            CAccountManager::GetInstance()->UninitializeObject();
        }
        platform::runUntilIdle();
    }

private:
    bool m_started = false;
    bool m_ownLines = false;
};

class CallFlowTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_bAfterInit = true;
        CVoiceManagerTestAccess::Renew();
        platform::ui::resetTalkScreens();
        platform::ui::setInTalk(false);
        sleeps.clear();
        microSleeps.clear();
        platform::setSleepHandler([this](unsigned int ms) { sleeps.push_back(ms); });
        platform::setMicrosecondSleepHandler([this](unsigned int us) { microSleeps.push_back(us); });
        setNetwork(true, true);
        // The handset lies on its hook.
        std::string keypad(256, '\0');
        keypad[89 / 8] = static_cast<char>(1 << (89 % 8));
        root.write("/dev/keypad0", keypad);
        voice_Init();
        for (int line = 0; line < lines; ++line) {
            writeLine(line);
        }
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        for (int line = 0; line < lines; ++line) {
            post(0x10006, static_cast<QEL_WPARAM>(line), LS_REGISTERED);
        }
        CTalklogicManager::GetInstance().Init();
        clearSeen();
    }

    void TearDown() override
    {
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        // The deferred deletion of routines and the batched key re-light.
        platform::advanceClock(2);
        platform::runUntilIdle();
        CTalklogicManager::GetInstance().CancelExistAllSessionTimer();
        CTalklogicManager::GetInstance().SetMuteStatus(false);
        CTalklogicManager::GetInstance().SetCallInIntercom(false);
        CTalklogicManager::GetInstance().Uninit();
        CAccountManager::GetInstance()->UninitializeObject();
        platform::runUntilIdle();
        platform::setSleepHandler({});
        platform::setMicrosecondSleepHandler({});
        platform::ui::resetTalkScreens();
    }

    // ---- set-up helpers
    int lines = 2;
    void writeLine(int id)
    {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(),
                                     std::to_string(100 + id).c_str());
    }
    void setNetwork(bool ready, bool cable)
    {
        root.write("/config/system/device.ini", std::string("[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = ") +
                                                   (ready ? "1" : "0") + "\ncable = " + (cable ? "1" : "0") + "\n");
    }
    void clearSeen()
    {
        platform::runUntilIdle();
        platform::clearNotifications();
        platform::clearRemoteMessages();
        platform::journal::clear();
    }

    // ---- the SIP side
    // Posted as the SIP user agent posts, then dispatched.
    void post(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const void* data = nullptr, int size = 0)
    {
        msgPostMsgToThreadEx(platform::mainQueue(), id, w, l, size, data);
        platform::runUntilIdle();
    }
    void post(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const std::string& text)
    {
        post(id, w, l, text.c_str(), static_cast<int>(text.size() + 1));
    }
    // Sent synchronously, as the user agent does where it awaits a reply; the
    // reply (0 when nobody replied).
    int send(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const void* data = nullptr, int size = 0)
    {
        const int reply = msgSendMsgToThreadEx(platform::mainQueue(), id, w, l, size, data);
        platform::runUntilIdle();
        return reply;
    }
    // Whether the talk logic's SIP-side entry took a message (called
    // directly, as the registry calls it).
    bool handled(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const void* data = nullptr, int size = 0)
    {
        QEL_MsgQueueHelper::msgObject msg(id, w, l);
        if (data != nullptr && size > 0) {
            msg.SetExtraData(data, size);
        }
        const bool result = CTalklogicManager::GetInstance().OnSIPMsg(msg);
        platform::runUntilIdle();
        return result;
    }

    // ---- the user
    bool action(int sessionId, TALK_ACTION_TYPE type, unsigned int w = 0, int l = 0, void* data = nullptr)
    {
        const bool result = talkLogic_UIEvent(sessionId, type, w, l, data);
        platform::runUntilIdle();
        return result;
    }

    // ---- the user at the dialling screens (as the talk screens send it)
    int focusedSession() { return talkLogic_GetFocusSessionID(); }
    // A key pressed on the focused talk screen (a soft key with its label);
    // true when the call took it. Channel keys go the same way.
    bool pressKey(int code, const char* softKeyLabel = nullptr)
    {
        return action(focusedSession(), TALK_ACTION_KEYPRESS, static_cast<unsigned int>(code), 0,
                      const_cast<char*>(softKeyLabel));
    }
    // The input box of the focused screen now holds text (the screen reports
    // the change).
    void changeText(const std::string& text)
    {
        platform::ui::setTalkInputContent(text);
        std::string copy = text;
        action(focusedSession(), TALK_ACTION_TEXT_CHANGE, 0, 0, &copy);
    }
    // Digits typed one by one: each key goes to the call first; a key the
    // call does not take is entered into the input box, which reports the
    // change.
    void typeDigits(const std::string& digits)
    {
        for (char c : digits) {
            if (pressKey(static_cast<unsigned char>(c))) {
                continue;
            }
            changeText(talkUI_GetInputContent() + c);
        }
    }
    // The handset lifted on the idle screen (the voice channel takes the key
    // first, then the talk logic); true when a screen opened.
    bool offHook()
    {
        voice_OnChannelKeyPress(PHONE_KEY_HANDSET_OFF_HOOK);
        const bool opened = talkLogic_OnKeyPress(PHONE_KEY_HANDSET_OFF_HOOK);
        platform::runUntilIdle();
        return opened;
    }
    // A first digit key pressed on the idle screen opens the pre-dial screen
    // with it (the input box then holds the key's character).
    void pressFirstKey(int code)
    {
        platform::ui::setTalkInputContent(std::string(1, static_cast<char>(code)));
        talkLogic_EnterPredialUI(code, -1);
        platform::runUntilIdle();
    }

    // ---- sessions made directly (calls come in and go out with their packages)
    CAccount* line(int id) { return CAccountManager::GetInstance()->GetAccountByAccountId(id); }
    // A single session on the finished screen of a call on the line, added to
    // the list and focused when asked.
    CSingleSession* addFinished(const char* text, int lineId = 0, int callId = 0, bool focus = true)
    {
        CSingleSession* session = new CSingleSession();
        if (!CSessionManager::GetInstance().AddSession(session, nullptr)) {
            return nullptr;
        }
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = line(lineId);
        info->m_iCallID = callId != 0 ? callId : 1000 + session->GetSessionID();
        session->EnterRoutine(ROUTINE_FINISHED, info, const_cast<char*>(text), true);
        if (focus) {
            CSessionManager::GetInstance().SetFocusSession(session);
        }
        return session;
    }
    CSessionManager& sessions() { return CSessionManager::GetInstance(); }
    CTalklogicManager& manager() { return CTalklogicManager::GetInstance(); }


    // ---- incoming calls
    // PHONE_MSG_CALL_INCOME sent synchronously with a real caller record, as
    // the user agent sends it; the reply.
    int incomingCall(int lineId, int callId, const Caller& caller = Caller())
    {
        return sendIncomingCall(lineId, callId, caller);
    }
    // The single session that carries the call, or null.
    CSingleSession* sessionOfCall(int callId)
    {
        for (CBaseSession* s : sessions().GetSessionList()) {
            CSingleSession* single = dynamic_cast<CSingleSession*>(s);
            if (single != nullptr && single->BeHaveThisCallID(callId)) {
                return single;
            }
        }
        return nullptr;
    }
    // The first single session whose routine is in the state (a ROUTINE_*
    // value), or null.
    CSingleSession* sessionInRoutine(int routineState)
    {
        for (CBaseSession* s : sessions().GetSessionList()) {
            CSingleSession* single = dynamic_cast<CSingleSession*>(s);
            if (single != nullptr && single->GetRoutine() != nullptr &&
                single->GetRoutine()->GetRoutineState() == routineState) {
                return single;
            }
        }
        return nullptr;
    }
    // The first single session whose far party has that number (a call
    // placed to it, or one from it), or null.
    CSingleSession* sessionWithNumber(const std::string& number)
    {
        for (CBaseSession* s : sessions().GetSessionList()) {
            CSingleSession* single = dynamic_cast<CSingleSession*>(s);
            if (single != nullptr && single->GetCallInfo() != nullptr &&
                single->GetCallInfo()->m_tRemoteInfo.m_strNumber == number) {
                return single;
            }
        }
        return nullptr;
    }
    // The first session in the state (a SESSION_* value) as its class, or null.
    template <class Session>
    Session* sessionInState(int state)
    {
        for (CBaseSession* s : sessions().GetSessionList()) {
            if (s->GetSessionState() == state) {
                return static_cast<Session*>(s);
            }
        }
        return nullptr;
    }
    int sessionIdOfCall(int callId)
    {
        CSingleSession* s = sessionOfCall(callId);
        return s != nullptr ? s->GetSessionID() : -1;
    }
    // The user answers the call as the talk screens let him: the screens show
    // the focused session only, so a call that rings behind another is first
    // brought to the screen (the focus action), then answered there.
    bool answer(int callId)
    {
        const int sessionId = sessionIdOfCall(callId);
        if (sessionId != -1 && focusedSession() != -1 && focusedSession() != sessionId) {
            action(focusedSession(), TALK_ACTION_FOCUS_SESSION, static_cast<unsigned int>(sessionId));
        }
        return action(sessionId, TALK_ACTION_ANSWER);
    }
    // The SIP side reports the call established with its media block (as the
    // user agent posts it after an answer).
    void established(int callId, int lineId)
    {
        VOICE_PARAM media;
        std::memset(&media, 0, sizeof(media));
        std::snprintf(media.szAudioRemoteIP, sizeof(media.szAudioRemoteIP), "192.168.0.20");
        media.iAudioLocalPort = 11800;
        media.iAudioRemotePort = 40000;
        std::snprintf(media.szAudioEncName, sizeof(media.szAudioEncName), "PCMU");
        std::snprintf(media.szAudioDecName, sizeof(media.szAudioDecName), "PCMU");
        post(PHONE_MSG_CALL_ESTABLISHED, static_cast<QEL_WPARAM>(callId), lineId, &media,
             static_cast<int>(sizeof(media)));
    }

    // ---- outgoing calls
    // The user calls number through the exported call-out (line -1: the road
    // chooses); the call id of the call request the road sent, -1 when it
    // sent none (the call may then be on its finished screen).
    int callOut(const std::string& number, int lineId = -1, CallOut_Param* param = nullptr,
                const std::string& name = "")
    {
        std::vector<size_t> before;
        for (int id = 0; id < 16; ++id) {
            before.push_back(requests(id, 0x40003));
        }
        talkLogic_CallOut(number, name, lineId, param);
        platform::runUntilIdle();
        int callId = -1;
        for (int id = 0; id < 16; ++id) {
            const std::vector<platform::RecordedMessage> sent = sipClient(id);
            size_t seen = 0;
            for (const platform::RecordedMessage& m : sent) {
                if (m.id == 0x40003 && ++seen > before[static_cast<size_t>(id)]) {
                    callId = static_cast<int>(m.wParam);
                }
            }
        }
        return callId;
    }
    // The far end rings: RINGBACK with lParam 0 (ringing, the local tone),
    // 1 (early media, with the media block of the local port) or 2 (the
    // alternative tone).
    void ringback(int callId, int lineId, int kind = 0, int port = 11000)
    {
        (void)lineId;
        if (kind == 1) {
            const VOICE_PARAM media = mediaBlock(port);
            post(PHONE_MSG_CALL_RINGBACK, static_cast<QEL_WPARAM>(callId), 1, &media, static_cast<int>(sizeof(media)));
        } else {
            post(PHONE_MSG_CALL_RINGBACK, static_cast<QEL_WPARAM>(callId), kind);
        }
    }
    // Early media before the answer (session progress with the media block).
    void earlyMedia(int callId, int port = 11000)
    {
        const VOICE_PARAM media = mediaBlock(port);
        post(PHONE_MSG_CALL_SESSION_PROGRESS, static_cast<QEL_WPARAM>(callId), 0, &media,
             static_cast<int>(sizeof(media)));
    }
    // The far end refuses the call: busy (486) or another SIP status, with a
    // reason text when given.
    void callFails(int callId, int status = 486, const std::string& reason = "")
    {
        if (reason.empty()) {
            post(PHONE_MSG_CALL_FAIL, static_cast<QEL_WPARAM>(callId), status);
        } else {
            post(PHONE_MSG_CALL_FAIL, static_cast<QEL_WPARAM>(callId), status, reason);
        }
    }
    // A placed call through to its talk: call-out, ringback, answer with
    // media; the call id (-1 when no request was sent).
    int callOutAndTalk(const std::string& number, int lineId = -1)
    {
        const int callId = callOut(number, lineId);
        if (callId == -1) {
            return -1;
        }
        const int line = callInfoOf(callId) != nullptr ? callInfoOf(callId)->GetAccountID() : 0;
        ringback(callId, line);
        established(callId, line);
        return callId;
    }
    bool refuse(int callId) { return action(sessionIdOfCall(callId), TALK_ACTION_REFUSE); }
    // An incoming call answered and established (with media, or the helper's
    // plain block); its session in talk, or null when it did not come in.
    CSingleSession* answeredCall(int lineId, int callId, const Caller& caller = Caller(),
                                 const VOICE_PARAM* media = nullptr)
    {
        if (incomingCall(lineId, callId, caller) != 1) {
            return nullptr;
        }
        answer(callId);
        platform::advanceClock(500);
        platform::runUntilIdle();
        if (media != nullptr) {
            post(PHONE_MSG_CALL_ESTABLISHED, static_cast<QEL_WPARAM>(callId), lineId, media,
                 static_cast<int>(sizeof(*media)));
        } else {
            established(callId, lineId);
        }
        return sessionOfCall(callId);
    }
    // The far end ends the call (lParam -1: a call that is not to be logged).
    void farEndCancels(int callId, int lParam = 0) { post(PHONE_MSG_CALL_FINISHED, static_cast<QEL_WPARAM>(callId), lParam); }
    // Requests with the id posted to the line's SIP client.
    unsigned int requests(int lineId, unsigned int id)
    {
        unsigned int n = 0;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            n += m.id == id ? 1 : 0;
        }
        return n;
    }
    // A local contact with the number as its office number, in the group
    // ("Blacklist" for a blacklisted caller), with a ring (a real path).
    void addContact(const std::string& name, const std::string& number, const std::string& group = "All Contacts",
                    const std::string& ring = "")
    {
        ContactGeneralItemData contact;
        contact.m_strDisplayName = name;
        contact.m_strGroupName = group;
        contact.m_strOfficeNumber = number;
        contact.m_strRing = ring;
        NS_DIRECTORY::CContactGeneralModel::GetInstance()->AddContact(contact);
    }
    // Forgets every contact (the model and its files).
    void clearContacts()
    {
        NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
        std::remove(root.file("/config/data/contact_list.xml").c_str());
        std::remove(root.file("/config/data/contact_group_list.xml").c_str());
    }
    // Incoming callers' names looked up in the directory server the test
    // started (a tatest::LdapServer), bound with the password.
    template <class Directory>
    static void lookUpCallersIn(const Directory& slapd, const char* password)
    {
        configParser_SetConfigString("LdapServer", "127.0.0.1");
        configParser_SetConfigInt("LdapPort", slapd.Port());
        configParser_SetConfigString("LdapBase", Directory::Base());
        configParser_SetConfigString("LdapBindDN", Directory::AdminDN());
        configParser_SetConfigString("LdapBindPassword", password);
        configParser_SetConfigInt("LDAPSwitch", 1);
        configParser_SetConfigInt("LDAPCallInLookup", 1);
    }
    // Forgets the call log (the model and its file).
    void clearCallLog()
    {
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        std::remove(root.file("/config/data/call_data.xml").c_str());
    }
    // The call-log entries as saved, in the file's order: "type number", or
    // "type number duration" with the duration.
    std::vector<std::string> callLog(bool withDuration = false)
    {
        NS_CALLLOG::CCallLogModel::GetInstance()->SaveToFile();
        std::vector<std::string> out;
        pugi::xml_document doc;
        if (!doc.load_file(root.file("/config/data/call_data.xml").c_str())) {
            return out;
        }
        for (pugi::xml_node item : doc.child("root_call_log").children("item")) {
            std::string entry = std::string(item.attribute("type").value()) + " " +
                                item.attribute("remote_sip_name").value();
            if (withDuration) {
                entry += std::string(" ") + item.attribute("duration").value();
            }
            out.push_back(entry);
        }
        return out;
    }
    // Ends every call without a trace, for the next case of a table.
    void endAllCalls()
    {
        sessions().ExitAllSession(nullptr);
        platform::advanceClock(2);
        clearSeen();
    }

    // ---- what left the phone
    std::vector<platform::RecordedMessage> sipClient(int lineId)
    {
        return platform::remoteMessages("app_sipClient" + std::to_string(lineId));
    }
    std::vector<platform::RecordedMessage> voiceEngine() { return platform::remoteMessages("vaServer"); }
    std::vector<std::string> screens() { return platform::journal::entriesStartingWith("talkUI_"); }
    std::vector<std::string> updates() { return platform::journal::entriesStartingWith("talkUI_UpdateWnd"); }
    std::vector<std::string> actionUrls() { return platform::journal::entriesStartingWith("ActionUR_SendUrl"); }
    std::vector<std::string> lamps() { return platform::journal::entriesStartingWith("dsskeyUI_Turn"); }
    std::string lastPlacedCall() { return CallLog_GetLastOutCall(); }
    std::string lastOtherCall() { return CallLog_GetLastNewInCall(); }

    // ---- calls in talk (the far end's media, hold, transfer results)
    // A media block as the user agent sends it; port is the local audio port.
    static VOICE_PARAM mediaBlock(int port = 11000)
    {
        VOICE_PARAM p;
        std::memset(&p, 0, sizeof(p));
        std::snprintf(p.szLocalIP, sizeof(p.szLocalIP), "192.168.1.10");
        std::snprintf(p.szAudioRemoteIP, sizeof(p.szAudioRemoteIP), "192.168.1.20");
        p.iAudioLocalPort = port;
        p.iAudioRemotePort = port + 2;
        std::snprintf(p.szAudioEncName, sizeof(p.szAudioEncName), "PCMU");
        return p;
    }
    // The far end confirms the call (or renegotiates it) with that block.
    void establishedWith(int callId, const VOICE_PARAM& p, int lineId = 0)
    {
        post(PHONE_MSG_CALL_ESTABLISHED, static_cast<QEL_WPARAM>(callId), lineId, &p, static_cast<int>(sizeof(p)));
    }
    // The far end holds (or resumes) the call, with a media block or none.
    void remoteHold(int callId, bool held, const VOICE_PARAM* p = nullptr)
    {
        post(PHONE_MSG_CALL_REMOTE_HOLD, static_cast<QEL_WPARAM>(callId), held ? 1 : 0, p,
             p != nullptr ? static_cast<int>(sizeof(*p)) : 0);
    }
    // The user agent's result of a transfer request (0 success).
    void transferResult(int callId, int result)
    {
        post(PHONE_MSG_TRANSFER_RESULT, static_cast<QEL_WPARAM>(callId), result);
    }
    // An incoming call on the line, answered and confirmed with a media block
    // (local port 11000 + 10 x call id) before the answer timer: the call
    // talks, its screen drawn; its talking routine, or null.
    CTalkRoutine* talkingCall(int callId, const Caller& caller = Caller(), int lineId = 0)
    {
        if (incomingCall(lineId, callId, caller) != 1) {
            return nullptr;
        }
        answer(callId);
        establishedWith(callId, mediaBlock(11000 + callId * 10), lineId);
        // The talking screen is drawn 50 ms after the confirmation.
        platform::advanceClock(50);
        return talkOf(callId);
    }
    // An action handed straight to the call's session (as the key library
    // hands its actions); whether the session took it. (The talk API's
    // action entry reports only whether a key press was consumed.)
    bool sessionAction(int callId, TALK_ACTION_TYPE type, unsigned int w = 0, int l = 0, void* data = nullptr)
    {
        const bool handled = manager().ProcessDsskeyAction(sessionOfCall(callId), type, w, l, data);
        platform::runUntilIdle();
        return handled;
    }
    // The talking routine of the call, or null.
    CTalkRoutine* talkOf(int callId)
    {
        CSingleSession* s = sessionOfCall(callId);
        return s != nullptr ? RoutineCast<CTalkRoutine>(s->GetRoutine()) : nullptr;
    }
    CCallInfo* callInfoOf(int callId)
    {
        CSingleSession* s = sessionOfCall(callId);
        return s != nullptr ? s->GetCallInfo() : nullptr;
    }
    // Hold and resume as the talk API does them.
    bool holdCall(int callId) { return talkLogic_HoldSession(callId); }
    bool resumeCall(int callId) { return talkLogic_UnHoldSession(callId); }

    // ---- what left the phone during a talk
    // Messages with the id, call id (wParam) and lParam posted to the voice engine.
    unsigned int voiceCount(unsigned int id, int callId, int lParam)
    {
        unsigned int n = 0;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            n += (m.id == id && static_cast<int>(m.wParam) == callId && static_cast<int>(m.lParam) == lParam) ? 1 : 0;
        }
        return n;
    }
    // The action-URL events sent since the journal was last cleared, in order.
    std::vector<int> actionUrlEvents()
    {
        std::vector<int> events;
        for (const std::string& e : actionUrls()) {
            const std::string::size_type open = e.find('(');
            if (open != std::string::npos) {
                events.push_back(std::atoi(e.c_str() + open + 1));
            }
        }
        return events;
    }
    bool actionUrlSent(int event)
    {
        for (int e : actionUrlEvents()) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }
    // The last lamp change of the line key (index on the line-key module),
    // or "" when there was none.
    std::string lineKeyLamp(int index = 0)
    {
        const std::string on = "dsskeyUI_TurnOnLight(" + std::to_string(index) + ",";
        const std::string off = "dsskeyUI_TurnOffLight(" + std::to_string(index) + ",";
        std::string last;
        for (const std::string& e : lamps()) {
            if (e.rfind(on, 0) == 0 || e.rfind(off, 0) == 0) {
                last = e;
            }
        }
        return last;
    }
    // Whether a talking screen record of the call carries every field given
    // ("hold=1", "talkState=0" ...).
    bool talkingRecord(int callId, const std::vector<std::string>& fields)
    {
        for (const std::string& u : updates()) {
            const std::string s = u + ",";  // the last field ends like the others
            bool all = s.find("dlg=CDlgTalkingUI") != std::string::npos &&
                       s.find(", callId=" + std::to_string(callId) + ",") != std::string::npos;
            for (const std::string& f : fields) {
                all = all && s.find(", " + f + ",") != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    // Whether any screen record names the dialog.
    bool screenShown(const std::string& dlg)
    {
        for (const std::string& s : screens()) {
            if (s.find(dlg) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<unsigned int> sleeps;  // every wait of the talk logic, in ms
    std::vector<unsigned int> microSleeps;  // the waits given in microseconds
};

// The line-key module's keys for a test (items of "/config/data/linekey.xml");
// the keys go back to none when the test's object ends.
struct LineKeys {
    const phonetest::TestRoot& files;
    void load(const std::string& items)
    {
        files.write("/config/data/linekey.xml", "<dsskey>\n" + items + "</dsskey>\n");
        GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    }
    ~LineKeys() { load(""); }
};

}  // namespace callflow

// The voice fixture's readers of the engine queue, for the tests of call flows
// (it includes this file in turn).
#include "voice/voice_fixture.h"
