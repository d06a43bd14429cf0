// Remote requests as the phone's receiver posts them (0x30017 with
// "&RIP=<sender>"), run against the built talk logic, forward and DND, keys
// and the access manager: keys pressed at their virtual times, calls placed,
// held, answered, ended and transferred, settings changed, reboots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionUR/ActionUri/ActionUri.h"
#include "ActionUR/actionur_api.h"
#include "ActionUR/actionur_testing.h"
#include "CommonUnits/Access/AccessManager.h"
#include "DssKey/DssKeyManager.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "config/configParser.h"
#include "local_servers.h"
#include "platform/log_capture.h"
#include "talk/call_flow.h"

namespace {

const char* const kSender = "10.0.0.5";

// The messages with the id that reached the provisioning agent's queue
// (broadcasts reach it too).
size_t toAgent(unsigned int id)
{
    size_t n = 0;
    for (const platform::RecordedMessage& m : platform::remoteMessages("provAgent")) {
        n += m.id == id ? 1 : 0;
    }
    return n;
}

class ActionUriTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        CallFlowTest::SetUp();
        ActionUR_ResetForTesting();
        fwd_dnd_Init();
        // Remote control allowed for the one server, without asking.
        configParser_SetConfigInt("AURIShowMsgBoxEnable", 0);
        configParser_SetConfigString("AURILimitIP", kSender);
        ASSERT_TRUE(ActionUr_Init());
        clearSeen();
    }
    void TearDown() override
    {
        // A report a request sent (an action URL) ends before the libraries go.
        NS_TA::CTaskActionThreadManager::RemoveInstance();
        ActionUR_ResetForTesting();
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        CDssKeyManager::ReleaseInstance();
        CallFlowTest::TearDown();
    }

    // The request as the receiver posts it: the text, "&RIP=" and the sender
    // (none when empty), and the NUL.
    void request(const std::string& text, const std::string& sender = kSender, unsigned int id = 0x30017)
    {
        post(id, 0, 0, sender.empty() ? text : text + "&RIP=" + sender);
    }
    // The keys pressed since the last look, as their codes (each press is
    // followed by its release).
    std::vector<int> pressed()
    {
        std::vector<int> out;
        std::vector<std::string> entries = platform::journal::entriesStartingWith("inputHook_SendKey(");
        for (size_t i = m_keysSeen; i < entries.size(); ++i) {
            const std::string& e = entries[i];
            if (e.find(", true)") != std::string::npos) {
                out.push_back(static_cast<int>(strtol(e.c_str() + 18, nullptr, 16)));
            } else if (i == 0 || entries[i - 1].substr(0, entries[i - 1].find(',')) != e.substr(0, e.find(','))) {
                ADD_FAILURE() << "a release without its press: " << e;
            }
        }
        m_keysSeen = entries.size();
        return out;
    }
    // The request places one call whose line request starts with the text
    // ("" none); the call is then ended.
    void expectCall(const std::string& text, const char* call)
    {
        clearSeen();
        request(text);
        const std::vector<std::string> calls = callflow::placedCalls();
        if (*call == '\0') {
            EXPECT_TRUE(calls.empty());
        } else if (calls.size() != 1u) {
            ADD_FAILURE() << calls.size() << " calls placed";
        } else {
            EXPECT_EQ(calls[0].compare(0, strlen(call), call), 0) << calls[0];
        }
        endAllCalls();
    }
    static NS_AU::CActionUri* uri() { return NS_AU::CActionUri::PeekInstance(); }
    bool rebooted() { return !platform::journal::entriesStartingWith("sysreboot(1)").empty(); }

    size_t m_keysSeen = 0;
};

