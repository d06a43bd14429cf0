// The outgoing road as a user, a key or another process uses it: the call-out
// through to talk, hold and hang-up; the number and line formatting; the
// failures that end on the finished screen; password dial; make-call requests
// of other processes through the access control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BroadSoftSCA/sca_api.h"
#include "sharedline/sca_feed.h"
#include "CallCompletion/callcompletion_api.h"
#include "CallLog/CallLogModel.h"
#include "CommonUnits/Access/EmergencyManager.h"
#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "CommonUnits/Access/AccessManager.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/DialRule/DialRuleController.h"
#include "Talk/Manager/TalklogicManagerText.h"
#include "Talk/Routine/RoutineKind.h"
#include "call_flow.h"
#include "platform/log_capture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using namespace callflow::msgid;

// Drives outgoing calls through the talk logic and checks what leaves it: requests queued for the
// SIP client, voice engine and headset, the screen and journal entries, the call log and the
// stored settings. A test sets configuration first, places a call with callOut or
// talkLogic_CallOut, feeds in the far end's answers as messages, and reads the recorded queues.
// The helpers turn those recordings into strings that can be compared whole. Dial rules, emergency
// numbers, shared line and call completion are process-wide state, so reset() runs at both ends of
// a test. MakeCallTest reuses the fixture for requests from other processes, and the last test
// covers the text splitting alone.
class CallOutTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        lines = 3;
        reset();
        // The headset's thread as a queue whose messages the test reads.
        platform::registerRemoteQueue("bluetooththread");
        // Line 2 is the phone's direct-IP line.
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountDirectIP", 2).c_str(), 1);
        callflow::CallFlowTest::SetUp();
        clearCallLog();
        clearContacts();
    }
    // The base fixture is torn down first, and only then are the call log model and the other
    // singletons dropped. The next test therefore builds its own instances instead of reading
    // records or rules left in memory.
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        clearContacts();
        reset();
    }
    // Called before the base SetUp and again after its TearDown, so a test neither inherits rules
    // from an earlier one nor leaves its own behind. A new test that touches another process-wide
    // singleton needs it released here or in TearDown.
    void reset()
    {
        sca_testing::Reset();
        CallCompletion_Final();
        NS_CU::CEmergencyManager::ReleaseInstance();
        CDialRuleController::GetControllerInstance()->UnLoadDialRule(DIAL_RULE_ALL);
    }

    // The call requests sent to the line's SIP client as "call id lParam URI"
    // (the URI with its NUL shown as \0).
    std::vector<std::string> invites(int lineId)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id != kSipInvite) {
                continue;
            }
            std::string text;
            // The terminating NUL is part of the message data. Turning it into two visible
            // characters lets an expected string prove that exactly one terminator was sent: a
            // missing or doubled one changes the text.
            for (unsigned char c : m.data) {
                text += c == 0 ? std::string("\\0") : std::string(1, static_cast<char>(c));
            }
            out.push_back(std::to_string(static_cast<int>(m.wParam)) + " " + std::to_string(m.lParam) + " " + text);
        }
        return out;
    }
    std::vector<std::string> allInvites()
    {
        std::vector<std::string> out;
        for (int id = 0; id < lines; ++id) {
            for (const std::string& s : invites(id)) {
                out.push_back(std::to_string(id) + ": " + s);
            }
        }
        return out;
    }
    // The base value of a request's lParam. The tests add flag values to it with plain addition,
    // for example mode(0) + 0x10, which matches only while the line's own mode does not already
    // contain those bits.
    int mode(int lineId) { return line(lineId)->GetDefaultCallMode(); }
    // The numbers the headset was told of (Bluetooth_Callout).
    std::vector<std::string> headsetCallOuts()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("bluetooththread")) {
            if (m.id == BLUETOOTH_MSG_HS_CALL_OUT) {
                out.push_back(callflow::requestUri(m));
            }
        }
        return out;
    }
    // A call without a session, or a session without a routine, gives ROUTINE_UNKNOWN. A call that
    // ended too early then shows as a failed comparison instead of a null access.
    ROUTINE_STATE routineOf(int callId)
    {
        CSingleSession* s = sessionOfCall(callId);
        return s != nullptr && s->GetRoutine() != nullptr ? s->GetRoutine()->GetRoutineState() : ROUTINE_UNKNOWN;
    }
    // The text of the focused session's finished screen, or "<none>".
    std::string finishedText()
    {
        CSingleSession* s = dynamic_cast<CSingleSession*>(sessions().GetFocusedSession());
        CFinishedRoutine* f = s != nullptr ? dynamic_cast<CFinishedRoutine*>(s->GetRoutine()) : nullptr;
        return f != nullptr ? static_cast<const DataCallFinished*>(f->GetDataToUI())->strText : "<none>";
    }
    std::vector<int> events(std::initializer_list<int> wanted)
    {
        std::vector<int> out;
        // Keeps the order and the repeats of the wanted events and drops the others. A comparison
        // with the result therefore checks sequence and count, while unrelated events may come in
        // between.
        for (int e : actionUrlEvents()) {
            if (std::find(wanted.begin(), wanted.end(), e) != wanted.end()) {
                out.push_back(e);
            }
        }
        return out;
    }
    void blockOut(const std::string& rules)
    {
        // The file has to be written before the load, which is what brings the rules into the
        // controller. They stay loaded there until reset() unloads them, so they also apply to
        // later calls in the same test.
        root.write("/config/data/DialBlock.xml", "<dialblock>" + rules + "</dialblock>");
        CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_BLOCK_OUT);
    }
    void dialPlan(const std::string& rules)
    {
        root.write("/config/data/DialPlan.xml", "<dialrule>" + rules + "</dialrule>");
        CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_PLAN);
    }
    void emergency(const std::string& list)
    {
        configParser_SetConfigString("EmergencyNumberList", list.c_str());
        // Releasing the manager after the setting is changed makes the next lookup start from a
        // new instance and so from the new list. An instance already in use could still hold the
        // earlier numbers.
        NS_CU::CEmergencyManager::ReleaseInstance();
    }
    // Puts one line out of service by the same message that brings it back with LS_REGISTERED.
    // Tests that need the line again later must post that themselves.
    void unregister(int lineId) { post(0x10006, static_cast<QEL_WPARAM>(lineId), LS_REGISTER_FAILED); }
};

// ---------------------------------------------------------------- end to end

