// Incoming calls from the SIP side: admission in its fixed order, ringing and
// its timers, answer and refusal, the far end cancelling, auto answer and the
// call-log entries they leave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Directory/directory_api.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "Talk/Routine/RingingRoutine.h"
#include "CallLog/CallLogModel.h"
#include "call_flow.h"
#include "local_servers.h"
#include "platform/log_capture.h"
#include "Talk/Routine/RoutineKind.h"
#include <sys/socket.h>
#include "talk_fixture.h"
#include <cstdio>
#include <pugixml.hpp>

namespace {

using callflow::Caller;

// Each test brings a call in with incomingCall(), moves the test clock with
// platform::advanceClock() and then reads what the call left: messages recorded for the SIP
// client, call-log entries, sessions and ring state. In those messages 0x40007 is the accept,
// 0x40008 the refusal and 0x40009 the forward request. Forward, DND, contacts and call log outlive
// a single call, so they are reset before and after each test, and by resetIncoming() between the
// rows of a table.
class IncomingCallTest : public callflow::CallFlowTest {
public:
    void SetUp() override
    {
        callflow::CallFlowTest::SetUp();
        // Both managers are singletons: an instance left by an earlier test would bring its
        // forward or DND state into this one.
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        clearContacts();
        clearCallLog();
    }
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        clearContacts();
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
    }

