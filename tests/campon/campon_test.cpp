// Call completion (camp-on) through the real talk logic and line accounts:
// outgoing calls subscribe to the callee's state, the SIP user agent's
// answers are injected as it posts them, and what leaves the phone is read
// back: the 0x4001a requests to the line's SIP client, the voice engine's
// tone, the notifications 2423 to the screens.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CallCompletion/CallCompletion.h"
#include "CallCompletion/callcompletion_api.h"
#include "talk/call_flow.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

const unsigned int kRequest = 0x4001a;
const unsigned int kSubscribeResult = 0xa001f;
const unsigned int kStatusUpdate = 0xa0020;
const unsigned int kNotice = 2423;
const unsigned int kEngineTone = 0x70007;
// The engine's code of the call-completion tone.
const int kEngineCampOnTone = 38;

// A party record as the SIP user agent fills it: three 100-byte texts.
std::vector<unsigned char> party(const std::string& display, const std::string& user, const std::string& server)
{
    std::vector<unsigned char> bytes(300, 0);
    memcpy(bytes.data(), display.data(), std::min<size_t>(display.size(), 100));
    memcpy(bytes.data() + 100, user.data(), std::min<size_t>(user.size(), 100));
    memcpy(bytes.data() + 200, server.data(), std::min<size_t>(server.size(), 100));
    return bytes;
}

class CampOnTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        configParser_SetConfigInt("CallCompletionSwitch", 1);
        callflow::CallFlowTest::SetUp();
        // As at start-up: after the talk logic.
        CallCompletion_Init();
        clearSeen();
    }
    void TearDown() override
    {
        CallCompletion_Final();
        platform::ui::setInIdle(true);
        callflow::CallFlowTest::TearDown();
    }

    // The call-completion requests to the line's SIP client since the last
    // clear: "subscribe(call id, display, user, server)" or "unsubscribe(...)";
    // every record is 301 bytes ending with a 0 byte.
    std::vector<std::string> completion(int lineId = 0)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id != kRequest) {
                continue;
            }
            EXPECT_EQ(301u, m.data.size());
            if (m.data.size() != 301) {
                continue;
            }
            EXPECT_EQ(0, m.data[300]);
            const char* base = reinterpret_cast<const char*>(m.data.data());
            out.push_back(std::string(m.lParam == 1 ? "subscribe(" : m.lParam == 0 ? "unsubscribe(" : "?(") +
                          std::to_string(static_cast<int>(m.wParam)) + ", " + std::string(base, strnlen(base, 100)) +
                          ", " + std::string(base + 100, strnlen(base + 100, 100)) + ", " +
                          std::string(base + 200, strnlen(base + 200, 100)) + ")");
        }
        return out;
    }
    // The screens' notifications 2423 as "(wParam, lParam)".
    std::vector<std::string> notices()
    {
        std::vector<std::string> out;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id == kNotice) {
                out.push_back("(" + std::to_string(n.wParam) + ", " + std::to_string(n.lParam) + ")");
            }
        }
        return out;
    }
    // The status of the current subscription as the screens read it, -1 none.
    int status()
    {
        CallCompletionData data;
        return CallCompletion_GetSubscribeData(&data) ? data.m_iStatus : -1;
    }
    bool campOnTonePlayed()
    {
        for (const voicetest::Msg& m : voicetest::engineWithId(kEngineTone)) {
            if (m.w == kEngineCampOnTone && m.l == 1) {
                return true;
            }
        }
        return false;
    }

    // The SIP user agent's reports.
    void subscribeResult(int lineId, int result, const std::vector<unsigned char>& record)
    {
        post(kSubscribeResult, static_cast<QEL_WPARAM>(lineId), result, record.empty() ? nullptr : record.data(),
             static_cast<int>(record.size()));
    }
    void statusUpdate(int lineId, bool busy, const std::vector<unsigned char>& record)
    {
        post(kStatusUpdate, static_cast<QEL_WPARAM>(lineId), busy ? 1 : 0, record.empty() ? nullptr : record.data(),
             static_cast<int>(record.size()));
    }
    // The callee of the calls below, and the phone's own line 0.
    static std::vector<unsigned char> callee() { return party("2002", "2002", "pbx.example.net"); }
    static std::vector<unsigned char> ownLine() { return party("100", "100", "pbx.example.net"); }

    // A call to 2002 whose subscription reached the status: 0 requested, 1
    // accepted, 2 callee busy (the failed call's screen left), 3 waiting, 4
    // callee free (reported on the idle screen); the call id.
    int campOn(int reach)
    {
        const int callId = callOut("2002");
        EXPECT_NE(-1, callId);
        if (reach >= 1) {
            subscribeResult(0, 1, callee());
        }
        if (reach >= 2) {
            callFails(callId, 486);
            endAllCalls();
        }
        if (reach >= 3) {
            EXPECT_TRUE(CallCompletion_Wait(callId));
        }
        if (reach >= 4) {
            statusUpdate(0, false, ownLine());
        }
        EXPECT_EQ(reach, status());
        clearSeen();
        return callId;
    }
    // The call id of the last call request to line 0, -1 none.
    int lastInvite()
    {
        int callId = -1;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == callflow::msgid::kSipInvite) {
                callId = static_cast<int>(m.wParam);
            }
        }
        return callId;
    }
};