TEST_F(CallOutTest, AnOutgoingCallThroughTalkHoldAndHangUp)
{
    const int callId = callOut("2002");
    ASSERT_NE(-1, callId);
    // The request to line 0's SIP client: the call id, the line's call mode
    // and no flags, the URI with its NUL.
    EXPECT_THAT(invites(0), ElementsAre(std::to_string(callId) + " " + std::to_string(mode(0)) +
                                        " sip:2002@pbx.example.net\\0"));
    EXPECT_THAT(invites(1), IsEmpty());
    // The headset gets the same URI as the SIP client but without the line's call mode. In a
    // password call the two differ: the headset then sees the masked number.
    EXPECT_THAT(headsetCallOuts(), ElementsAre("sip:2002@pbx.example.net"));
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(callId));
    EXPECT_EQ(sessionOfCall(callId), sessions().GetFocusedSession());
    EXPECT_THAT(updates(), Contains(::testing::HasSubstr("dlg=CDlgConnectUI")));
    CCallInfo* info = callInfoOf(callId);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(1, info->m_eCallType);
    EXPECT_EQ("2002", info->m_tRemoteInfo.m_strNumber);
    EXPECT_EQ("2002", info->m_tRemoteInfo.m_strDisplayName);
    EXPECT_EQ("pbx.example.net", info->m_tRemoteInfo.m_strServer);
    EXPECT_NE(0, info->m_tStartTime);
    EXPECT_THAT(platform::journal::entriesStartingWith("CallCompletion_Subscibe"),
                ElementsAre("CallCompletion_Subscibe(0, " + std::to_string(callId) +
                            ", 2002, 2002, pbx.example.net)"));

    // The far end rings: the local ringback tone.
    ringback(callId, 0);
    EXPECT_EQ(ROUTINE_RINGBACK, routineOf(callId));
    // Counts tone requests instead of looking for one, so a ringback started twice for the same
    // call would fail here.
    EXPECT_EQ(1u, voiceCount(kVoiceTone, kEngineRingback, 1));

    // Answered with media: the talk starts.
    established(callId, 0);
    EXPECT_EQ(ROUTINE_TALKING, routineOf(callId));
    bool sawTalk = false;
    // The voice engine gets other messages during a call, so the test looks for a talk message
    // with this call's id anywhere in the queue instead of comparing the whole list.
    for (const platform::RecordedMessage& m : voiceEngine()) {
        sawTalk = sawTalk || (m.id == kVoiceTalk && static_cast<int>(m.wParam) == callId);
    }
    EXPECT_TRUE(sawTalk);

    // Hold and resume go to the line.
    EXPECT_TRUE(holdCall(callId));
    EXPECT_TRUE(resumeCall(callId));
    std::vector<long> holds;
    for (const platform::RecordedMessage& m : sipClient(0)) {
        if (m.id == kSipHold && static_cast<int>(m.wParam) == callId) {
            holds.push_back(static_cast<long>(m.lParam));
        }
    }
    // Both requests use the same message id and differ only in lParam: 1 puts the call on hold, 0
    // takes it back. Comparing the list also shows that each was sent once and in this order.
    EXPECT_THAT(holds, ElementsAre(1, 0));

    // The user hangs up: the call ends at once, no finished screen.
    const size_t journalBeforeHangUp = platform::journal::entries().size();
    action(sessionIdOfCall(callId), TALK_ACTION_CANCEL);
    EXPECT_EQ(1u, requests(0, kSipHangUp));
    EXPECT_EQ(nullptr, sessionOfCall(callId));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    const std::vector<std::string> all = platform::journal::entries();
    const std::vector<std::string> after(all.begin() + static_cast<long>(journalBeforeHangUp), all.end());
    for (const std::string& e : after) {
        EXPECT_EQ(std::string::npos, e.find("dlg=CDlgFinishedUI")) << e;
    }

    // A placed call in the log, the redial keys, and the call's events.
    EXPECT_THAT(callLog(), ElementsAre("1 2002"));
    EXPECT_EQ("2002", lastPlacedCall());
    EXPECT_EQ("2002", configParser_GetConfigString("RedialNumber"));
    EXPECT_EQ("pbx.example.net", configParser_GetConfigString("RedialServer"));
    // The list covers the whole call from call-out to hang-up, so these three must each have been
    // raised exactly once and in this order.
    EXPECT_EQ((std::vector<int>{13, 16, 17}), events({13, 16, 17}));
}

TEST_F(CallOutTest, ParametersAddFlagsAndSuffixesInTheirOrder)
{
    CallOut_Param param;
    param.m_iBLFIndex = 3;
    param.m_bIntercom = true;
    param.m_strLocalNumber = "8001";
    param.m_strCode = "xy";
    param.m_eCallOutType = TALK_CALLOUT_PICKUP;
    param.m_strAutoDTMF = "55#";
    const int callId = callOut("2002", 1, &param);
    ASSERT_NE(-1, callId);
    EXPECT_THAT(invites(1),
                ElementsAre(std::to_string(callId) + " " + std::to_string(mode(1) + 0xA4) +
                            " sip:2002@pbx.example.net;BLF-Index=3;local_number=8001;code=xy\\0"));
    ASSERT_NE(nullptr, callInfoOf(callId));
    EXPECT_EQ(TALK_CALLOUT_PICKUP, callInfoOf(callId)->m_eCallOutType);
    EXPECT_EQ("55#", callInfoOf(callId)->m_strAutoDTMF);
    endAllCalls();

    // Meet-me digits (a PIN) are masked in every log line while their call
    // lives, and shown again once it is gone.
    CallOut_Param meetMe;
    meetMe.m_strAutoDTMF = "73914#";
    const int conference = callOut("2004", 0, &meetMe);
    ASSERT_NE(-1, conference);
    {
        // Opened after the call-out so that it holds the probe line and little else. The probe
        // prints the digits itself, which shows that the masking is done by the log for any line
        // containing them and not by the code that places the call.
        platform::LogCapture log;
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "digits %s\n", callInfoOf(conference)->m_strAutoDTMF.c_str());
        EXPECT_FALSE(log.contains("73914#"));
        EXPECT_TRUE(log.contains("digits ***"));
    }
    endAllCalls();
    {
        platform::LogCapture log;
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "digits 73914#\n");
        EXPECT_TRUE(log.contains("73914#"));
    }

    // A fresh record changes nothing; -1 keeps the call's own kind.
    CallOut_Param plain;
    const int second = callOut("2003", 0, &plain);
    // An exact list of one request works although 2004 was called on this line earlier in the
    // test: endAllCalls also drops the messages recorded so far.
    EXPECT_THAT(invites(0), ElementsAre(std::to_string(second) + " " + std::to_string(mode(0)) +
                                        " sip:2003@pbx.example.net\\0"));
    EXPECT_EQ(TALK_CALLOUT_NORMAL, callInfoOf(second)->m_eCallOutType);
}