    // Local forward of the kind (1 always, 2 busy) to target, phone-wide.
    void forward(int lineId, int kind, const std::string& target)
    {
        (void)lineId;
        // Every kind other than 1 ends up as the busy forward.
        const std::string name = kind == 1 ? "always" : "busy";
        // The settings travel as one key=value string joined with &, and the target goes in
        // unescaped, so keep it to plain digits.
        fwd_SetPhoneCfg(("Forward_" + name + "_enable=1&Forward_" + name + "_target=" + target).c_str());
    }
    void dnd(int lineId)
    {
        (void)lineId;
        dnd_OnAll();
    }
    void resetDivert()
    {
        // Only the switches go off and the old targets stay in the configuration; forward() writes
        // its target anew together with the switch.
        fwd_SetPhoneCfg("Forward_always_enable=0&Forward_busy_enable=0");
        dnd_OffAll();
    }
    // The entry is an ordinary contact filed under "Blacklist", so clearContacts() removes it
    // again.
    void blacklist(const std::string& number) { addContact("Spam", number, "Blacklist"); }
    void emergency(const std::string& number)
    {
        // The switch and the list work together. resetIncoming() clears only the switch, which
        // leaves the number in the list for later rows.
        configParser_SetConfigInt("DNDEmergencySwitch", 1);
        configParser_SetConfigString("DNDEmergencyNumberList", number.c_str());
    }
    // Forgets the calls, the forward and DND states, contacts and the call
    // log, for the next case of a table.
    void resetIncoming()
    {
        // Calls end before the log is cleared, so that an entry written while they end is wiped as
        // well.
        endAllCalls();
        resetDivert();
        clearContacts();
        clearCallLog();
        // These undo what single table rows change. The refuse codes are left alone, because a
        // test sets them once for all its rows.
        configParser_SetConfigInt("IntercomAllowance", 1);
        configParser_SetConfigInt("DNDEmergencySwitch", 0);
    }
    // The call-log entries as "type number", sorted (entries of one second
    // have no fixed order in the file).
    std::vector<std::string> callLog()
    {
        // The qualified name is needed: a bare callLog() would call this method again without end.
        std::vector<std::string> out = callflow::CallFlowTest::callLog();
        std::sort(out.begin(), out.end());
        return out;
    }
    bool actionUrlWith(int event)
    {
        // The comma closes the event number; without it, event 1 would also match entries of
        // events 10 and 11.
        return !platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(" + std::to_string(event) + ",")
                    .empty();
    }
};

unsigned int countOf(const std::vector<platform::RecordedMessage>& msgs, unsigned int id)
{
    unsigned int n = 0;
    for (const platform::RecordedMessage& m : msgs) {
        n += m.id == id ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- admission

TEST_F(IncomingCallTest, AdmissionInItsFixedOrder)
{
    // Three different codes, so that the reply alone tells which rule turned the call away: 486
    // for blacklist and intercom, 302 for always-forward, 480 for DND.
    configParser_SetConfigInt("NormalRefuseCode", 486);
    configParser_SetConfigInt("FWDRefuseCode", 302);
    configParser_SetConfigInt("DNDRefuseCode", 480);
    struct Row {
        const char* name;
        std::function<void(IncomingCallTest&, Caller&)> setup;
        // What incomingCall() returns: 1 when the call is let in, the refuse code when it is
        // turned away, 0 when the busy forward takes it under DND.
        int reply;
        unsigned int forwards;  // 0x40009 requests
        // The leading number is the entry type: 2 received, 3 missed, 4 forwarded.
        std::string logged;     // call-log entry ("" none)
        int sessions;           // visible sessions after
    };
    // Rows with two settings show which rule wins. Blacklist plus always-forward gives 486 with no
    // forward request and no entry, so the blacklist decides first. DND plus busy forward gives
    // one request and a type 4 entry instead of 480 and type 3, so the forward replaces the DND
    // refusal.
    const Row rows[] = {
        {"plain call", nullptr, 1, 0, "", 1},
        {"blacklist beats always-forward",
         [](IncomingCallTest& t, Caller&) {
             t.blacklist("200");
             t.forward(0, 1, "900");
         },
         486, 0, "", 0},
        {"always-forward", [](IncomingCallTest& t, Caller&) { t.forward(0, 1, "900"); }, 302, 1, "4 200", 0},
        {"record byte 501 exempts from always-forward",
         [](IncomingCallTest& t, Caller& c) {
             t.forward(0, 1, "900");
             c.noAlwaysForward = true;
         },
         1, 0, "", 1},
        {"DND", [](IncomingCallTest& t, Caller&) { t.dnd(0); }, 480, 0, "3 200", 0},
        {"DND with busy forward",
         [](IncomingCallTest& t, Caller&) {
             t.dnd(0);
             t.forward(0, 2, "901");
         },
         0, 1, "4 200", 0},
        {"DND and an emergency caller",
         [](IncomingCallTest& t, Caller& c) {
             t.dnd(0);
             t.emergency("911");
             c.number = "911";
         },
         1, 0, "", 1},
        {"intercom refused by IntercomAllowance 0",
         [](IncomingCallTest&, Caller& c) {
             // The call info is what makes this an intercom call; the next row has the same
             // setting without it, and its call rings.
             configParser_SetConfigInt("IntercomAllowance", 0);
             c.callInfo = "0";
         },
         486, 0, "", 0},
        {"IntercomAllowance 0 and a normal call",
         [](IncomingCallTest&, Caller&) { configParser_SetConfigInt("IntercomAllowance", 0); }, 1, 0, "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Caller caller;
        // The plain row has no setup, and calling an empty std::function would throw.
        if (row.setup) {
            row.setup(*this, caller);
        }
        // Cleared after the setup and before the call, so the count below holds only what this
        // call sent.
        clearSeen();
        EXPECT_EQ(row.reply, incomingCall(0, 10, caller));
        EXPECT_EQ(row.forwards, countOf(sipClient(0), 0x40009));
        // An empty text must become an empty list; a list holding one empty string would never
        // equal an empty log.
        EXPECT_EQ(row.logged.empty() ? std::vector<std::string>() : std::vector<std::string>({row.logged}),
                  callLog());
        EXPECT_EQ(row.sessions, sessions().GetSessionListSize(true));
        resetIncoming();
    }
}

TEST_F(IncomingCallTest, BadCallerRecordsAndLines)
{
    // No record at all gives -1, and a line that does not exist gives 404. Neither leaves a
    // session, as the final count shows.
    EXPECT_EQ(-1, send(PHONE_MSG_CALL_INCOME, 10, 0));
    EXPECT_EQ(404, incomingCall(9, 10));
    // A record shorter than the user record: the texts are read as far as
    // the block goes.
    const char shortRecord[] = "Bob";
    // sizeof counts the closing zero, so the block is 4 bytes long.
    EXPECT_EQ(1, send(PHONE_MSG_CALL_INCOME, 11, 0, shortRecord, sizeof(shortRecord)));
    // Unterminated texts everywhere.
    std::vector<unsigned char> junk(SIPUA_EXT_KNOWN_SIZE, 'x');
    // The block has no zero byte anywhere, so each text has to end at the limit of its field and
    // not at a terminator.
    EXPECT_EQ(1, send(PHONE_MSG_CALL_INCOME, 12, 0, junk.data(), static_cast<int>(junk.size())));
    // The two odd records still ring as calls 11 and 12.
    EXPECT_EQ(2, sessions().GetSessionListSize(true));
}

TEST_F(IncomingCallTest, CallWaitingOffCountsVisibleSessionsOnly)
{
    configParser_SetConfigInt("CallWaitingSwitch", 0);
    configParser_SetConfigInt("NormalRefuseCode", 486);
    ASSERT_EQ(1, incomingCall(0, 10));
    // Call 10 still exists but no longer counts, so call 11 is let in. Call 11 is visible, which
    // makes call 12 the one refused with 486 and logged as missed.
    sessionOfCall(10)->SetHide(true);
    EXPECT_EQ(1, incomingCall(0, 11));
    EXPECT_EQ(486, incomingCall(0, 12));
    EXPECT_EQ(std::vector<std::string>({"3 200"}), callLog());
}

TEST_F(IncomingCallTest, CallPastThePartyLimitIsRefusedOnceAndALaterCallRings)
{
    configParser_SetConfigInt("CallWaitingSwitch", 1);
    configParser_SetConfigInt("NormalRefuseCode", 486);
    // Calls 10 to 15 fill the six places.
    for (int callId = 10; callId < 16; ++callId) {
        ASSERT_EQ(1, incomingCall(0, callId)) << callId;
    }
    ASSERT_EQ(6, sessions().GetSessionListSize(true));
    platform::LogCapture log;
    // Six shown calls: the next one is refused with the normal code, and
    // nothing of it is left (the sanitizer sees a second delete of the
    // refused session or of its call information).
    EXPECT_EQ(486, incomingCall(0, 16));
    EXPECT_TRUE(log.contains("[TALK] Current Sessionlist is more than MAX_SESSION_NUM!"));
    // With false the hidden sessions count too, so this also rules out a refused session that is
    // merely out of sight.
    EXPECT_EQ(6, sessions().GetSessionListSize(false));
    EXPECT_EQ(nullptr, sessionOfCall(16));
    // The refusal has already gone out as the return value; a 0x40008 message on top would refuse
    // the same call twice.
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40008));

    // One cancelled call frees exactly one place: five remain, call 17 makes six again and call 18
    // is refused.
    farEndCancels(10, 0);
    ASSERT_EQ(5, sessions().GetSessionListSize(true));
    EXPECT_EQ(1, incomingCall(0, 17));
    EXPECT_NE(nullptr, sessionOfCall(17));
    EXPECT_EQ(486, incomingCall(0, 18));
}

// ---------------------------------------------------------------- ringing

TEST_F(IncomingCallTest, AutoRefuseTimeZeroNeverRefusesAndTwentyRefusesAfter20001ms)
{
    // Zero means no limit and not an immediate refusal: after a minute of ringing nothing has been
    // sent.
    configParser_SetConfigInt("AutoRefuseTime", 0);
    ASSERT_EQ(1, incomingCall(0, 10));
    platform::advanceClock(60000);
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40008));
    resetIncoming();