// phone                          app_sipClient0                        vaServer, screens
// call-out 2002           ->     0x4001a (call, 1) callee record
//                         ->     0x40003 invite
//                         <-     0xa001f (line 0, 1) callee: accepted
//                         <-     0xa0009 (call, 486): camp-on offered
// CallCompletion_Wait                                                  (waiting)
//                         <-     0xa0020 (line 0, 0) own line: free    tone 38 hands-free, 2423 (1, 0)
// CallCompletion_CallOut  ->     0x4001a (call, 0)
//                         ->     0x4001a (new call, 1), 0x40003 invite
//                         <-     0xa0006 (new call, line 0)
//                         ->     0x4001a (new call, 0): nothing left
TEST_F(CampOnTest, BusyCalleeIsCampedOnAndCalledBackWhenFree)
{
    const int callId = callOut("2002");
    ASSERT_NE(-1, callId);
    const std::string call = std::to_string(callId);
    EXPECT_THAT(completion(), ElementsAre("subscribe(" + call + ", 2002, 2002, pbx.example.net)"));
    // The subscription goes out before the invite.
    ASSERT_GE(sipClient(0).size(), 2u);
    EXPECT_EQ(kRequest, sipClient(0)[0].id);
    EXPECT_EQ(0, status());

    subscribeResult(0, 1, callee());
    EXPECT_EQ(1, status());
    callFails(callId, 486);
    EXPECT_EQ(2, status());
    CallCompletionData offer;
    ASSERT_TRUE(CallCompletion_GetSubscribeData(&offer));
    EXPECT_EQ(callId, offer.m_iCallId);
    EXPECT_EQ("2002", offer.m_strDisplayName);
    EXPECT_EQ("2002", offer.m_strUserName);
    EXPECT_EQ("pbx.example.net", offer.m_strServer);
    EXPECT_TRUE(CallCompletion_Wait(callId));
    EXPECT_EQ(3, status());

    // The user left the busy call's screen: the idle screen shows.
    endAllCalls();
    statusUpdate(0, false, ownLine());
    EXPECT_EQ(4, status());
    EXPECT_TRUE(campOnTonePlayed());
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_THAT(notices(), ElementsAre("(1, 0)"));
    // The tone ends after a second.
    platform::advanceClock(1000);
    EXPECT_THAT(voicetest::engineWithId(kEngineTone), Contains(voicetest::Msg{kEngineTone, 0, 0}));

    clearSeen();
    EXPECT_TRUE(CallCompletion_CallOut(callId));
    const int newCall = lastInvite();
    ASSERT_NE(-1, newCall);
    EXPECT_NE(callId, newCall);
    EXPECT_THAT(callflow::placedCalls(), ElementsAre("call(0, sip:2002@pbx.example.net, flags=0x0, type=0, dtmf=)"));
    EXPECT_THAT(completion(), ElementsAre("unsubscribe(" + call + ", 2002, 2002, pbx.example.net)",
                                          "subscribe(" + std::to_string(newCall) + ", 2002, 2002, pbx.example.net)"));
    EXPECT_EQ(0, status());

    // The callee answers: the new subscription ends.
    clearSeen();
    ringback(newCall, 0);
    established(newCall, 0);
    EXPECT_THAT(completion(), ElementsAre("unsubscribe(" + std::to_string(newCall) + ", 2002, 2002, pbx.example.net)"));
    EXPECT_EQ(-1, status());
}