TEST_F(CallOutTest, LineChoiceFromTheNumberAndTheFocusedSession)
{
    // A SIP URI with no line: the line whose server is the host.
    root.write("/config/user/voip/sipAccount1.cfg", "[sipserver1]\nserver = other.example.org\nport = 5060\n");
    // The account file is read when the account manager starts, so it is shut down and started
    // again after the write. The rebuilt lines are then reported as registered one by one, since a
    // line out of service would not be chosen for a call.
    CAccountManager::GetInstance()->UninitializeObject();
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    for (int id = 0; id < lines; ++id) {
        post(0x10006, static_cast<QEL_WPARAM>(id), LS_REGISTERED);
    }
    // Drops what the restart and the registrations sent, so that the lists below contain only the
    // calls.
    clearSeen();
    const int onOther = callOut("sip:300@other.example.org");
    EXPECT_THAT(invites(1), ElementsAre(std::to_string(onOther) + " " + std::to_string(mode(1)) +
                                        " sip:300@other.example.org\\0"));
    EXPECT_EQ("300", callInfoOf(onOther)->m_tRemoteInfo.m_strNumber) << "the host is the line's server";
    endAllCalls();
    // No line with that server: the first usable line, the host kept.
    const int elsewhere = callOut("sip:300@third.example.com");
    EXPECT_THAT(invites(0), ElementsAre(std::to_string(elsewhere) + " " + std::to_string(mode(0)) +
                                        " sip:300@third.example.com\\0"));
    // With the host equal to the line's server the number is reduced to the user, 300. Here the
    // line's server is pbx.example.net, so the number keeps its host; without it, a later look at
    // the record could not tell where the call went.
    EXPECT_EQ("300@third.example.com", callInfoOf(elsewhere)->m_tRemoteInfo.m_strNumber);

    // A call not answered yet lets no second call out; the road says true.
    clearSeen();
    // The true result only says that the request was accepted for handling. That no call was
    // placed can be seen from the empty request list and from the session count staying at 1.
    EXPECT_TRUE(talkLogic_CallOut("2004", "", -1, nullptr));
    EXPECT_THAT(allInvites(), IsEmpty());
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    endAllCalls();

    // A talking call is held first, then the new call goes out.
    const int talking = callOutAndTalk("2005", 0);
    ASSERT_EQ(ROUTINE_TALKING, routineOf(talking));
    clearSeen();
    const int next = callOut("2006", 0);
    ASSERT_NE(-1, next);
    std::vector<std::string> order;
    for (const platform::RecordedMessage& m : sipClient(0)) {
        order.push_back(std::to_string(m.id) + ":" + std::to_string(static_cast<int>(m.wParam)));
    }
    EXPECT_THAT(order, ElementsAre(std::to_string(kSipHold) + ":" + std::to_string(talking),
                                   std::to_string(kSipInvite) + ":" + std::to_string(next)));
    EXPECT_EQ(sessionOfCall(next), sessions().GetFocusedSession());

    // Empty and overlong numbers start nothing.
    endAllCalls();
    // The limit is 127 characters: 0 and 128 are refused with false and create no request, 127 is
    // accepted. The count of one request at the end confirms that only the last of the three calls
    // went out.
    EXPECT_FALSE(talkLogic_CallOut("", "", -1, nullptr));
    EXPECT_FALSE(talkLogic_CallOut(std::string(128, '1'), "", -1, nullptr));
    EXPECT_TRUE(talkLogic_CallOut(std::string(127, '1'), "", -1, nullptr));
    EXPECT_EQ(1u, requests(0, kSipInvite));
}

// ---------------------------------------------------------------- formatting