    configParser_SetConfigInt("AutoRefuseTime", 20);
    configParser_SetConfigInt("NormalRefuseCode", 603);
    ASSERT_EQ(1, incomingCall(0, 11));
    // 20 s is 20000 ms, and the refusal comes only once that time is exceeded: none at 20000, one
    // at 20001.
    platform::advanceClock(20000);
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40008));
    platform::advanceClock(1);
    ASSERT_EQ(1u, countOf(sipClient(0), 0x40008));
    // lParam of the refusal carries the configured code.
    EXPECT_EQ(603, sipClient(0).back().lParam);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_TRUE(callLog().empty());  // the automatic refusal leaves no entry

    // A huge time is no short one (it wrapped to 0.7 s).
    configParser_SetConfigInt("AutoRefuseTime", 4294968);
    // 4294968 s is 4294968000 ms, which is 704 more than 2^32 (4294967296); kept in 32 bits it
    // would leave a timer of 704 ms.
    ASSERT_EQ(1, incomingCall(0, 12));
    platform::advanceClock(3600 * 1000);
    // The recorded messages were not cleared, so the one counted here is still the refusal of call
    // 11; call 12 has added none.
    EXPECT_EQ(1u, countOf(sipClient(0), 0x40008));
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
}

TEST_F(IncomingCallTest, AnswerTwiceSendsOneAcceptAndTheTimerEntersTheTalk)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    ASSERT_TRUE(voice_IsPlayingRing());
    clearSeen();
    // No time passes between the two answers, so the second one meets a session that is still in
    // its ringing routine.
    answer(10);
    answer(10);
    EXPECT_EQ(1u, requests(0, 0x40007));
    EXPECT_TRUE(actionUrlWith(11));
    EXPECT_FALSE(voice_IsPlayingRing());
    // The talk starts 500 ms after the answer: at 499 the routine is still ringing, one
    // millisecond later it is talking.
    platform::advanceClock(499);
    // ASSERT and not EXPECT, because the next line dereferences the session and must not run on
    // null.
    ASSERT_NE(nullptr, sessionOfCall(10));
    EXPECT_EQ(ROUTINE_RINGING, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    platform::advanceClock(1);
    ASSERT_NE(nullptr, sessionOfCall(10));
    EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    endAllCalls();
}