TEST_F(ActionUriTest, KeyCommandsPressTheirKeys)
{
    const int kOk = 0x1000004;
    const struct {
        std::string request;
        std::vector<int> keys;
    } cases[] = {
        {"key=123OK", {0x31, 0x32, 0x33, kOk}},           // "OK" in a digit string is the OK key
        {"key=OFFHOOK", {0x2000081}},                      // "HOOK" keeps its "OK"
        {"key=ONHOOK", {0x2000080}},
        {"key=ENTER F1 F2", {kOk, 0x1000030, 0x1000031}},  // one command, three names at once
        {"key=" + std::string(40, '7'), std::vector<int>(32, 0x37)},
        {"key=12A3", {}},                                  // one unknown name
        {"key=POUND", {0x23}},
        {"key=#", {0x23}},
        {"key=12~45", {0x31, 0x32, kOk}},                  // a digit string ends at its OK
        {"key=x", {0x100003c}},
        {"key=X", {0x100003c}},
        {"key=  SPEAKER  ", {0x1000039}},
        {"SPEAKER", {0x1000039}},                          // no "key=": the whole text
        {"key=MUTE;;HOLD;", {0x1000036, 0x1000043}},       // empty commands skipped
        {"key=MENU CONTACT IP L28 Nothing", {}},           // accepted, or unknown: no key
        {"key=VOLUME_UP VOLUME_DOWN HEADSET F_CONFERENCE", {0x100003e, 0x100003d, 0x1000040, 0x1000044}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        request(c.request);
        platform::advanceClock(200);
        platform::runUntilIdle();
        EXPECT_EQ(pressed(), c.keys);
        EXPECT_TRUE(uri()->PendingCommands().empty());
    }
}

TEST_F(ActionUriTest, CommandsOfOneRequestRunFiftyMillisecondsApart)
{
    request("key=ENTER;F1;F2");
    EXPECT_EQ(pressed(), std::vector<int>{0x1000004});
    platform::advanceClock(49);
    EXPECT_TRUE(pressed().empty());
    platform::advanceClock(1);
    EXPECT_EQ(pressed(), std::vector<int>{0x1000030});
    // A request arriving while commands wait queues behind them.
    request("key=F4", kSender, 0x30021);
    EXPECT_TRUE(pressed().empty());
    platform::advanceClock(50);
    EXPECT_EQ(pressed(), std::vector<int>{0x1000031});
    platform::advanceClock(50);
    EXPECT_EQ(pressed(), std::vector<int>{0x1000033});
    platform::advanceClock(500);
    EXPECT_TRUE(pressed().empty()) << "the command timer stops with the last command";
    EXPECT_TRUE(uri()->PendingCommands().empty());
}

TEST_F(ActionUriTest, OnlyAnAllowedSenderIsObeyed)
{
    const struct {
        const char* limit;
        std::string sender;
        bool obeyed;
    } cases[] = {
        {"10.0.0.5", "10.0.0.5", true},
        {"10.0.0.1, 10.0.0.5", "10.0.0.5", true},
        {"10.0.0.1;10.0.0.5", "10.0.0.5", true},
        {"10.0.0.1 10.0.0.5", "10.0.0.5", true},
        {"any", "192.168.7.7", true},
        {"10.0.0.50", "10.0.0.5", false},  // compared exactly
        {"10.0.0.5", "10.0.0.50", false},
        {"", "10.0.0.5", false},           // an empty limit admits none
        {"any", "", false},                // no sender named: none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " / " + c.sender);
        configParser_SetConfigString("AURILimitIP", c.limit);
        request("key=ENTER", c.sender);
        EXPECT_EQ(pressed().size(), c.obeyed ? 1u : 0u);
    }
    // What follows "&RIP=" is the sender, never a command.
    configParser_SetConfigString("AURILimitIP", "any");
    request("key=ENTER&RIP=10.0.0.5;Reboot", "");
    EXPECT_EQ(pressed(), std::vector<int>{0x1000004});
    platform::advanceClock(200);
    EXPECT_FALSE(rebooted());
}

TEST_F(ActionUriTest, MalformedRequestsAreRefusedWhole)
{
    platform::LogCapture log;
    // 260 bytes are taken; 261 are refused, never run cut.
    const std::string fill = "key=" + std::string(240, '1');
    std::string exact = fill + "&RIP=" + kSender;
    exact = std::string(exact.size() < 260 ? 260 - exact.size() : 0, ' ') + exact;
    ASSERT_EQ(exact.size(), 260u);
    request(exact, "");
    EXPECT_EQ(pressed(), std::vector<int>(32, 0x31));
    request(" " + exact, "");
    EXPECT_TRUE(pressed().empty());
    EXPECT_TRUE(log.contains("request of 261 bytes refused"));
    // Without its NUL.
    const std::string text = std::string("key=ENTER&RIP=") + kSender;
    msgPostMsgToThreadEx(platform::mainQueue(), 0x30017, 0, 0, static_cast<int>(text.size()), text.data());
    platform::runUntilIdle();
    EXPECT_TRUE(pressed().empty());
    // Empty, and empty after "key=".
    request("");
    request("key=   ");
    platform::advanceClock(200);
    EXPECT_TRUE(pressed().empty());
    EXPECT_TRUE(callflow::placedCalls().empty());
}

TEST_F(ActionUriTest, RemoteRequestsWaitForTheUsersConsent)
{
    configParser_SetConfigInt("AURIShowMsgBoxEnable", 1);
    configParser_SetConfigString("AURILimitIP", "");
    request("key=ENTER");
    EXPECT_TRUE(pressed().empty());
    EXPECT_EQ(platform::journal::entriesStartingWith("IdleScreenUI_PopupRemoteControlMessage").size(), 1u);
    accessCtr_SetPermissions(false);
    platform::runUntilIdle();
    EXPECT_TRUE(pressed().empty());
    EXPECT_EQ(configParser_GetConfigString("AURILimitIP"), "");
    // Allowed: the request runs, and from then on remote control is open.
    request("key=F1");
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    EXPECT_EQ(pressed(), std::vector<int>{0x1000030});
    EXPECT_EQ(configParser_GetConfigString("AURILimitIP"), "any");
    request("key=F2");
    EXPECT_EQ(pressed(), std::vector<int>{0x1000031});
}

TEST_F(ActionUriTest, CallsAreHeldResumedAnsweredEndedAndTransferredById)
{
    CSingleSession* talking = answeredCall(0, 11);
    ASSERT_NE(talking, nullptr);
    clearSeen();
    request("key=HOLD:11");
    EXPECT_EQ(requests(0, callflow::msgid::kSipHold), 1u);
    request("key=F_UNHOLD: 11 ");
    EXPECT_EQ(requests(0, callflow::msgid::kSipHold), 2u);
    // A call id that is no number does nothing (call id 0 is never meant).
    request("key=x:abc");
    request("key=x:");
    EXPECT_NE(sessionOfCall(11), nullptr);
    // A blind transfer keeps its target as sent: "OK" is no key here.
    request("key=BTrans=BOOKER:11");
    ASSERT_EQ(requests(0, callflow::msgid::kSipTransfer), 1u);
    bool target = false;
    for (const platform::RecordedMessage& m : sipClient(0)) {
        if (m.id == callflow::msgid::kSipTransfer) {
            target = std::string(m.data.begin(), m.data.end()).find("BOOKER") != std::string::npos;
        }
    }
    EXPECT_TRUE(target);
    // A second call rings: answered by id, then ended by id.
    ASSERT_EQ(incomingCall(0, 12), 1);
    clearSeen();
    request("key=ANSWER:12");
    EXPECT_EQ(requests(0, callflow::msgid::kSipAccept), 1u);
    request("key=X:12");
    EXPECT_EQ(requests(0, callflow::msgid::kSipHangUp), 1u);
}

TEST_F(ActionUriTest, NumbersAreDialledOnTheLineNamed)
{
    const struct {
        const char* request;
        const char* call;  // the start of what the line's client was asked ("" none)
    } cases[] = {
        {"key=number=300", "call(0, sip:300@"},  // the default line
        {"key=number=301&outgoing_uri=101@pbx.example.net", "call(1, sip:301@"},
        {"key=number=BOOKER&outgoing_uri=101", "call(1, sip:BOOKER@"},  // the default line's server added
        {"key=number=302&outgoing_uri=999@nowhere", "call(0, sip:302@"},  // no such line: the default
        {"key=number=&outgoing_uri=101", ""},                          // no number: nothing dialled
        {"key=numbers", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        expectCall(c.request, c.call);
    }
}

TEST_F(ActionUriTest, RebootAndResetWaitForTheLastCall)
{
    request("key=Reboot");
    EXPECT_TRUE(rebooted());
    platform::journal::clear();
    ASSERT_NE(answeredCall(0, 21), nullptr);
    request("key=Reboot;Reset");
    platform::advanceClock(9000);
    platform::runUntilIdle();
    EXPECT_FALSE(rebooted());
    EXPECT_EQ(toAgent(0x10103), 0u);
    farEndCancels(21);
    endAllCalls();
    platform::advanceClock(3000);
    platform::runUntilIdle();
    EXPECT_TRUE(rebooted());
    EXPECT_EQ(toAgent(0x10103), 1u);
    // Each happened once.
    platform::journal::clear();
    platform::advanceClock(9000);
    platform::runUntilIdle();
    EXPECT_FALSE(rebooted());
    EXPECT_EQ(toAgent(0x10103), 1u);
}

TEST_F(ActionUriTest, SettingsOperations)
{
    request("key=DNDOn");
    EXPECT_NE(dnd_IsDNDOn(acc_GetDefaultAccountID()), 0);
    request("key=DNDOff");
    EXPECT_EQ(dnd_IsDNDOn(acc_GetDefaultAccountID()), 0);
    request("key=forward=set&Forward_always_enable=1&Forward_always_target=BOOKER");
    std::string target;
    EXPECT_NE(fwd_IsForwardOn(acc_GetDefaultAccountID(), 1), 0);
    fwd_GetCallForwardTarget(acc_GetDefaultAccountID(), 1, target);
    EXPECT_EQ(target, "BOOKER");
    request("key=AutoP");
    std::vector<platform::RecordedMessage> agent;
    for (const platform::RecordedMessage& m : platform::remoteMessages("provAgent")) {
        if (m.id == 0xB0001u) {
            agent.push_back(m);
        }
    }
    ASSERT_EQ(agent.size(), 1u);
    EXPECT_EQ(agent[0].wParam, 0u);
    EXPECT_FALSE(agent[0].broadcast);
    configParser_SetConfigString("AURemoteIP", "http://10.0.0.5/");
    request("key=DeleteReportIP");
    EXPECT_EQ(configParser_GetConfigString("AURemoteIP"), "");
    configParser_SetConfigString("RedialNumber", "555");
    configParser_SetConfigString("RedialServer", "pbx.example.net");
    clearSeen();
    request("key=RD");
    ASSERT_EQ(callflow::placedCalls().size(), 1u);
    EXPECT_EQ(callflow::placedCalls()[0].compare(0, 28, "call(0, sip:555@pbx.example."), 0) << callflow::placedCalls()[0];
}

TEST_F(ActionUriTest, IpNamesTheCallControlServerAndAcknowledgesIt)
{
    tatest::HttpServer server;
    CALLFLOW_START_SERVER(server.Start(why_));
    tatest::initDownloadLib();
    request("key=IP:127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(configParser_GetConfigString("AURemoteIP"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(platform::pumpUntil([&] { return !server.Requests().empty(); }, 20000));
    EXPECT_NE(server.Requests()[0].find("\"path\": \"/OK.do?cstaSupport=1\""), std::string::npos);
    platform::pumpUntil([] { return NS_AU::CActionUrl::GetInstance()->JobsInFlight() == 0; }, 20000);
    // Without an address: nothing stored.
    request("key=IP:  ");
    EXPECT_EQ(configParser_GetConfigString("AURemoteIP"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
}

TEST_F(ActionUriTest, LineKeysArePressedByTheirNumber)
{
    // Line keys 1 and 27 dial their numbers; 28 does not exist.
    std::string items;
    for (int i = 0; i < 27; ++i) {
        const std::string number = i == 0 ? "4001" : i == 26 ? "4027" : "";
        items += "<item type=\"" + std::string(number.empty() ? "0" : "13") + "\"><itemdata value=\"" + number +
                 "\" label=\"\" line=\"0\" extension=\"\" /></item>\n";
    }
    root.write("/config/data/linekey.xml", "<dsskey>\n" + items + "</dsskey>\n");
    GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    const struct {
        const char* request;
        const char* call;
    } cases[] = {
        {"key=L1", "call(0, sip:4001@"},
        {"key=L27", "call(0, sip:4027@"},
        {"key=L28", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        expectCall(c.request, c.call);
    }
    // The message key opens the voice mail as the key would.
    clearSeen();
    request("key=MSG");
    EXPECT_EQ(platform::journal::entriesStartingWith("SettingUI_VoiceMailCallOut").size(), 1u);
}

}  // namespace