TEST_F(CallOutTest, NumberAndLineFormatting)
{
    // The rules are chosen to overlap with the cases. "0xxx" turns 0123 into 9, and the area code
    // is put before numbers of exactly three digits, so 555 becomes 040555. 112 also has three
    // digits and stays as it is only because it is an emergency number.
    dialPlan("<data Prefix=\"0xxx\" Replace=\"9\" LineID=\"\"/>");
    configParser_SetConfigString("AreaCode", "040");
    configParser_SetConfigInt("AreaCodeMinLen", 3);
    configParser_SetConfigInt("AreaCodeMaxLen", 3);
    CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_AREA_CODE);
    emergency("112");
    addContact("Alice", "2007");
    unregister(1);

    struct Case {
        const char* what;
        const char* text;
        int lineId;  // the call's line; -1 none
        bool format;
        bool result;
        const char* uri;
        const char* number;
        const char* server;
        int callLine;  // the line the call goes out on, -1 none
        int logLine;   // m_pLogAccount, -1 none
        const char* name;
    };
    const Case cases[] = {
        {"plain number", "2002", 0, true, true, "sip:2002@pbx.example.net", "2002", "pbx.example.net", 0, -1, "2002"},
        {"dial plan", "0123", 0, true, true, "sip:9@pbx.example.net", "9", "pbx.example.net", 0, -1, "9"},
        {"area code", "555", 0, true, true, "sip:040555@pbx.example.net", "040555", "pbx.example.net", 0, -1,
         "040555"},
        {"formatting off", "0123", 0, false, true, "sip:0123@pbx.example.net", "0123", "pbx.example.net", 0, -1,
         "0123"},
        {"emergency number untouched", "112", 0, true, true, "sip:112@pbx.example.net", "112", "pbx.example.net",
         0, -1, "112"},
        {"contact name", "2007", 0, true, true, "sip:2007@pbx.example.net", "2007", "pbx.example.net", 0, -1,
         "Alice"},
        {"stars for dots", "10*0*0*7", 0, true, true, "sip:10.0.0.7@10.0.0.7:5060", "10.0.0.7", "10.0.0.7:5060", 2,
         -1, "10.0.0.7"},
        {"address with a port", "10.0.0.7:5070", 0, true, true, "sip:10.0.0.7@10.0.0.7:5070", "10.0.0.7",
         "10.0.0.7:5070", 2, -1, "10.0.0.7"},
        {"port over 65535 is no address", "10.0.0.7:70000", 0, false, true, "sip:10.0.0.7:70000@pbx.example.net",
         "10.0.0.7:70000", "pbx.example.net", 0, -1, "10.0.0.7:70000"},
        {"IPv6 address: no colon in the user part", "2001:db8::5", 0, true, true, "sip:2001@2001:db8::5", "2001",
         "2001:db8::5", 2, -1, "2001"},
        {"line not registered", "2002", 1, true, true, "sip:2002@pbx.example.net", "2002", "pbx.example.net", 2, 1,
         "2002"},
        {"on the direct-IP line", "2002", 2, true, true, "sip:2002@", "2002", "", 2, -1, "2002"},
        {"URI on the line's server", "sip:300@pbx.example.net", 0, true, true, "sip:300@pbx.example.net", "300",
         "pbx.example.net", 0, -1, "300"},
        {"URI elsewhere", "sip:0300@x*example*org", 0, true, true, "sip:0300@x.example.org", "0300@x.example.org",
         "pbx.example.net", 0, -1, "0300@x.example.org"},
        {"user and host", "300@pbx.example.net", 0, true, true, "sip:300@pbx.example.net", "300", "pbx.example.net",
         0, -1, "300"},
        {"IPv6 host", "300@2001:db8::9", 0, true, true, "sip:300@2001:db8::9", "300@2001:db8::9", "pbx.example.net",
         0, -1, "300@2001:db8::9"},
        {"address as the user", "10.0.0.8@anything", 0, true, true, "sip:10.0.0.8@10.0.0.8:5060", "10.0.0.8",
         "10.0.0.8:5060", 2, -1, "10.0.0.8"},
        {"several @", "a@b@c", 0, true, true, "sip:a@b@c", "a@b@c", "pbx.example.net", 0, -1, "a@b@c"},
        {"empty user", "@pbx.example.net", 0, true, true, "@pbx.example.net", "@pbx.example.net", "pbx.example.net",
         0, -1, "@pbx.example.net"},
        {"empty host", "300@", 0, true, true, "300@", "300@", "pbx.example.net", 0, -1, "300@"},
        {"user part over 127", "", 0, true, false, "", "", "", 0, -1, ""},
        {"no line", "2002", -1, true, true, "sip:2002@", "2002", "", -1, -1, "2002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The overlong text is built here because the table holds plain literals: 128 digits
        // before the @ are one more than the limit of 127. The label is what selects it, so
        // renaming that case would make it run with an empty text.
        const std::string text = std::string(c.what) == "user part over 127" ? std::string(128, '3') + "@pbx" : c.text;
        CCallInfo info;
        info.m_pSipAccount = c.lineId >= 0 ? line(c.lineId) : nullptr;
        // The string is both input and output: it goes in as typed and comes back as the URI to
        // send. Each case needs its own copy, and the record is also new each time so that no
        // field survives from the case before.
        std::string uri = text;
        const bool result = manager().FormatAccountAndNumber(&info, uri, "", c.format);
        EXPECT_EQ(c.result, result);
        // After a refusal only the result is checked. The URI and the record are not compared, so
        // callers should not count on their contents then.
        if (!c.result) {
            continue;
        }
        EXPECT_EQ(c.uri, uri);
        EXPECT_EQ(c.number, info.m_tRemoteInfo.m_strNumber);
        EXPECT_EQ(c.server, info.m_tRemoteInfo.m_strServer);
        EXPECT_EQ(c.name, info.m_tRemoteInfo.m_strDisplayName);
        EXPECT_EQ(c.callLine >= 0 ? line(c.callLine) : nullptr, info.m_pSipAccount);
        EXPECT_EQ(c.logLine >= 0 ? line(c.logLine) : nullptr, info.m_pLogAccount);
        EXPECT_EQ(1, info.m_eCallType);
        // Formatting does not take a call id. The id is drawn when the call is really sent, so a
        // call that fails at this stage uses none up.
        EXPECT_FALSE(talkLogic_IsCallIdInUse(info.m_iCallID));
    }

    // Without a direct-IP line an address cannot be called.
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    CCallInfo info;
    info.m_pSipAccount = line(0);
    std::string uri = "10*0*0*7";
    EXPECT_FALSE(manager().FormatAccountAndNumber(&info, uri, "", true));
    EXPECT_FALSE(manager().FormatAccountAndNumber(nullptr, uri, "", true));
    EXPECT_FALSE(manager().FormatAccountAndNumber(&info, uri, nullptr, true));
}

TEST_F(CallOutTest, PasswordDialShowsOnlyTheMaskedNumber)
{
    // With prefix 77 and length 4, the four digits after the prefix are hidden and the rest stays:
    // 7712345 is 77, 1234, 5 and is shown as 77****5. A digit beyond the hidden part therefore
    // remains readable.
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "77");
    configParser_SetConfigInt("PSWDialLength", 4);
    configParser_SetConfigInt("CallCompletionSwitch", 1);
    // Opened before the call-out, so every log line on the way to the request is covered. The
    // checks for the masked form guard the check for the real number, which would also pass if
    // nothing had been logged.
    platform::LogCapture log;
    const int callId = callOut("7712345");
    ASSERT_NE(-1, callId);
    // The request carries the real number.
    EXPECT_THAT(invites(0), ElementsAre(std::to_string(callId) + " " + std::to_string(mode(0)) +
                                        " sip:7712345@pbx.example.net\\0"));
    CCallInfo* info = callInfoOf(callId);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("77****5", info->m_tRemoteInfo.m_strNumber);
    EXPECT_EQ("77****5", info->m_tRemoteInfo.m_strDisplayName);
    // The record carries the real number in this separate field and the masked one in the fields
    // meant for display. Code that shows or logs a number must use the latter; code that dials
    // again needs this one.
    EXPECT_EQ("7712345", info->m_strHidedSipNum);
    // Nothing else shows it: log lines, journals, the headset.
    EXPECT_FALSE(log.contains("7712345"));
    EXPECT_TRUE(log.contains("[TALK]CSessionManager::CallOut (sip:77****5@pbx.example.net)"));
    EXPECT_TRUE(log.contains("CallOut strHidedSipNum:77****5"));
    for (const std::string& e : platform::journal::entries()) {
        EXPECT_EQ(std::string::npos, e.find("7712345")) << e;
    }
    EXPECT_THAT(platform::journal::entriesStartingWith("CallCompletion_Subscibe"),
                ElementsAre("CallCompletion_Subscibe(0, " + std::to_string(callId) +
                            ", 77****5, 77****5, pbx.example.net)"));
    EXPECT_THAT(headsetCallOuts(), ElementsAre("sip:77****5@pbx.example.net"));
    // The real number is a log secret while the call lives, and no longer
    // once the call is gone.
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "probe during [7712345]\n");
    EXPECT_TRUE(log.contains("probe during [***]"));
    endAllCalls();
    ASSERT_EQ(nullptr, callInfoOf(callId));
    // This line puts the real number into the capture in plain form, so the check that the log
    // does not contain it has to come before. The later parts of the test open captures of their
    // own for the same reason.
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "probe after [7712345]\n");
    EXPECT_TRUE(log.contains("probe after [7712345]"));

    // Given as a "sip:" URI, from the talk API or another process: masked too.
    for (const char* kind : {"talk API", "make-call"}) {
        SCOPED_TRACE(kind);
        platform::LogCapture uriLog;
        const std::string uri = "sip:7712345@pbx.example.net";
        if (std::string(kind) == "talk API") {
            ASSERT_NE(-1, callOut(uri));
        } else {
            // With this option at 0 the request is carried out at once instead of waiting for the
            // user's consent, so the reply 1 means that the call was placed. The length sent
            // includes the terminating NUL.
            configParser_SetConfigInt("ShowActionURIOption", 0);
            ASSERT_EQ(1, send(PHONE_MSG_MAKE_CALL, 0, 1, uri.c_str(), static_cast<int>(uri.size() + 1)));
        }
        EXPECT_FALSE(uriLog.contains("7712345"));
        EXPECT_TRUE(uriLog.contains("sip:77****5@pbx.example.net"));
        endAllCalls();
    }

    // A password call transferred to as a blind transfer: its call (and the
    // secret) is gone before the transfer is logged, which still shows only
    // the masked number; the request carries the real one.
    configParser_SetConfigInt("SemiAttendedTranSwitch", 0);
    const int first = callOutAndTalk("2005", 0);
    const int target = callOutAndTalk("7712345", 0);
    ASSERT_NE(-1, target);
    CTalkRoutine* talk = dynamic_cast<CTalkRoutine*>(sessionOfCall(first)->GetRoutine());
    ASSERT_NE(nullptr, talk);
    platform::LogCapture transferLog;
    talk->SemiAttendedTransfer(sessionOfCall(target));
    EXPECT_FALSE(transferLog.contains("7712345"));
    EXPECT_TRUE(transferLog.contains("BlindTransfer strNumber=77****5"));
    bool realSent = false;
    // The log and the request are checked against each other: the masked number in the log must
    // not have been put into the message as well, or the far end would be sent to 77****5.
    for (const platform::RecordedMessage& m : sipClient(0)) {
        realSent = realSent || (m.id == 0x4000a && callflow::requestUri(m).find("7712345") != std::string::npos);
    }
    EXPECT_TRUE(realSent);
}