TEST_F(IncomingCallTest, FarEndCancelsMissedOrUnlogged)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    // The second argument decides about the log: 0 leaves a missed entry, -1 leaves none.
    farEndCancels(10, 0);
    EXPECT_EQ(std::vector<std::string>({"3 200"}), callLog());
    EXPECT_TRUE(actionUrlWith(10));
    // The far end has already given the call up, so no refusal goes back to it.
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40008));

    ASSERT_EQ(1, incomingCall(0, 11));
    farEndCancels(11, -1);
    // Still the single entry of call 10; call 11 added nothing.
    EXPECT_EQ(std::vector<std::string>({"3 200"}), callLog());
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(IncomingCallTest, AnsweredButGoneBeforeEstablishedIsReceived)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    answer(10);
    // The clock has not moved since the answer, so the call goes away before its talk begins. The
    // answer alone is enough to make the entry type 2 and not 3.
    farEndCancels(10, 0);
    EXPECT_EQ(std::vector<std::string>({"2 200"}), callLog());
}

TEST_F(IncomingCallTest, RefuseSendsOneRefusalOrTheBusyForward)
{
    configParser_SetConfigInt("NormalRefuseCode", 486);
    ASSERT_EQ(1, incomingCall(0, 10));
    refuse(10);
    EXPECT_EQ(1u, countOf(sipClient(0), 0x40008));
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40009));

    // Set only after the first refusal, so the same key press is tried without and with a busy
    // forward. With it, the refusal turns into a 0x40009 request and no 0x40008 is sent.
    forward(0, 2, "901");
    // Drops the refusal of call 10, which would otherwise spoil the zero count below.
    clearSeen();
    ASSERT_EQ(1, incomingCall(0, 11));
    refuse(11);
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40008));
    ASSERT_EQ(1u, countOf(sipClient(0), 0x40009));
    // A refusal by the user keeps the entry of the call (received); the
    // forwarded call is logged as forwarded.
    EXPECT_EQ(std::vector<std::string>({"2 200", "4 200"}), callLog());
}

TEST_F(IncomingCallTest, TwoRingingOneRefusedTheRingGoesOn)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    ASSERT_EQ(1, incomingCall(0, 11));
    ASSERT_TRUE(voice_IsPlayingRing());
    // The ring is shared by the ringing calls: it goes on while call 10 still needs it and stops
    // with the last one.
    refuse(11);
    EXPECT_TRUE(voice_IsPlayingRing());
    refuse(10);
    EXPECT_FALSE(voice_IsPlayingRing());
}

TEST_F(IncomingCallTest, SilenceThenVolumeBringsTheRingBack)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    ASSERT_TRUE(voice_IsPlayingRing());
    // action() takes the session id, not the SIP call id that incomingCall() was given.
    const int id = sessionIdOfCall(10);
    action(id, TALK_ACTION_IGNORE);
    EXPECT_FALSE(voice_IsPlayingRing());
    action(id, TALK_ACTION_RESUME_RING);
    EXPECT_TRUE(voice_IsPlayingRing());
}

// ---------------------------------------------------------------- auto answer