TEST_F(CampOnTest, FreeReportOutsideTheIdleScreen)
{
    struct Case {
        const char* name;
        bool inTalk;  // a talking call; else another screen without calls
        bool tone;
    };
    const Case cases[] = {
        {"another screen, no call: the tone only", false, true},
        {"during a call: nothing played or shown", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int callId = campOn(3);
        if (c.inTalk) {
            ASSERT_NE(nullptr, talkingCall(31));
        }
        platform::ui::setInIdle(false);
        clearSeen();
        statusUpdate(0, false, ownLine());
        EXPECT_EQ(4, status());
        EXPECT_EQ(c.tone, campOnTonePlayed());
        EXPECT_THAT(notices(), IsEmpty());

        // Busy again: waiting, and the screens drop the offer.
        statusUpdate(0, true, ownLine());
        EXPECT_EQ(3, status());
        EXPECT_THAT(notices(), ElementsAre("(0, 0)"));
        EXPECT_TRUE(CallCompletion_UnsubscribeByCallId(callId));
        platform::ui::setInIdle(true);
        endAllCalls();
    }
}

TEST_F(CampOnTest, OffersAndCallBacksOnlyInTheirStatus)
{
    // A second outgoing call while a subscription exists subscribes nothing.
    const int first = campOn(2);
    const int second = callOut("2003");
    ASSERT_NE(-1, second);
    EXPECT_THAT(completion(), IsEmpty());
    EXPECT_THAT(platform::journal::entriesStartingWith("CallCompletion_Subscibe"),
                ElementsAre("CallCompletion_Subscibe(0, " + std::to_string(second) + ", 2003, 2003, pbx.example.net)"));
    CallCompletionData data;
    ASSERT_TRUE(CallCompletion_GetSubscribeData(&data));
    EXPECT_EQ(first, data.m_iCallId);
    CallCompletion_UnsubscribeAll();
    endAllCalls();

    // Wait only in status 2, call back only in status 4; nothing changes
    // otherwise.
    for (int reach : {0, 1, 3, 4}) {
        SCOPED_TRACE("status " + std::to_string(reach));
        const int callId = campOn(reach);
        EXPECT_FALSE(CallCompletion_Wait(callId));
        EXPECT_EQ(reach, status());
        CallCompletion_UnsubscribeAll();
        endAllCalls();
    }
    for (int reach : {1, 2, 3}) {
        SCOPED_TRACE("call back in status " + std::to_string(reach));
        const int callId = campOn(reach);
        EXPECT_FALSE(CallCompletion_CallOut(callId));
        EXPECT_EQ(reach, status());
        EXPECT_EQ(-1, lastInvite());
        EXPECT_THAT(completion(), IsEmpty());
        CallCompletion_UnsubscribeAll();
        endAllCalls();
    }
    // Unknown calls.
    campOn(2);
    EXPECT_FALSE(CallCompletion_Wait(999));
    EXPECT_FALSE(CallCompletion_CallOut(999));
    EXPECT_FALSE(CallCompletion_UnsubscribeByCallId(999));
    EXPECT_EQ(2, status());
    EXPECT_FALSE(CallCompletion_GetSubscribeData(nullptr));
}

TEST_F(CampOnTest, BusyBeforeAcceptanceLeavesTheNextCallFreeToSubscribe)
{
    // No camp-on can follow for the busy call: its subscription ends, and the
    // server's late acceptance finds nothing.
    const int early = campOn(0);
    callFails(early, 486);
    EXPECT_THAT(completion(), ElementsAre("unsubscribe(" + std::to_string(early) + ", 2002, 2002, pbx.example.net)"));
    EXPECT_EQ(-1, status());
    EXPECT_FALSE(CallCompletion_Wait(early));
    subscribeResult(0, 1, callee());
    EXPECT_EQ(-1, status());
    endAllCalls();

    const int next = callOut("2003");
    ASSERT_NE(-1, next);
    EXPECT_THAT(completion(), ElementsAre("subscribe(" + std::to_string(next) + ", 2003, 2003, pbx.example.net)"));
    EXPECT_EQ(0, status());
}

TEST_F(CampOnTest, WhatEndsASubscription)
{
    struct Case {
        const char* name;
        int reach;
        std::function<void(int callId)> event;
        bool ends;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"registered default line keeps it", 1, [this](int) { post(0x10006, 0, LS_DEFAULT); }, false, {}},
        {"registered line keeps it", 2, [this](int) { post(0x10006, 0, LS_REGISTERED); }, false, {}},
        {"failed registration ends it", 1, [this](int) { post(0x10006, 0, LS_REGISTER_FAILED); }, true,
         {"(0, 0)"}},
        {"another line's state keeps it", 2, [this](int) { post(0x10006, 1, LS_REGISTER_FAILED); },
         false, {}},
        {"switch off ends it", 2,
         [this](int) {
             configParser_SetConfigInt("CallCompletionSwitch", 0);
             post(0x10007, 32, 0);
             configParser_SetConfigInt("CallCompletionSwitch", 1);
         },
         true, {"(0, 0)"}},
        {"switch group while on keeps it", 2, [this](int) { post(0x10007, 32, 0); }, false, {}},
        {"cable disconnected ends it", 4, [this](int) { post(0x2004, 0, 0); }, true, {"(0, 0)"}},
        {"call failure other than busy ends it", 1, [this](int callId) { callFails(callId, 404); }, true,
         {}},
        {"refused subscription ends it", 0, [this](int) { subscribeResult(0, 0, callee()); }, true, {}},
        {"call failure before acceptance ends it", 0, [this](int callId) { callFails(callId, 404); }, true,
         {}},
        {"acceptance after the call is gone ends it", 0,
         [this](int) {
             endAllCalls();
             subscribeResult(0, 1, callee());
         },
         true, {}},
        {"unknown subscription result keeps it", 0, [this](int) { subscribeResult(0, 2, callee()); },
         false, {}},
        {"unsubscribe by the callee's texts", 2,
         [](int) { EXPECT_TRUE(CallCompletion_UnsubscribeByInfo(0, "2002", "pbx.example.net")); }, true,
         {}},
        {"unsubscribe by another line's texts", 2,
         [](int) { EXPECT_FALSE(CallCompletion_UnsubscribeByInfo(1, "2002", "pbx.example.net")); },
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int callId = campOn(c.reach);
        c.event(callId);
        if (c.ends) {
            EXPECT_THAT(completion(), ElementsAre("unsubscribe(" + std::to_string(callId) +
                                                  ", 2002, 2002, pbx.example.net)"));
            EXPECT_EQ(-1, status());
        } else {
            EXPECT_THAT(completion(), IsEmpty());
            EXPECT_EQ(c.reach, status());
        }
        EXPECT_EQ(c.notices, notices());
        CallCompletion_UnsubscribeAll();
        endAllCalls();
        callflow::registerLine(0);
        clearSeen();
    }
}

TEST_F(CampOnTest, SwitchedOffNothingIsSubscribedOrHandled)
{
    const int callId = campOn(1);
    configParser_SetConfigInt("CallCompletionSwitch", 0);
    EXPECT_FALSE(CallCompletion_GetSubscribeData(nullptr));
    // The SIP side's messages are left to other handlers and change nothing.
    QEL_MsgQueueHelper::msgObject failed(PHONE_MSG_CALL_FAIL, static_cast<QEL_WPARAM>(callId), 486);
    EXPECT_EQ(0, NS_CC::CCallCompletion::OnSipMessage(failed));
    const std::vector<unsigned char> record = callee();
    QEL_MsgQueueHelper::msgObject refused(kSubscribeResult, 0, 0);
    refused.SetExtraData(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(0, NS_CC::CCallCompletion::OnSipMessage(refused));
    EXPECT_FALSE(CallCompletion_Subscibe(0, 77, "B", "2005", "pbx.example.net"));
    EXPECT_THAT(completion(), IsEmpty());
    configParser_SetConfigInt("CallCompletionSwitch", 1);
    EXPECT_EQ(1, status());
}

TEST_F(CampOnTest, RequestRecordAndServerTexts)
{
    // A text of 100 or more characters is cut to 99 in the record and in the
    // item; the last byte of the record is 0.
    const std::string longName(150, 'n');
    ASSERT_TRUE(CallCompletion_Subscibe(0, 41, longName.c_str(), "2002", "pbx.example.net:5060"));
    const std::vector<platform::RecordedMessage> sent = sipClient(0);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(41u, sent[0].wParam);
    EXPECT_EQ(1, sent[0].lParam);
    std::vector<unsigned char> golden(301, 0);
    memset(golden.data(), 'n', 99);
    memcpy(golden.data() + 100, "2002", 4);
    memcpy(golden.data() + 200, "pbx.example.net:5060", 20);
    EXPECT_EQ(golden, sent[0].data);
    CallCompletionData data;
    ASSERT_TRUE(CallCompletion_GetSubscribeData(&data));
    EXPECT_EQ(std::string(99, 'n'), data.m_strDisplayName);
    CallCompletion_UnsubscribeAll();

    // The item keeps the server without its port; the request sends it as given.
    struct Case {
        const char* server;
        const char* kept;
    };
    const Case cases[] = {
        {"host:5060", "host"},
        {"10.0.0.1:5060", "10.0.0.1"},
        {"[2001:db8::1]:5060", "[2001:db8::1]"},
        {"2001:db8::1", "2001:db8::1"},  // a bare IPv6 literal has no port
        {"[2001:db8::1]", "[2001:db8::1]"},
        {"host:sip", "host:sip"},
        {"host:", "host:"},
        {"pbx.example.net", "pbx.example.net"},
    };
    // The call the subscriptions are for (an acceptance for a call that is
    // gone ends the subscription).
    ASSERT_EQ(1, incomingCall(0, 42));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        clearSeen();
        ASSERT_TRUE(CallCompletion_Subscibe(0, 42, "B", "2002", c.server));
        EXPECT_THAT(completion(), ElementsAre(std::string("subscribe(42, B, 2002, ") + c.server + ")"));
        ASSERT_TRUE(CallCompletion_GetSubscribeData(&data));
        EXPECT_EQ(c.kept, data.m_strServer);
        // The callee's record names the server without its port.
        subscribeResult(0, 1, party("B", "2002", c.kept));
        EXPECT_EQ(1, status());
        clearSeen();
        CallCompletion_UnsubscribeAll();
        EXPECT_THAT(completion(), ElementsAre(std::string("unsubscribe(42, B, 2002, ") + c.kept + ")"));
    }
}

TEST_F(CampOnTest, LinesThatCannotCarryASubscription)
{
    // A line that is not registered, and a line that does not exist: nothing
    // is sent and nothing kept, so the next call subscribes.
    post(0x10006, 1, LS_REGISTER_FAILED);
    clearSeen();
    EXPECT_FALSE(CallCompletion_Subscibe(1, 51, "B", "2002", "pbx.example.net"));
    EXPECT_FALSE(CallCompletion_Subscibe(5, 52, "B", "2002", "pbx.example.net"));
    EXPECT_THAT(completion(1), IsEmpty());
    EXPECT_EQ(-1, status());
    EXPECT_TRUE(CallCompletion_Subscibe(0, 53, "B", "2002", "pbx.example.net"));
    EXPECT_EQ(0, status());
}

TEST_F(CampOnTest, DirectIPLineIsTheWanAddress)
{
    root.write("/config/system/device.ini",
               "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\nwan_ip = 10.0.0.5\n");
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountDirectIP", 1).c_str(), 1);
    ASSERT_EQ(1, incomingCall(1, 61));
    ASSERT_TRUE(CallCompletion_Subscibe(1, 61, "B", "2002", "10.0.0.9"));
    subscribeResult(1, 1, party("B", "2002", "10.0.0.9"));
    post(PHONE_MSG_CALL_FAIL, 61, 486);
    ASSERT_EQ(2, status());
    // The line's user and server do not name it; the WAN address does.
    statusUpdate(1, false, party("101", "101", "pbx.example.net"));
    EXPECT_EQ(2, status());
    statusUpdate(1, false, party("", "10.0.0.5", "10.0.0.5"));
    EXPECT_EQ(4, status());
}

TEST_F(CampOnTest, DamagedReportsChangeNothing)
{
    std::vector<unsigned char> unterminated(300, 'A');
    std::vector<unsigned char> padded = callee();
    padded.resize(1000, 'x');
    struct Case {
        const char* name;
        int lineId;
        std::vector<unsigned char> record;
        bool matches;
    };
    const Case cases[] = {
        {"no data", 0, {}, false},
        {"10 bytes", 0, std::vector<unsigned char>(10, '2'), false},
        {"1000 bytes of junk", 0, std::vector<unsigned char>(1000, 'x'), false},
        {"unterminated texts", 0, unterminated, false},
        {"another line", 1, callee(), false},
        {"the callee's record in 1000 bytes is read as its first 300", 0, padded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int callId = campOn(0);
        subscribeResult(c.lineId, 1, c.record);
        EXPECT_EQ(c.matches ? 1 : 0, status());
        CallCompletion_UnsubscribeAll();
        endAllCalls();

        campOn(2);
        std::vector<unsigned char> own = c.record;
        if (c.matches) {
            own = ownLine();
            own.resize(1000, 'x');
        }
        statusUpdate(c.lineId, false, own);
        EXPECT_EQ(c.matches ? 4 : 2, status());
        EXPECT_THAT(completion(), IsEmpty());
        CallCompletion_UnsubscribeAll();
        endAllCalls();
        (void)callId;
    }
    // Unknown call ids.
    campOn(1);
    callFails(999, 486);
    callFails(998, 404);
    EXPECT_EQ(1, status());
    EXPECT_THAT(completion(), IsEmpty());
}

}  // namespace