TEST_F(CallOutTest, AutoRedialOfAPasswordCallDialsTheRealNumber)
{
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "77");
    configParser_SetConfigInt("PSWDialLength", 4);
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    configParser_SetConfigInt("AutoRedialTimes", 2);
    platform::LogCapture log;
    const int callId = callOut("7712345");
    ASSERT_NE(-1, callId);
    callFails(callId, 486);
    ASSERT_EQ(ROUTINE_AUTOREDIAL, routineOf(callId));
    // Accepted, then the count-down's end: the call goes out again.
    action(focusedSession(), TALK_ACTION_OK);
    action(focusedSession(), TALK_ACTION_OK);
    const std::vector<std::string> sent = invites(0);
    ASSERT_EQ(2u, sent.size());
    // A request reads "call id, lParam, URI", and atoi stops at the first space, so this yields
    // the call id. The new attempt has an id of its own, and its record is looked up by that.
    const int redialId = std::atoi(sent[1].c_str());
    CCallInfo* info = callInfoOf(redialId);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(std::to_string(redialId) + " " + std::to_string(mode(0)) + " sip:7712345@pbx.example.net\\0",
              sent[1]);
    EXPECT_EQ("7712345", info->m_strHidedSipNum);
    EXPECT_EQ("77****5", info->m_tRemoteInfo.m_strNumber);
    // Two attempts were configured and the first is starting, so one is left. The line shows the
    // masked number although the attempt itself dials the real one from the record.
    EXPECT_TRUE(log.contains("[TALK] auto-redial [77****5], 1 left"));
    EXPECT_FALSE(log.contains("7712345"));
    EXPECT_TRUE(log.contains("[TALK]CSessionManager::CallOut (sip:77****5@pbx.example.net)"));
    for (const std::string& e : platform::journal::entries()) {
        EXPECT_EQ(std::string::npos, e.find("7712345")) << e;
    }
    EXPECT_THAT(headsetCallOuts(), ElementsAre("sip:77****5@pbx.example.net", "sip:77****5@pbx.example.net"));
    endAllCalls();
}

TEST_F(CallOutTest, APasswordNumberReportedBackAsTheCalleeStaysMasked)
{
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "77");
    configParser_SetConfigInt("PSWDialLength", 4);
    struct Case {
        int contactFirst;
        const char* display;
        const char* user;
        const char* shownName;
    };
    // The first three cases report the dialled number back, plain, quoted or inside a name, and
    // the number must be masked wherever it stands in the display text. The last reports another
    // number with the same prefix: 7798765 also becomes 77****5, so it is masked by the rule and
    // not by comparison with the dialled number. Its empty name stays empty.
    const Case cases[] = {
        {0, "\"7712345\"", "7712345", "77****5"},
        {0, "Bank 7712345", "7712345", "Bank 77****5"},
        {1, "7712345", "7712345", "77****5"},
        {1, "", "7798765", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " / " + c.user + " / " + std::to_string(c.contactFirst));
        configParser_SetConfigInt("ContactDisplayFirst", c.contactFirst);
        // The model is released before its file is deleted, so that neither memory nor disk keeps
        // the previous case's entry. Without both steps the comparison with a single log entry
        // would fail from the second case on.
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        std::remove(root.file("/config/data/call_data.xml").c_str());
        platform::journal::clear();
        const int callId = callOut("7712345");
        ASSERT_NE(-1, callId);
        sipua_user_info_t who;
        // Clearing the structure first leaves the fields that are not filled in as empty strings.
        // snprintf then cuts an overlong text and still terminates it.
        std::memset(&who, 0, sizeof(who));
        std::snprintf(who.display_name, sizeof(who.display_name), "%s", c.display);
        std::snprintf(who.user_name, sizeof(who.user_name), "%s", c.user);
        std::snprintf(who.server, sizeof(who.server), "%s", "pbx.example.net");
        post(PHONE_MSG_CALLEE_ID, static_cast<QEL_WPARAM>(callId), 0, &who, static_cast<int>(sizeof(who)));
        platform::advanceClock(800);
        platform::runUntilIdle();
        CCallInfo* info = callInfoOf(callId);
        ASSERT_NE(nullptr, info);
        EXPECT_EQ("7712345", info->m_strHidedSipNum);
        EXPECT_EQ(c.user == std::string("7712345") ? "77****5" : HidePSW(c.user), info->m_tRemoteInfo.m_strNumber);
        EXPECT_EQ(c.shownName, info->m_tRemoteInfo.m_strDisplayName);
        // The loop overwrites the text on each match, so the newest state of the connect screen is
        // examined. If that screen was never updated the text stays empty and the check fails.
        std::string connect;
        for (const std::string& u : updates()) {
            if (u.find("dlg=CDlgConnectUI") != std::string::npos) {
                connect = u;
            }
        }
        EXPECT_NE(std::string::npos, connect.find("remote=77****5")) << connect;
        std::vector<std::string> logged;
        {
            // The capture spans ending the call and reading the log back, since the entry is
            // written when the call is over. The number must stay masked on that path too, both in
            // the log lines and in the stored entry.
            platform::LogCapture log;
            endAllCalls();
            logged = callLog();
            EXPECT_FALSE(log.contains("7712345"));
            EXPECT_FALSE(log.contains("7798765"));
        }
        EXPECT_THAT(logged, ElementsAre("1 77****5"));
        for (const std::string& e : platform::journal::entries()) {
            EXPECT_EQ(std::string::npos, e.find("7712345")) << e;
            EXPECT_EQ(std::string::npos, e.find("7798765")) << e;
        }
    }
    // Another party reported as the callee replaces the number as before.
    configParser_SetConfigInt("ContactDisplayFirst", 1);
    const int callId = callOut("7712345");
    sipua_user_info_t who;
    std::memset(&who, 0, sizeof(who));
    std::snprintf(who.display_name, sizeof(who.display_name), "%s", "Dave");
    std::snprintf(who.user_name, sizeof(who.user_name), "%s", "2011");
    post(PHONE_MSG_CALLEE_ID, static_cast<QEL_WPARAM>(callId), 0, &who, static_cast<int>(sizeof(who)));
    ASSERT_NE(nullptr, callInfoOf(callId));
    EXPECT_EQ("2011", callInfoOf(callId)->m_tRemoteInfo.m_strNumber);
    // A callee whose number falls outside the password rule replaces the number shown and empties
    // the hidden one. Left in place, the old secret would belong to a party that the record no
    // longer names.
    EXPECT_EQ("", callInfoOf(callId)->m_strHidedSipNum);
    endAllCalls();
}