TEST_F(IncomingCallTest, AutoAnswerFormsByVisibleSessions)
{
    // One call info text, the number of calls already shown when it arrives, and what the phone
    // then does by itself.
    struct Row {
        std::string info;
        int others;       // visible sessions before the call
        int answerAfter;  // ms; -1 no answer
        bool refused;
    };
    // A leading number is a delay in seconds, so "5" answers after 5000 ms. With another visible
    // call it answers only when forced: "5;force" does, "5" and "force=false" do not. "urgent" and
    // "normal" are refused beside two other calls, while "silent" beside one just keeps ringing.
    // "0" answers after 300 ms, as the named forms do except "silent", which takes 100.
    const Row rows[] = {
        {"urgent", 0, 300, false},        {"urgent", 2, -1, true},     {"imperious", 0, 300, false},
        {"silent", 0, 100, false},        {"silent", 1, -1, false},    {"normal", 0, 300, false},
        {"normal", 2, -1, true},          {"5", 0, 5000, false},       {"5", 1, -1, false},
        {"5;force", 1, 5000, false},      {"0", 0, 300, false},        {"10;device=handset;force=true", 1, 10000, false},
        {"10;device=handset;force=false", 1, -1, false},
        // Delays past what a timer in ms holds wait as long as it can.
        {"30716359", 0, -1, false},       {"3000000;device=speaker;force=true", 0, -1, false},
    };
    // The counter runs on across the rows, so no call id is used twice.
    int callId = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info + " / " + std::to_string(row.others));
        for (int i = 0; i < row.others; ++i) {
            ASSERT_EQ(1, incomingCall(0, ++callId));
        }
        Caller caller;
        caller.callInfo = row.info;
        const int id = ++callId;
        clearSeen();
        // Even the rows that end in a refusal are admitted with 1 first; their refusal follows
        // later as a 0x40008 message.
        ASSERT_EQ(1, incomingCall(0, id, caller));
        if (row.answerAfter > 0) {
            // Checked on both sides of the moment: for "5" nothing at 4999 ms, one accept at 5000.
            platform::advanceClock(row.answerAfter - 1);
            EXPECT_EQ(0u, countOf(sipClient(0), 0x40007));
            platform::advanceClock(1);
            EXPECT_EQ(1u, countOf(sipClient(0), 0x40007));
        } else {
            // Twice the longest delay that answers in this table (10000 ms), so a late accept
            // would show up.
            platform::advanceClock(20000);
            EXPECT_EQ(0u, countOf(sipClient(0), 0x40007));
            EXPECT_EQ(row.refused ? 1u : 0u, countOf(sipClient(0), 0x40008));
        }
        resetIncoming();
    }
}

TEST_F(IncomingCallTest, LineAutoAnswerWithTheSpecialToneDelay)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountAutoAnswerSwitch", 0).c_str(), 1);
    configParser_SetConfigInt("SpecialAutoAnswerTone", 1);
    configParser_SetConfigInt("AutoAnswerDelay", 9);
    ASSERT_EQ(1, incomingCall(0, 10));
    // With the special tone on, the accept comes at 2796 ms: none at 2795, one a millisecond
    // later.
    platform::advanceClock(2795);
    EXPECT_EQ(0u, countOf(sipClient(0), 0x40007));
    platform::advanceClock(1);
    EXPECT_EQ(1u, countOf(sipClient(0), 0x40007));
}

// ---------------------------------------------------------------- call log and keys

TEST_F(IncomingCallTest, LineWithoutMissedCallsKeepsNoMissedEntries)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountMissCallLog", 0).c_str(), 0);
    ASSERT_EQ(1, incomingCall(0, 10));
    farEndCancels(10, 0);
    dnd(0);
    // The DND refusal is the second way to a missed call. Its reply is not checked here, only that
    // it leaves no entry either.
    incomingCall(0, 11);
    EXPECT_TRUE(callLog().empty());
    // Only the log entry is suppressed: both calls still send their action URL, and the caller is
    // still kept as the number to call back.
    EXPECT_EQ(2u, platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(35").size());
    EXPECT_EQ("200", configParser_GetConfigString("CallReturnNumber"));
}

}  // namespace

// ---------------------------------------------------------------- ring URL