// ---------------------------------------------------------------- failures

TEST_F(CallOutTest, FailuresEndOnTheFinishedScreen)
{
    // No network.
    setNetwork(false, true);
    // The result is true although the call fails. From here on a failure is reported by the
    // finished screen's text, and the empty request list shows that nothing was sent.
    EXPECT_TRUE(talkLogic_CallOut("2002", "", -1, nullptr));
    EXPECT_EQ("Network Unavailable", finishedText());
    EXPECT_THAT(allInvites(), IsEmpty());
    endAllCalls();
    setNetwork(true, true);

    // No line at all: a call without a line is not sent.
    {
        // Builds the state by hand because the usual entry picks a line itself. Neither the
        // session nor the record has an account; both are handed over to the talk logic, and the
        // test does not delete them.
        CSingleSession* session = new CSingleSession();
        ASSERT_TRUE(sessions().AddSession(session, nullptr));
        CCallInfo* info = new CCallInfo();
        manager().ProcessCallOut(session, info, "2002", "", nullptr, true);
        sessions().SetFocusSession(session);
        EXPECT_EQ("Invalid account", finishedText());
        EXPECT_THAT(platform::journal::entriesStartingWith("CallCompletion_"), IsEmpty());
        std::string error;
        CCallInfo none;
        // The lower-level call reports its reason through the string argument, while
        // ProcessCallOut puts the same text on the finished screen. A null record is refused with
        // false as well.
        EXPECT_FALSE(manager().CallOut(&none, "2002", "", error, nullptr));
        EXPECT_EQ("Invalid account", error);
        EXPECT_FALSE(manager().CallOut(nullptr, "2002", "", error, nullptr));
        EXPECT_THAT(allInvites(), IsEmpty());
        endAllCalls();
    }
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    // An unregistered line and no direct-IP line: the formatting fails.
    unregister(0);
    unregister(1);
    EXPECT_TRUE(talkLogic_CallOut("2002", "", 0, nullptr));
    EXPECT_EQ("Invalid account", finishedText());
    endAllCalls();
    configParser_SetConfigInt("EnableDirectIPCall", 1);
    post(0x10006, 0, LS_REGISTERED);
    post(0x10006, 1, LS_REGISTERED);

    // Block-out: refused unless an emergency number.
    blockOut("<data rule=\"900.\"/><data rule=\"911\"/>");
    emergency("911");
    configParser_SetConfigInt("CallCompletionSwitch", 1);
    platform::LogCapture log;
    EXPECT_TRUE(talkLogic_CallOut("900123", "", 0, nullptr));
    EXPECT_EQ("Forbidden Number", finishedText());
    EXPECT_TRUE(log.contains("[TALK]CSessionManager: CallOut Forbidden Number"));
    EXPECT_THAT(allInvites(), IsEmpty());
    endAllCalls();
    const int sos = callOut("911", 0);
    ASSERT_NE(-1, sos);
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(sos));
    // Call completion is switched on, and an ordinary call would subscribe to it as the first test
    // shows. An emergency call must not.
    EXPECT_THAT(platform::journal::entriesStartingWith("CallCompletion_Subscibe"), IsEmpty());
    endAllCalls();

    // Refused by the far end: 403 shows the configured text, or the reason
    // (the finished screen stays for the busy tone).
    configParser_SetConfigInt("BusytoneDelay", 3);
    for (const char* configured : {"", "Not allowed here"}) {
        SCOPED_TRACE(configured);
        configParser_SetConfigString("Code403Info", configured);
        const int callId = callOut("2002", 0);
        callFails(callId, 403, "Forbidden");
        // An empty setting means that the far end's reason phrase is shown; any configured text
        // takes its place. The first character is enough to tell the two apart.
        EXPECT_EQ(*configured != '\0' ? configured : "Forbidden", finishedText());
        endAllCalls();
    }
    configParser_SetConfigString("Code403Info", "");
    // Busy: event 15, the finished screen.
    const int busy = callOut("2002", 0);
    callFails(busy, 486, "Busy Here");
    EXPECT_THAT(actionUrlEvents(), Contains(15));
    EXPECT_EQ("Busy Here", finishedText());
}