namespace {

// Adds a local HTTP server that offers alert.wav and a default ring file to fall back on. The
// calls end before the server stops, so no ringing call is left with a download from a server that
// is gone.
class RingDownloadTest : public IncomingCallTest {
protected:
    void SetUp() override
    {
        IncomingCallTest::SetUp();
        root.write("/phone/resource/sysdata/sound/Ring1.wav", "default");
        CALLFLOW_START_SERVER(server.Start(why_));
        // The content is filler and no real sound; its 4000 equal bytes let a test compare the
        // downloaded file exactly.
        server.AddFile("alert.wav", std::string(4000, 'w'));
    }
    void TearDown() override
    {
        endAllCalls();
        server.Stop();
        IncomingCallTest::TearDown();
    }
    CRingingRoutine* ringing(int callId)
    {
        // Looked up afresh on each use, because the session may go while events are pumped; the
        // result is null when the call has no session.
        CSingleSession* session = sessionOfCall(callId);
        return session != nullptr ? RoutineCast<CRingingRoutine>(session->GetRoutine()) : nullptr;
    }
    tatest::HttpServer server;
};

TEST_F(RingDownloadTest, RingSentAsURLIsDownloadedAndPlayed)
{
    Caller caller;
    caller.ringUrl = server.Url("/files/alert.wav");
    ASSERT_EQ(1, incomingCall(0, 10, caller));
    ASSERT_NE(nullptr, ringing(10));
    // No ring plays while the download runs (it may already be done here).
    EXPECT_EQ(ringing(10)->IsRingDownloading(), !voice_IsPlayingRing());
    // The download needs real events, not the test clock, so the loop is pumped until it finishes.
    // The null check comes first in case the call ends meanwhile.
    ASSERT_TRUE(platform::pumpUntil([&] { return ringing(10) != nullptr && !ringing(10)->IsRingDownloading(); }, 20000));
    // The downloaded file keeps the last part of the URL as its name.
    EXPECT_EQ("/tmp/DistinctRing/alert.wav", ringing(10)->GetRingPath());
    EXPECT_EQ(std::string(4000, 'w'), root.read("/tmp/DistinctRing/alert.wav"));
    EXPECT_TRUE(voice_IsPlayingRing());
}

TEST_F(RingDownloadTest, FileOrUnreachableRingURLPlaysTheNormalRing)
{
    Caller local;
    local.ringUrl = "file:///etc/passwd";
    platform::LogCapture log;
    ASSERT_EQ(1, incomingCall(0, 10, local));
    // No pumping is needed: the URL is refused before a download starts, and the normal ring plays
    // at once.
    EXPECT_FALSE(ringing(10)->IsRingDownloading());
    EXPECT_TRUE(log.contains("ring URL refused"));
    EXPECT_TRUE(voice_IsPlayingRing());
    EXPECT_EQ("/phone/resource/sysdata/sound/Ring1.wav", ringing(10)->GetRingPath());
    endAllCalls();

    Caller gone;
    // Supplies a port for a connection that cannot succeed; the object stays in scope until the
    // download has failed.
    const tatest::ClosedPort closed;
    gone.ringUrl = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/x.wav";
    ASSERT_EQ(1, incomingCall(0, 11, gone));
    // Unlike the file URL, this one is tried first, so the normal ring appears only after the
    // attempt is over.
    ASSERT_TRUE(platform::pumpUntil([&] { return ringing(11) != nullptr && !ringing(11)->IsRingDownloading(); }, 20000));
    EXPECT_EQ("/phone/resource/sysdata/sound/Ring1.wav", ringing(11)->GetRingPath());
    EXPECT_TRUE(voice_IsPlayingRing());
}

TEST_F(RingDownloadTest, LongRingURLIsCutToItsField)
{
    Caller caller;
    // The server offers only alert.wav, so this name finds nothing, cut or whole. What counts is
    // that the overlong text does no harm and the phone still rings.
    caller.ringUrl = server.Url("/files/" + std::string(2048, 'a') + ".wav");
    ASSERT_EQ(1, incomingCall(0, 10, caller));
    ASSERT_TRUE(platform::pumpUntil([&] { return ringing(10) != nullptr && !ringing(10)->IsRingDownloading(); }, 20000));
    EXPECT_TRUE(voice_IsPlayingRing());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- focus and screen record

class IncomingFocusTest : public IncomingCallTest {
protected:
    void SetUp() override
    {
        IncomingCallTest::SetUp();
        // Talking sessions made from here on get the test routine; the creator it replaces is kept
        // for TearDown.
        saved = SetRoutineCreator(ROUTINE_TALKING, &talktest::CreateTestRoutine<ROUTINE_TALKING>);
    }
    void TearDown() override
    {
        endAllCalls();
        SetRoutineCreator(ROUTINE_TALKING, saved);
        IncomingCallTest::TearDown();
    }
    // A call in talk (a stand-in talking routine), held or not.
    CSingleSession* talkingCall(int callId, bool held)
    {
        CSingleSession* session = new CSingleSession();
        // The session joins the list before it enters its routine. Nothing here deletes the
        // session or the call information; endAllCalls() clears the calls away.
        sessions().AddSession(session, nullptr);
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = line(0);
        info->m_iCallID = callId;
        info->m_bHold = held;
        session->EnterRoutine(ROUTINE_TALKING, info, nullptr, false);
        // Each call made here takes the focus, so the last one made holds it when the incoming
        // call arrives.
        sessions().SetFocusSession(session);
        return session;
    }
    RoutineCreator saved = nullptr;
};

TEST_F(IncomingFocusTest, NewCallTakesTheFocusOnlyWhenEveryCallIsHeld)
{
    // Call 2 has the focus but is held like call 1, so the ringing call may take it. In the second
    // half a single call that is not held is enough to keep it.
    talkingCall(1, true);
    talkingCall(2, true);
    ASSERT_EQ(1, incomingCall(0, 10));
    EXPECT_EQ(sessionOfCall(10), sessions().GetFocusedSession());
    endAllCalls();

    CSingleSession* talking = talkingCall(3, false);
    ASSERT_EQ(1, incomingCall(0, 11));
    EXPECT_EQ(talking, sessions().GetFocusedSession());
    // No ring while the other call talks.
    EXPECT_FALSE(voice_IsPlayingRing());
}

// A second call answered while the first talks (call waiting), the two ways
// the screens offer: the answer key of the talking screen (it answers the
// waiting call), or the ringing call brought to the screen and answered there.
// Either way the first call is held, the second accepted, and the second
// takes the screen, the focus and its line key's talk lamp.
TEST_F(IncomingCallTest, CallWaitingAnsweredHoldsTheTalkAndTakesTheFocus)
{
    // Two keys on the same line, so that each call has a lamp of its own: key 0 for the first
    // call, key 1 for the second.
    callflow::LineKeys keys{root};
    keys.load("<item type=\"15\"><itemdata line=\"0\" /></item>\n"
              "<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    for (const bool onTalkingScreen : {true, false}) {
        SCOPED_TRACE(onTalkingScreen ? "answer key of the talking screen" : "ringing screen brought forward");
        ASSERT_NE(nullptr, talkingCall(1));
        ASSERT_EQ(1, incomingCall(0, 2));
        const int first = sessionIdOfCall(1);
        const int second = sessionIdOfCall(2);
        // The waiting call rings behind the talk.
        EXPECT_EQ(first, talkLogic_GetFocusSessionID());
        EXPECT_FALSE(talkLogic_IsSessionCallIncoming());
        // Lets a little time pass before the records are cleared, so that leftovers of the set-up
        // do not count among the messages checked below.
        platform::advanceClock(2);
        clearSeen();

        if (onTalkingScreen) {
            // The action names the first session, yet it is the waiting call that gets answered;
            // answer() below names the second call directly.
            action(first, TALK_ACTION_ANSWER);
        } else {
            answer(2);
        }
        establishedWith(2, mediaBlock(11020));
        platform::advanceClock(50);
        platform::advanceClock(2);

        // The talk is held, the waiting call accepted, nothing else asked.
        const std::vector<platform::RecordedMessage> sent = sipClient(0);
        // The exact count is asserted before indexing. The order matters too: first the hold for
        // call 1 (0x40006, lParam 1), then the accept for call 2.
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ(0x40006u, sent[0].id);
        EXPECT_EQ(1, static_cast<int>(sent[0].wParam));
        EXPECT_EQ(1, static_cast<int>(sent[0].lParam));
        EXPECT_EQ(0x40007u, sent[1].id);
        EXPECT_EQ(2, static_cast<int>(sent[1].wParam));
        EXPECT_EQ(0, static_cast<int>(sent[1].lParam));
        // The screen and the focus are the second call's.
        const std::vector<std::string> shown = updates();
        ASSERT_FALSE(shown.empty());
        // Only the last update counts, since earlier ones may still show the first call.
        EXPECT_THAT(shown.back(), ::testing::HasSubstr("id=" + std::to_string(second) + ", dlg=CDlgTalkingUI"));
        EXPECT_THAT(shown.back(), ::testing::HasSubstr("callId=2,"));
        EXPECT_EQ(second, talkLogic_GetFocusSessionID());
        EXPECT_EQ(second, talkLogic_GetFocusedSessionID());
        EXPECT_TRUE(talkLogic_IsSessionInTalking());
        EXPECT_TRUE(callInfoOf(1)->m_bHold);
        EXPECT_FALSE(callInfoOf(2)->m_bHold);
        // The first call's key shows the hold, the second's the talk.
        const std::vector<std::string> lit = lamps();
        // The first argument is the key and the third tells the state: 2 for held, 0 for talking.
        EXPECT_NE(lit.end(), std::find(lit.begin(), lit.end(), "dsskeyUI_TurnOnLight(0, 1, 2, 0, -1)"));
        EXPECT_NE(lit.end(), std::find(lit.begin(), lit.end(), "dsskeyUI_TurnOnLight(1, 1, 0, 0, -1)"));
        // Finding the talk lamp somewhere in the list is not enough, as a later command could
        // change it again; the last one for key 1 has to be the talk.
        std::string lastOfSecond;
        for (const std::string& e : lit) {
            // rfind() with position 0 looks only at the start of the text, so this is a
            // starts-with test.
            if (e.rfind("dsskeyUI_TurnOnLight(1,", 0) == 0) {
                lastOfSecond = e;
            }
        }
        EXPECT_EQ("dsskeyUI_TurnOnLight(1, 1, 0, 0, -1)", lastOfSecond);
        endAllCalls();
    }
}

TEST_F(IncomingCallTest, RingingScreenShowsTheCallerAndTheDiverter)
{
    // The contact gives the diverting number 300 a name, which the ringing screen shows beside the
    // number.
    addContact("Carol", "300");
    Caller caller;
    caller.diverterNumber = "300";
    ASSERT_EQ(1, incomingCall(0, 10, caller));
    const std::vector<std::string> shown = updates();
    ASSERT_FALSE(shown.empty());
    // A reference into the local copy, so that copy has to live as long as it is used.
    const std::string& last = shown.back();
    EXPECT_NE(std::string::npos, last.find("dlg=CDlgRingingUI, state=10")) << last;
    EXPECT_NE(std::string::npos, last.find("caller=200, name=Bob")) << last;
    EXPECT_NE(std::string::npos, last.find("fwd=Carol, fwdNumber=300")) << last;
    endAllCalls();

    // A diverter without a contact has its number shown in place of the name.
    Caller unknown;
    unknown.diverterNumber = "301";
    ASSERT_EQ(1, incomingCall(0, 11, unknown));
    EXPECT_NE(std::string::npos, updates().back().find("fwd=301, fwdNumber=301")) << updates().back();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- LDAP name

// A caller the local directory does not know is looked up in a local slapd
// when LDAP lookup of incoming calls is on: the entry's name replaces the
// one sent; without an entry the ringing call keeps what it had.
class LdapNameTest : public IncomingCallTest {
public:
    void SetUp() override
    {
        IncomingCallTest::SetUp();
        // Drops an LDAP helper left by an earlier test before the lookups are pointed at this
        // server.
        CHelperLDAPInTalk::ReleaseInstance();
        CALLFLOW_START_SERVER(slapd.Start("directory-secret", {{"Carol Black", "Black", {"4711"}, ""}}, why_));
        // The password must be the one the server was started with, or the lookups could not log
        // in.
        lookUpCallersIn(slapd, "directory-secret");
    }
    void TearDown() override
    {
        endAllCalls();
        slapd.Stop();
        CHelperLDAPInTalk::ReleaseInstance();
        IncomingCallTest::TearDown();
    }
    // A ringing screen record of the caller with that name.
    bool updatedWithName(const std::string& caller, const std::string& name)
    {
        for (const std::string& u : updates()) {
            // The comma after the name makes the match exact: an empty name matches only "name=,",
            // not a record that has a name.
            if (u.find("caller=" + caller + ", name=" + name + ",") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    tatest::LdapServer slapd;
};

TEST_F(LdapNameTest, RingingCallShowsTheDirectoryNameOrKeepsItsOwn)
{
    Caller known;
    known.display = "";
    known.number = "4711";
    ASSERT_EQ(1, incomingCall(0, 10, known));
    // The lookup runs beside the ringing call, so the name arrives in a later screen update and
    // has to be waited for.
    ASSERT_TRUE(platform::pumpUntil([&] { return updatedWithName("4711", "Carol Black"); }, 20000));
    CSingleSession* session = sessionOfCall(10);
    ASSERT_NE(nullptr, session);
    EXPECT_EQ("Carol Black", session->GetCallInfo()->m_tRemoteInfo.m_strDisplayName);
    endAllCalls();

    // No entry: the search answers with nothing and the number stays shown.
    clearSeen();
    // Capture starts after the first lookup is done, so its callback line cannot be taken for the
    // one awaited here.
    platform::LogCapture log;
    Caller unknown;
    unknown.display = "";
    unknown.number = "5550000";
    ASSERT_EQ(1, incomingCall(0, 11, unknown));
    // Without an entry no name change will come to wait for, so the callback's log line marks the
    // answer. It is written as the callback begins; running until idle lets the rest finish before
    // the checks.
    ASSERT_TRUE(platform::pumpUntil(
        [&] { return log.contains("CHelperLDAPInTalk::OnTaskActionCallback begin"); }, 20000));
    platform::runUntilIdle();
    session = sessionOfCall(11);
    ASSERT_NE(nullptr, session);
    EXPECT_EQ("", session->GetCallInfo()->m_tRemoteInfo.m_strDisplayName);
    EXPECT_TRUE(updatedWithName("5550000", ""));
    EXPECT_FALSE(updatedWithName("5550000", "Carol Black"));
}

}  // namespace