TEST_F(CallOutTest, ASharedLineWaitsForItsSeize)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), 1);
    // The shared-line service runs for as long as this object lives, so it must be created before
    // the status is fed in and stay in scope to the end of the test.
    scatest::ScaStarted sca;
    scatest::feed(0, scatest::statusText({{1, "active"}}));  // appearance 2 is the first free one
    EXPECT_TRUE(talkLogic_CallOut("2002", "", 0, nullptr));
    EXPECT_THAT(allInvites(), IsEmpty()) << "nothing before the seize";
    CSingleSession* s = dynamic_cast<CSingleSession*>(sessions().GetFocusedSession());
    ASSERT_NE(nullptr, s);
    // The session already exists and has the focus, but its routine is still waiting for the line
    // to be granted. The call-out has returned true by now, so only this state tells a waiting
    // call from a placed one.
    EXPECT_EQ(ROUTINE_BLA_CONNECT, s->GetRoutine()->GetRoutineState());
    post(PHONE_MSG_BLA_SEIZE_LINE, 0, 1);
    const std::vector<std::string> sent = invites(0);
    ASSERT_EQ(1u, sent.size());
    // The call id is drawn when the call is sent, after the seize.
    EXPECT_EQ(std::to_string(s->GetCallInfo()->m_iCallID) + " " + std::to_string(mode(0) + 0x10) +
                  " sip:2002@pbx.example.net;appearance-index=2\\0",
              sent[0]);
    endAllCalls();

    // Appearance index 0: no suffix and no flag.
    CCallInfo info;
    info.m_pSipAccount = line(0);
    info.m_iBLAIndex = 0;
    std::string error;
    // Calls the manager directly with a record on the stack, past the session and the seize, so
    // that index 0 reaches the formatting of the request. It stands for no appearance.
    ASSERT_TRUE(manager().CallOut(&info, "2003", "", error, nullptr));
    EXPECT_THAT(invites(0), ElementsAre(std::to_string(info.m_iCallID) + " " + std::to_string(mode(0)) +
                                        " sip:2003@pbx.example.net\\0"));
}

// ---------------------------------------------------------------- make-call requests

class MakeCallTest : public CallOutTest {
protected:
    // Lets requests through without the user's consent, which a test may switch back on, and sets
    // a display name. The name is distinct from any number dialled, so a test can see whether it
    // was used.
    void SetUp() override
    {
        CallOutTest::SetUp();
        configParser_SetConfigInt("ShowActionURIOption", 0);
        configParser_SetConfigString("DisplayNameValue", "Reception");
    }
    // Sent synchronously as another process sends it; the reply.
    int makeCall(QEL_WPARAM w, QEL_LPARAM l, const std::string& text, bool terminated = true)
    {
        // The text in memory ends in a NUL either way; leaving it out of the length is what makes
        // the message unterminated. The receiver then has only the length to tell it where to
        // stop.
        return send(PHONE_MSG_MAKE_CALL, w, l, text.data(), static_cast<int>(text.size() + (terminated ? 1 : 0)));
    }
};

TEST_F(MakeCallTest, TextFormsRangesAndLines)
{
    struct Case {
        const char* what;
        QEL_WPARAM wParam;
        // 2 asks for an intercom call and adds 0x04; 0 and 1 add nothing. A local number with a
        // value adds another 0x80, which gives 0x84, while "local_number=" with nothing after it
        // is treated as if it were absent.
        int lParam;
        std::string text;
        int reply;
        int line;             // the line the call goes out on, -1 none
        std::string uriTail;  // after the call id and lParam
        const char* name;     // the call's display name
        int flags;
    };
    const std::string pbx = "@pbx.example.net";
    // The lengths have separate limits, and going over one refuses the request instead of cutting
    // the text: 500 characters in all, 128 in the number part and 100 in the user part before an @
    // are each too many. An empty number part is refused as well, even when a local number follows
    // it.
    const Case cases[] = {
        {"plain number on line 1", 1, 1, "2002", 1, 1, "sip:2002" + pbx, "2002", 0},
        {"intercom with a local number", 0, 2, "2002&local_number=8001", 1, 0,
         "sip:2002" + pbx + ";local_number=8001", "2002", 0x84},
        {"intercom without the local number", 0, 2, "2002", 1, 0, "sip:2002" + pbx, "2002", 0x04},
        {"local number with no value", 0, 2, "2002&local_number=", 1, 0, "sip:2002" + pbx, "2002", 0x04},
        {"plain number without specify_number", 0, 0, "2002", 1, 0, "sip:2002" + pbx, "2002", 0},
        {"wParam 101: line 1 with the name", 101, 1, "2002", 1, 1, "sip:2002" + pbx, "Reception", 0},
        {"wParam 1102: line 2 with the name", 1102, 1, "2002", 1, 2, "sip:2002@", "Reception", 0},
        {"wParam 99: line from the number", 99, 1, "sip:300@pbx.example.net", 1, 0, "sip:300" + pbx, "Reception",
         0},
        {"wParam 10000: not carried out", 10000, 1, "2002", 0, -1, "", "", 0},
        {"wParam 9500: not carried out", 9500, 1, "2002", 0, -1, "", "", 0},
        {"wParam 9001: not carried out", 9001, 1, "2002", 0, -1, "", "", 0},
        {"wParam 19999: not carried out", 19999, 1, "2002", 0, -1, "", "", 0},
        {"wParam 90: no line 90, the first usable", 90, 1, "2002", 1, 0, "sip:2002" + pbx, "2002", 0},
        {"wParam 1000: no line 1000, the first usable", 1000, 1, "2002", 1, 0, "sip:2002" + pbx, "2002", 0},
        {"wParam 91: line -9, the first usable", 91, 1, "2002", 1, 0, "sip:2002" + pbx, "Reception", 0},
        {"wParam 999: no line 899, the first usable", 999, 1, "2002", 1, 0, "sip:2002" + pbx, "Reception", 0},
        {"wParam 1001: line -99, the first usable", 1001, 1, "2002", 1, 0, "sip:2002" + pbx, "Reception", 0},
        {"wParam 1999: no line 899, the first usable", 1999, 1, "2002", 1, 0, "sip:2002" + pbx, "Reception", 0},
        {"wParam 20000: no such line, no name", 20000, 1, "2002", 1, 0, "sip:2002" + pbx, "2002", 0},
        {"SIP number elsewhere keeps its host", 0, 1, "sip:0300@far.example.org", 1, 0,
         "sip:0300@far.example.org", "0300@far.example.org", 0},
        {"SIP number on the chosen line's server: user only", 0, 1, "300@pbx.example.net", 1, 0, "sip:300" + pbx,
         "300", 0},
        {"user name picks the line", static_cast<QEL_WPARAM>(-1), 0, "300@pbx.example.net&specify_number=101", 1, 1,
         "sip:300" + pbx, "300", 0},
        {"text of 500 characters", 0, 1, std::string(500, '5'), 0, -1, "", "", 0},
        {"number part of 128 characters", 0, 2, std::string(128, '5') + "&local_number=1", 0, -1, "", "", 0},
        {"user part of 100 characters", 0, 1, std::string(100, '5') + "@pbx.example.net", 0, -1, "", "", 0},
        {"empty text", 0, 1, "", 0, -1, "", "", 0},
        {"only the second part", 0, 2, "&local_number=8001", 0, -1, "", "", 0},
    };
    dialPlan("<data Prefix=\"0xxx\" Replace=\"9\" LineID=\"\"/>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.reply, makeCall(c.wParam, c.lParam, c.text));
        // A refused request is checked on all lines, because a fallback to the first usable line
        // would not show on the line that was asked for.
        if (c.line < 0) {
            EXPECT_THAT(allInvites(), IsEmpty());
        } else {
            const std::vector<std::string> sent = invites(c.line);
            ASSERT_EQ(1u, sent.size()) << ::testing::PrintToString(allInvites());
            const int callId = std::atoi(sent[0].c_str());
            // The call id differs from run to run, so it is read from the request and put back
            // into the expected text. The rest, lParam with its flags, URI and the single
            // terminator, is compared exactly.
            EXPECT_EQ(std::to_string(callId) + " " + std::to_string(mode(c.line) + c.flags) + " " + c.uriTail + "\\0",
                      sent[0]);
            ASSERT_NE(nullptr, callInfoOf(callId));
            EXPECT_EQ(c.name, callInfoOf(callId)->m_tRemoteInfo.m_strDisplayName);
        }
        // Needed after each case: a call that is still unanswered blocks the next one, which would
        // then be answered 0 for the wrong reason.
        endAllCalls();
    }

    // An unterminated text is read only as far as it was sent.
    EXPECT_EQ(1, makeCall(0, 1, "2008", false));
    ASSERT_EQ(1u, invites(0).size());
    EXPECT_NE(std::string::npos, invites(0)[0].find(" sip:2008@pbx.example.net\\0"));
    endAllCalls();

    // A call-out that places no call answers 0.
    blockOut("<data rule=\"666\"/>");
    // talkLogic_CallOut returns true for a forbidden number, but another process gets 0. The reply
    // tells whether a call was placed, and the user still sees the reason on the finished screen.
    EXPECT_EQ(0, makeCall(0, 1, "666"));
    EXPECT_EQ("Forbidden Number", finishedText());
}

TEST_F(MakeCallTest, ThroughTheAccessControl)
{
    platform::LogCapture log;
    EXPECT_EQ(1, makeCall(0, 1, "2002"));
    EXPECT_EQ(1u, invites(0).size());
    EXPECT_TRUE(log.contains("TalkLogic: PHONE_MSG_MAKE_CALL 2002->Num:2002, LocalNum:  [0][1]"));
    EXPECT_TRUE(log.contains("PHONE_MSG_MAKE_CALL Num:2002, AccountID:0"));
    // A call not answered yet lets no second call out: answered 0.
    EXPECT_EQ(0, makeCall(0, 1, "2009"));
    EXPECT_EQ(1u, invites(0).size());
    endAllCalls();

    // Held for the user's consent: answered 1, placed once allowed.
    configParser_SetConfigInt("ShowActionURIOption", 1);
    configParser_SetConfigInt("AURIShowMsgBoxEnable", 1);
    // The reply goes back before the user has decided, so here 1 means accepted and not placed.
    // The empty request list and the message shown on the idle screen tell the two apart.
    EXPECT_EQ(1, makeCall(0, 1, "2003"));
    EXPECT_THAT(allInvites(), IsEmpty());
    EXPECT_THAT(platform::journal::entriesStartingWith("IdleScreenUI_PopupRemoteControlMessage"), Not(IsEmpty()));
    // Granting permission releases the request that was held. The loop has to run before the
    // result is read, since the call is placed from there.
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    ASSERT_EQ(1u, invites(0).size());
    EXPECT_NE(std::string::npos, invites(0)[0].find(" sip:2003@pbx.example.net\\0"));
    // Puts the option back and withdraws the permission, so that a later request does not pass on
    // a consent given here.
    configParser_SetConfigInt("ShowActionURIOption", 0);
    accessCtr_SetPermissions(false);
}

// ---------------------------------------------------------------- bounded splits

TEST(CallOutTextTest, BoundedSplits)
{
    std::string user, host;
    // The result is the number of parts found. With the flag set the text must start with "sip:",
    // so the bare a@b below gives 0, and the host ends at the first space.
    EXPECT_EQ(2, talk_text::ScanUserAndHost("sip:a@b c", true, 127, user, host));
    EXPECT_EQ("a", user);
    EXPECT_EQ("b", host);
    EXPECT_EQ(0, talk_text::ScanUserAndHost("a@b", true, 127, user, host));
    // The split is at the first @, and what follows goes to the host whole: b@c. An empty user
    // gives 0 because nothing was read before the @; an empty host gives 1.
    EXPECT_EQ(2, talk_text::ScanUserAndHost("a@b@c", false, 127, user, host));
    EXPECT_EQ("b@c", host);
    EXPECT_EQ(0, talk_text::ScanUserAndHost("@b", false, 127, user, host));
    EXPECT_EQ(1, talk_text::ScanUserAndHost("a@", false, 127, user, host));
    // The limit counts characters without the terminator and applies to each part separately: 99
    // fit, 100 give -1. A negative result keeps "too long" apart from "not found", so the caller
    // can refuse the text instead of working with a shortened one.
    EXPECT_EQ(-1, talk_text::ScanUserAndHost(std::string(100, 'a') + "@b", false, 99, user, host));
    EXPECT_EQ(-1, talk_text::ScanUserAndHost("a@" + std::string(100, 'b'), false, 99, user, host));
    EXPECT_EQ(2, talk_text::ScanUserAndHost(std::string(99, 'a') + "@" + std::string(99, 'b'), false, 99, user, host));

    std::string first, second;
    EXPECT_EQ(2, talk_text::ScanKeyedPair("1&local_number=2", "&local_number=", 127, first, second));
    // The first part ends at the & even when another key follows, so only 1 part is found and it
    // is "1". The text after an unknown key is not taken as the second part.
    EXPECT_EQ(1, talk_text::ScanKeyedPair("1&other=2", "&local_number=", 127, first, second));
    EXPECT_EQ("1", first);
    EXPECT_EQ(0, talk_text::ScanKeyedPair("&local_number=2", "&local_number=", 127, first, second));

    EXPECT_TRUE(talk_text::IsDirectAddress("10.0.0.1"));
    // A port is valid from 1 to 65535, and a colon needs a number after it. The text with twenty
    // digits is larger than a 64-bit integer can hold, so the range check must not depend on a
    // conversion that wraps round.
    EXPECT_TRUE(talk_text::IsDirectAddress("10.0.0.1:65535"));
    EXPECT_FALSE(talk_text::IsDirectAddress("10.0.0.1:65536"));
    EXPECT_FALSE(talk_text::IsDirectAddress("10.0.0.1:0"));
    EXPECT_FALSE(talk_text::IsDirectAddress("10.0.0.1:"));
    EXPECT_FALSE(talk_text::IsDirectAddress("10.0.0.1:99999999999999999999"));
    EXPECT_TRUE(talk_text::IsDirectAddress("::1"));
    EXPECT_FALSE(talk_text::IsDirectAddress("pbx.example.net"));
}

}  // namespace
