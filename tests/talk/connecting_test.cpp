// An outgoing call before the answer: the connecting and ringback routines
// (local ringback tone, early media, the answer, the callee's identity, busy,
// cancel, DTMF over early media, a consultation call's transfer on hang-up)
// and the shared-line connecting routine (appearance, seize, its answer).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BroadSoftSCA/sca_api.h"
#include "sharedline/sca_feed.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "Talk/DialRule/DialRuleController.h"
#include "CallCompletion/callcompletion_api.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Routine/BLAConnectingRoutine.h"
#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/Routine/RingbackRoutine.h"
#include "Talk/Routine/TalkRoutine.h"
#include "call_flow.h"
#include "platform/log_capture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using namespace callflow::msgid;
// Engine code of ringback tone 14.
const int kEngineRingbackAlt = 46;

// The tests here drive a session by posting the messages that the voice engine and the SIP client
// would send, then compare what came out: voice engine messages, SIP requests, screen records and
// action URLs. The usual order is to build the call, call clearSeen(), post the message under test
// and check. Without clearSeen() the exact checks with ElementsAre and IsEmpty would also see the
// traffic of the set-up.
class ConnectingTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        // The shared-line and call completion state lives outside the fixture object, so it
        // outlasts a test. It is reset ahead of the base set-up, which then starts from empty
        // modules, and again after the base tear-down.
        resetNeighbours();
        callflow::CallFlowTest::SetUp();
    }
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        resetNeighbours();
    }
    static void resetNeighbours()
    {
        sca_testing::Reset();
        CallCompletion_Final();
    }

    // An outgoing call as the call-out leaves it once the invite is sent: a
    // focused session in the connecting routine.
    CSingleSession* callingOut(int callId, const std::string& number = "2002", int lineId = 0)
    {
        CSingleSession* session = new CSingleSession();
        // A refused session gives nullptr here. Most tests don't check for it and would fail
        // later, when they look the call up by id.
        if (!sessions().AddSession(session, nullptr)) {
            return nullptr;
        }
        // The routine is entered directly, without the call-out code, so no invite is sent and the
        // test chooses the call id. The focus is set after the routine exists, and the message
        // loop then runs until idle so that the connecting screen is already recorded when the
        // caller goes on.
        session->EnterRoutine(ROUTINE_CONNECTING, newCall(callId, number, lineId), nullptr, true);
        sessions().SetFocusSession(session);
        manager().UpdateWnd();
        platform::runUntilIdle();
        return session;
    }
    CCallInfo* newCall(int callId, const std::string& number, int lineId)
    {
        // The record is filled by hand. The direction and the account are set along with the id,
        // because the routine works from this record and no call-out has prepared it.
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = line(lineId);
        info->m_iCallID = callId;
        info->m_eCallType = CT_OUTGOING;
        info->m_tRemoteInfo.m_strNumber = number;
        info->m_tRemoteInfo.m_strServer = "pbx.example.net";
        return info;
    }
    ROUTINE_STATE routineOf(int callId)
    {
        // ROUTINE_UNKNOWN stands both for a call without a session and for a session without a
        // routine. A test that must prove the session is gone therefore compares sessionOfCall()
        // with nullptr instead.
        CSingleSession* s = sessionOfCall(callId);
        return s != nullptr && s->GetRoutine() != nullptr ? s->GetRoutine()->GetRoutineState() : ROUTINE_UNKNOWN;
    }
    CCallInfo* info(int callId)
    {
        // Gives nullptr when no session has the call, and the tests dereference the result at
        // once, so use it only for a call that must exist. Fetch it again after each message
        // rather than keeping it, since a message can give the session another call id.
        CSingleSession* s = sessionOfCall(callId);
        return s != nullptr ? s->GetCallInfo() : nullptr;
    }

    static VOICE_PARAM media(int port)
    {
        VOICE_PARAM p;
        // Zeroing the block first leaves the SRTP options empty, so the media counts as plain
        // until a test fills them in. Two blocks made with the same port hold the same values,
        // which is how a test says "same media": 12000 always gives remote port 12002.
        std::memset(&p, 0, sizeof(p));
        std::strcpy(p.szLocalIP, "192.168.1.10");
        std::strcpy(p.szAudioRemoteIP, "192.168.1.20");
        p.iAudioLocalPort = port;
        p.iAudioRemotePort = port + 2;
        std::strcpy(p.szAudioEncName, "PCMU");
        std::strcpy(p.szAudioDecName, "PCMU");
        return p;
    }
    void ringback(int callId, int kind, const VOICE_PARAM* p = nullptr, int size = sizeof(VOICE_PARAM))
    {
        // The kind travels as lParam: 0 asks for the local tone, 1 announces the far end's media
        // and 2 asks for the alternative tone. The size can be set below the real one to post a
        // cut block. Without a block it is forced to 0, so the default size doesn't claim bytes
        // that are not there.
        post(PHONE_MSG_CALL_RINGBACK, static_cast<QEL_WPARAM>(callId), kind, p, p != nullptr ? size : 0);
    }
    void answered(int callId, const VOICE_PARAM& p)
    {
        // The answer carries the whole media block. The same helper serves incoming calls, where
        // it follows answer() and brings the call into the talk.
        post(PHONE_MSG_CALL_ESTABLISHED, static_cast<QEL_WPARAM>(callId), 0, &p, static_cast<int>(sizeof(p)));
    }
    void preview(int callId, const VOICE_PARAM& p, int size = sizeof(VOICE_PARAM))
    {
        post(PHONE_MSG_CALL_ESTABLISHED_PREVIEW, static_cast<QEL_WPARAM>(callId), 0, &p, size);
    }
    void calleeId(int callId, const char* display, const char* user, const char* server)
    {
        sipua_user_info_t who;
        // The whole structure is posted, so it is zeroed before the three strings go in; otherwise
        // the unused bytes would be whatever was on the stack. snprintf cuts a string that is too
        // long and still terminates it.
        std::memset(&who, 0, sizeof(who));
        std::snprintf(who.display_name, sizeof(who.display_name), "%s", display);
        std::snprintf(who.user_name, sizeof(who.user_name), "%s", user);
        std::snprintf(who.server, sizeof(who.server), "%s", server);
        post(PHONE_MSG_CALLEE_ID, static_cast<QEL_WPARAM>(callId), 0, &who, static_cast<int>(sizeof(who)));
    }

    // Voice engine messages with the id, as (wParam, lParam) pairs.
    std::vector<std::pair<int, int>> voice(unsigned int id)
    {
        // The messages keep the order in which they were sent. An ElementsAre check on the result
        // thus proves the order and also that no further message with this id was sent.
        std::vector<std::pair<int, int>> out;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id == id) {
                out.push_back({static_cast<int>(static_cast<intptr_t>(m.wParam)), static_cast<int>(m.lParam)});
            }
        }
        return out;
    }
    // Requests to line 0's SIP client with the id, as "wParam lParam text".
    std::vector<std::string> sip(unsigned int id, int lineId = 0)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id != id) {
                continue;
            }
            std::string text;
            for (unsigned char c : m.data) {
                // A zero byte is written as the two visible characters \0, so a terminator sent
                // with the text shows up in comparisons: "51 1 appearance-index=2\0".
                text += c == 0 ? std::string("\\0") : std::string(1, static_cast<char>(c));
            }
            // The space before the text appears only when the message carried data. A hold without
            // data reads "52 1", while a seize with an empty but terminated text reads "51 1 \0",
            // so the two cases stay distinct.
            out.push_back(std::to_string(static_cast<int>(m.wParam)) + " " + std::to_string(m.lParam) +
                          (text.empty() ? "" : " " + text));
        }
        return out;
    }
    std::vector<int> actionUrlEvents()
    {
        std::vector<int> events;
        for (const std::string& e : actionUrls()) {
            // The event number is what follows the first opening bracket of the recorded entry.
            // atoi stops at the first character that is not a digit, so the rest of the entry
            // doesn't matter.
            events.push_back(std::atoi(e.c_str() + e.find('(') + 1));
        }
        return events;
    }
    // The last screen record of the dialog, or "".
    std::string lastRecord(const std::string& dialog)
    {
        std::string last;
        for (const std::string& s : updates()) {
            // The loop goes on after a match, so the newest record wins. If the dialog was not
            // updated the result is empty, and a find() on it gives npos, which makes the
            // EXPECT_NE checks fail rather than crash.
            if (s.find("dlg=" + dialog) != std::string::npos) {
                last = s;
            }
        }
        return last;
    }
    bool earlyMedia()
    {
        bool talking = false;
        bool colour = false;
        // The query takes no call id, so it tells about the phone as a whole. The talking flag is
        // fetched because the call demands it and is then dropped.
        talkLogic_GetTalkAndColorRingbackStatus(talking, colour);
        return colour;
    }
};

// ---------------------------------------------------------------- connecting screen

TEST_F(ConnectingTest, TheConnectingScreenShowsTheCallAndItsState)
{
    ASSERT_NE(nullptr, callingOut(51));
    const std::string record = lastRecord("CDlgConnectUI");
    EXPECT_NE(std::string::npos, record.find("state=6")) << record;
    EXPECT_NE(std::string::npos, record.find("callId=51, remote=2002, name=, transfer=0, tls=0, sessionState=6"))
        << record;
    // The ringback screen is the same dialog in state 7.
    ringback(51, 0);
    EXPECT_EQ(ROUTINE_RINGBACK, routineOf(51));
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("sessionState=7")) << lastRecord("CDlgConnectUI");
    // No new call may start from a call that is not answered yet.
    EXPECT_FALSE(manager().ProcessBeforeCallOut("2003", line(0)));
}

TEST_F(ConnectingTest, ACallPlacedThroughTheCallOutRoad)
{
    // The delay must not be 0 here. With 0 a busy call ends at once, and the finished screen
    // checked at the end would not appear.
    configParser_SetConfigInt("BusytoneDelay", 3);
    // The id is chosen by the call-out, unlike in callingOut(), so each later check is built from
    // the returned value; -1 means that no call was made.
    const int callId = callOut("2002", 0);
    ASSERT_NE(-1, callId);
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(callId));
    EXPECT_NE(std::string::npos,
              lastRecord("CDlgConnectUI").find("callId=" + std::to_string(callId) + ", remote=2002"))
        << lastRecord("CDlgConnectUI");
    clearSeen();
    ConnectingTest::ringback(callId, 0);
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingback, 1)));
    const VOICE_PARAM early = media(12000);
    ConnectingTest::ringback(callId, 1, &early);
    EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(callId, 1)));
    clearSeen();
    post(PHONE_MSG_CALL_FAIL, static_cast<QEL_WPARAM>(callId), 486, std::string("Busy Here"));
    // Event 15 goes with busy: the failure table further down expects it for 486 and expects it to
    // be absent for 404.
    EXPECT_THAT(actionUrlEvents(), Contains(15));
    // Early media was running, so the failure has to stop it: lParam 0 is the stop that matches
    // the start with 1.
    EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(callId, 0)));
    EXPECT_EQ(ROUTINE_FINISHED, routineOf(callId));
    EXPECT_NE(std::string::npos, lastRecord("CDlgFinishedUI").find("text=Busy Here")) << lastRecord("CDlgFinishedUI");
}

// ---------------------------------------------------------------- ringback and early media

TEST_F(ConnectingTest, LocalRingbackGivesWayToEarlyMediaThatGoesOnIntoTheTalk)
{
    callingOut(51);
    clearSeen();
    ringback(51, 0);
    EXPECT_EQ(ROUTINE_RINGBACK, routineOf(51));
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingback, 1)));
    EXPECT_FALSE(earlyMedia());

    // The far end's media replaces the tone.
    clearSeen();
    const VOICE_PARAM early = media(12000);
    ringback(51, 1, &early);
    // A tone is stopped with code 0 and lParam 0, whichever tone was playing. The stop and the
    // start of the media are separate messages, so both are checked.
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(0, 0)));
    EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(51, 1)));
    EXPECT_TRUE(earlyMedia());

    // Answered with the same media: nothing restarts.
    clearSeen();
    answered(51, early);
    EXPECT_EQ(ROUTINE_TALKING, routineOf(51));
    // The answer carries the same block as the early media, so the stream that is already running
    // is kept: neither a start nor a reset may be sent, as either would interrupt the sound.
    EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
    EXPECT_THAT(voice(kVoiceReset), IsEmpty());
    EXPECT_THAT(actionUrlEvents(), Contains(16));
    EXPECT_THAT(sleeps, Contains(100u));
    // The flag covers media before the answer only. It drops here although the stream itself runs
    // on into the talk.
    EXPECT_FALSE(earlyMedia());
}

TEST_F(ConnectingTest, EarlyMediaOnTheFirstRingbackAndAnAnswerWithOtherMedia)
{
    struct Case {
        const char* name;
        int answerPort;  // media of the answer
        size_t resets;   // media restarts on the answer
    };
    // The early media uses port 12000. An answer with 12000 leaves it running; one with 14000
    // differs in the local and the remote port (14002) and costs one reset.
    const Case cases[] = {{"same media", 12000, 0}, {"other media", 14000, 1}};
    int callId = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round takes a fresh id, here 61 and 62, so a check can't be met by something left
        // from the round before.
        ++callId;
        callingOut(callId);
        clearSeen();
        const VOICE_PARAM early = media(12000);
        ringback(callId, 1, &early);
        EXPECT_EQ(ROUTINE_RINGBACK, routineOf(callId));
        EXPECT_THAT(voice(kVoiceTone), IsEmpty());
        EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(callId, 1)));
        clearSeen();
        answered(callId, media(c.answerPort));
        EXPECT_EQ(ROUTINE_TALKING, routineOf(callId));
        // Even changed media is not started a second time: the running stream is moved to the new
        // ports by the reset message alone.
        EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
        EXPECT_EQ(c.resets, voice(kVoiceReset).size());
        endAllCalls();
    }
}

TEST_F(ConnectingTest, RingbackAfterEarlyMediaFollowsTheSwitches)
{
    struct Case {
        const char* key;
        int value;
        int secondKind;      // the ringback notice after the early media
        bool mediaStops;     // the early media stops and the local tone plays
    };
    // Each switch is tied to one kind of second notice. BeChangeSec183to180 decides about a
    // repeated notice with media (kind 1), Deal180After183 about a plain one (kind 0). With the
    // switch at 0 the early media plays on untouched.
    const Case cases[] = {
        {"BeChangeSec183to180", 1, 1, true},
        {"BeChangeSec183to180", 0, 1, false},
        {"Deal180After183", 1, 0, true},
        {"Deal180After183", 0, 0, false},
    };
    int callId = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        configParser_SetConfigInt(c.key, c.value);
        ++callId;
        callingOut(callId);
        const VOICE_PARAM early = media(12000);
        ringback(callId, 1, &early);
        clearSeen();
        // The media block is sent along with kind 0 as well, so it is the kind and the switch that
        // decide, not a missing block.
        ringback(callId, c.secondKind, &early);
        EXPECT_EQ(ROUTINE_RINGBACK, routineOf(callId));
        if (c.mediaStops) {
            EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(callId, 0)));
            EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingback, 1)));
            EXPECT_FALSE(earlyMedia());
        } else {
            EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
            EXPECT_THAT(voice(kVoiceTone), IsEmpty());
            EXPECT_THAT(voice(kVoiceReset), IsEmpty());
            EXPECT_TRUE(earlyMedia());
        }
        // The switch is put back to 0 so that the next row tests its own key alone. Without this
        // the rows for Deal180After183 would depend on what the earlier rows left behind.
        configParser_SetConfigInt(c.key, 0);
        endAllCalls();
    }
}

TEST_F(ConnectingTest, TheAlternativeRingbackToneAndAShortMediaBlock)
{
    callingOut(51);
    clearSeen();
    ringback(51, 2);
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingbackAlt, 1)));
    endAllCalls();

    // A media block shorter than its layout is not used: the local tone plays.
    callingOut(52);
    clearSeen();
    const VOICE_PARAM early = media(12000);
    // The test relies on VOICE_PARAM being larger than 600 bytes. Should the layout ever shrink to
    // that size or less, this block would count as complete and the size here must go down with
    // it.
    ringback(52, 1, &early, 600);
    EXPECT_EQ(ROUTINE_RINGBACK, routineOf(52));
    EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingback, 1)));
    EXPECT_FALSE(earlyMedia());
}

TEST_F(ConnectingTest, ARepeatedRingbackWithoutACompleteMediaBlockKeepsTheLocalTone)
{
    struct Case {
        const char* name;
        int firstKind;  // the ringback notice that started the local tone
        int size;       // bytes of the repeated notice's media block; 0: none
    };
    // In the test above a cut block on the first notice starts the local tone. Here a tone is
    // already playing, so a notice without usable media must change nothing; the third row shows
    // that the alternative tone is not swapped for the normal one either.
    const Case cases[] = {
        {"no block", 0, 0},
        {"short block", 0, 600},
        {"short block after the alternative tone", 2, 600},
    };
    int callId = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++callId;
        callingOut(callId);
        ringback(callId, c.firstKind);
        ASSERT_EQ(ROUTINE_RINGBACK, routineOf(callId));
        clearSeen();
        const VOICE_PARAM early = media(12000);
        // Size 0 is turned into a null block. The other rows pass a real block and claim just its
        // first 600 bytes.
        ringback(callId, 1, c.size > 0 ? &early : nullptr, c.size);
        // The local tone is neither stopped nor replaced by media.
        EXPECT_THAT(voice(kVoiceTone), IsEmpty());
        EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
        EXPECT_FALSE(earlyMedia());
        // A complete block afterwards still brings the far end's media.
        clearSeen();
        ringback(callId, 1, &early);
        EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(0, 0)));
        EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(callId, 1)));
        EXPECT_TRUE(earlyMedia());
        endAllCalls();
    }
}

TEST_F(ConnectingTest, EarlyMediaPreview)
{
    // Encrypted early media (both SRTP options) is not started here.
    callingOut(51);
    clearSeen();
    VOICE_PARAM encrypted = media(12000);
    std::strcpy(encrypted.szAudioSrtpEncOption, "AES_CM_128_HMAC_SHA1_80 inline:key1");
    std::strcpy(encrypted.szAudioSrtpDecOption, "AES_CM_128_HMAC_SHA1_80 inline:key2");
    // A preview without a block is reported as not handled. The posts that follow can't show this,
    // so the return value is asked for directly.
    EXPECT_FALSE(handled(PHONE_MSG_CALL_ESTABLISHED_PREVIEW, 51, 0));
    preview(51, encrypted);
    EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
    // Nor is media from a block shorter than its layout.
    preview(51, media(12000), 600);
    EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(51));
    // A preview that starts no media must not touch the screen either; the call stays in the
    // connecting routine.
    EXPECT_THAT(updates(), IsEmpty());

    // One SRTP option alone does not stop it; the ringback that follows the
    // preview plays with the configured tone strategy.
    configParser_SetConfigInt("ToneStrategy", 3);
    VOICE_PARAM plain = media(12000);
    std::strcpy(plain.szAudioSrtpEncOption, "AES_CM_128_HMAC_SHA1_80 inline:key1");
    // Just the sending side has an SRTP option here, and the media starts. The rule needs both
    // options to be filled before it holds the media back.
    preview(51, plain);
    EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(51, 1)));
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(51));
    clearSeen();
    ringback(51, 0);
    // The strategy travels as lParam of the tone message, next to the tone code. The local tone
    // plays here although the preview had started media, since the notice has kind 0.
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingback, 3)));
    endAllCalls();

    // A strategy out of 1 to 3 counts as 1.
    configParser_SetConfigInt("ToneStrategy", 7);
    callingOut(52);
    preview(52, media(12000));
    clearSeen();
    ringback(52, 0);
    EXPECT_THAT(voice(kVoiceTone), ElementsAre(std::make_pair(kEngineRingback, 1)));
}

// ---------------------------------------------------------------- answer

TEST_F(ConnectingTest, TheAnswerStartsTheTalk)
{
    CSingleSession* session = callingOut(51);
    clearSeen();
    // The answer comes without any ringback before it, so the connecting routine has to start the
    // media itself, with one start for call 51.
    answered(51, media(12000));
    EXPECT_EQ(ROUTINE_TALKING, routineOf(51));
    EXPECT_EQ(session, sessions().GetFocusedSession());
    EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(51, 1)));
    EXPECT_THAT(actionUrlEvents(), Contains(16));
    EXPECT_NE(std::string::npos, lastRecord("CDlgTalkingUI").find("callId=51")) << lastRecord("CDlgTalkingUI");
    endAllCalls();

    // Held by the user before the answer: held at once, no media started.
    callingOut(52);
    // The flag is set on the call record before the answer arrives. The answer then has to ask the
    // SIP client for the hold (lParam 1) in place of starting the media, or the user would hear a
    // call that he has put on hold.
    info(52)->m_bHold = true;
    clearSeen();
    answered(52, media(12000));
    EXPECT_EQ(ROUTINE_TALKING, routineOf(52));
    EXPECT_THAT(sip(kSipHold), ElementsAre("52 1"));
    EXPECT_THAT(voice(kVoiceTalk), IsEmpty());
    endAllCalls();

    // Held by the far end before the answer.
    callingOut(53);
    clearSeen();
    // lParam 0 means the far end does not hold, and the call stays where it is. With 1 the call
    // enters the talk without any established message, already marked as held.
    post(PHONE_MSG_CALL_REMOTE_HOLD, 53, 0);
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(53));
    post(PHONE_MSG_CALL_REMOTE_HOLD, 53, 1);
    EXPECT_EQ(ROUTINE_TALKING, routineOf(53));
    EXPECT_TRUE(info(53)->m_bHeld);
    EXPECT_NE(std::string::npos, lastRecord("CDlgTalkingUI").find("held=1")) << lastRecord("CDlgTalkingUI");
}

TEST_F(ConnectingTest, AnAnsweredCallTakesTheFocusFromARingingOne)
{
    CSingleSession* outgoing = callingOut(51);
    ringback(51, 0);
    ASSERT_EQ(1, incomingCall(1, 90));
    // The focus is moved to the ringing call by hand and checked. Otherwise the outgoing call
    // might still have it, and the last check would pass without the answer having done anything.
    sessions().SetFocusSession(sessionOfCall(90));
    ASSERT_EQ(sessionOfCall(90), sessions().GetFocusedSession());
    answered(51, media(12000));
    EXPECT_EQ(outgoing, sessions().GetFocusedSession());
}

TEST_F(ConnectingTest, SwitchingToARingingCallKeepsOnlyARingingBackCall)
{
    for (bool ringingBack : {true, false}) {
        SCOPED_TRACE(ringingBack ? "ringback" : "connecting");
        CSingleSession* outgoing = callingOut(51);
        if (ringingBack) {
            ringback(51, 0);
        }
        ASSERT_EQ(1, incomingCall(1, 90));
        // The focus goes back to the outgoing call before the switch, since the action is sent to
        // this session and names the ringing one as its target.
        sessions().SetFocusSession(outgoing);
        clearSeen();
        action(outgoing->GetSessionID(), TALK_ACTION_FOCUS_SESSION, sessionIdOfCall(90));
        EXPECT_EQ(sessionOfCall(90), sessions().GetFocusedSession());
        if (ringingBack) {
            // A call that already rings back may wait: it keeps its routine and no hang-up is sent
            // for it.
            EXPECT_EQ(ROUTINE_RINGBACK, routineOf(51));
            EXPECT_THAT(sip(kSipHangUp), IsEmpty());
        } else {
            // A call that is not ringing yet cannot wait in the background.
            EXPECT_EQ(nullptr, sessionOfCall(51));
            EXPECT_THAT(sip(kSipHangUp), ElementsAre("51 0"));
        }
        endAllCalls();
    }
}

// ---------------------------------------------------------------- callee identity

TEST_F(ConnectingTest, CalleeIdentity)
{
    // Shown directly when the contact's name does not come first; quotes
    // and tabs around the name are dropped.
    configParser_SetConfigInt("ContactDisplayFirst", 0);
    int callId = 30;
    for (const char* wrapped : {"\"Carol\"", "\tCarol\t", "\t\"Carol\"\t"}) {
        SCOPED_TRACE(wrapped);
        callingOut(++callId);
        calleeId(callId, wrapped, "2010", "sip2.example.net");
        // Each round is a new call with its own id (31 to 33), because the same identity sent
        // twice to one call would be ignored.
        EXPECT_EQ("Carol", info(callId)->m_tRemoteInfo.m_strDisplayName);
        endAllCalls();
    }
    callingOut(51);
    clearSeen();
    calleeId(51, "\t\"Carol\"\t", "2010", "sip2.example.net");
    EXPECT_EQ("Carol", info(51)->m_tRemoteInfo.m_strDisplayName);
    EXPECT_EQ("2010", info(51)->m_tRemoteInfo.m_strNumber);
    // The server is replaced along with the name and the number. The call was made to
    // pbx.example.net, so an update of the number alone would be caught here.
    EXPECT_EQ("sip2.example.net", info(51)->m_tRemoteInfo.m_strServer);
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("remote=2010, name=Carol"))
        << lastRecord("CDlgConnectUI");
    // The same identity again changes nothing and refreshes nothing.
    clearSeen();
    calleeId(51, "\t\"Carol\"\t", "2010", "sip2.example.net");
    // The clock moves 1000 ms, beyond the 800 ms after which a delayed refresh would appear.
    // Checking straight away would miss it.
    platform::advanceClock(1000);
    platform::runUntilIdle();
    EXPECT_THAT(updates(), IsEmpty());
    endAllCalls();

    // Otherwise the party is replaced and the screens follow 800 ms later.
    configParser_SetConfigInt("ContactDisplayFirst", 1);
    callingOut(52);
    clearSeen();
    calleeId(52, "Dave", "2011", "pbx.example.net");
    EXPECT_EQ("2011", info(52)->m_tRemoteInfo.m_strNumber);
    // The record has the new number at once, but the screen must still be untouched. The update
    // may appear only after the clock has been moved by 800 ms.
    EXPECT_THAT(updates(), IsEmpty());
    platform::advanceClock(800);
    platform::runUntilIdle();
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("remote=2011, name=Dave"))
        << lastRecord("CDlgConnectUI");
    clearSeen();
    calleeId(52, "Dave", "2011", "pbx.example.net");
    platform::advanceClock(1000);
    platform::runUntilIdle();
    EXPECT_THAT(updates(), IsEmpty());

    // A block shorter than the identity is not read.
    const char shortBlock[40] = "Eve";
    EXPECT_FALSE(handled(PHONE_MSG_CALLEE_ID, 52, 0));
    post(PHONE_MSG_CALLEE_ID, 52, 0, shortBlock, sizeof(shortBlock));
    EXPECT_EQ("2011", info(52)->m_tRemoteInfo.m_strNumber);
}

TEST_F(ConnectingTest, TheFarEndForwardsOrReplacesTheCall)
{
    callingOut(51);
    clearSeen();
    sipua_user_info_t party;
    std::memset(&party, 0, sizeof(party));
    std::strcpy(party.display_name, "Grace");
    std::strcpy(party.user_name, "2020");
    std::strcpy(party.server, "pbx.example.net");
    post(PHONE_MSG_CALL_FORWARDED, 51, 0, &party, static_cast<int>(sizeof(party)));
    EXPECT_EQ("2020", info(51)->m_tRemoteInfo.m_strNumber);
    // ElementsAre proves that the forward raises event 39 and no other event.
    EXPECT_THAT(actionUrlEvents(), ElementsAre(39));
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("remote=2020, name=Grace"))
        << lastRecord("CDlgConnectUI");

    // Replaced by a new call: the new id and party, the media started for it.
    clearSeen();
    std::strcpy(party.display_name, "Heidi");
    std::strcpy(party.user_name, "2021");
    // wParam names the old call and lParam the new one. The session is kept and its record moves
    // from 51 to 77, so a lookup by 51 finds nothing and one by 77 finds the new party, still in
    // the connecting routine.
    post(PHONE_MSG_CALL_REPLACED, 51, 77, &party, static_cast<int>(sizeof(party)));
    EXPECT_EQ(nullptr, sessionOfCall(51));
    ASSERT_NE(nullptr, info(77));
    EXPECT_EQ("2021", info(77)->m_tRemoteInfo.m_strNumber);
    EXPECT_THAT(voice(kVoiceTalk), ElementsAre(std::make_pair(77, 1)));
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(77));
    // Messages that are not this routine's.
    for (unsigned int id : {PHONE_MSG_CALL_TRYING, PHONE_MSG_CALL_BE_TRANSFERED, PHONE_MSG_COLOR_PICTURE}) {
        EXPECT_FALSE(handled(id, 77, 0)) << std::hex << id;
    }
}

// ---------------------------------------------------------------- failures and cancel

TEST_F(ConnectingTest, BusyAndOtherFailures)
{
    struct Case {
        const char* name;
        int busytoneDelay;
        unsigned int message;
        int code;
        const char* reason;
        bool busyEvent;
        const char* shown;  // finished screen text, "" none (the call ends at once)
    };
    // The delay decides what follows a busy answer: with 3 the finished screen shows the reason,
    // with 0 the session is gone at once. The busy event is raised in both cases.
    const Case cases[] = {
        {"busy", 3, PHONE_MSG_CALL_FAIL, 486, "Busy Here", true, "text=Busy Here"},
        {"busy, no busy tone delay", 0, PHONE_MSG_CALL_FAIL, 486, "Busy Here", true, ""},
        {"not found", 3, PHONE_MSG_CALL_FAIL, 404, "Not Found", false, "text=Not Found"},
        {"far end ends first", 3, PHONE_MSG_CALL_FINISHED, 0, "Call ended", false, "text=Call ended"},
    };
    int callId = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configParser_SetConfigInt("BusytoneDelay", c.busytoneDelay);
        ++callId;
        callingOut(callId);
        // The ringback comes first so that a tone is playing which the failure has to stop.
        ringback(callId, 0);
        clearSeen();
        post(c.message, static_cast<QEL_WPARAM>(callId), c.code, std::string(c.reason));
        if (c.busyEvent) {
            // The assert protects the access to the first element below. The busy event must also
            // come before any other event of the failure.
            ASSERT_FALSE(actionUrlEvents().empty());
            EXPECT_EQ(15, actionUrlEvents()[0]);
        } else {
            EXPECT_THAT(actionUrlEvents(), Not(Contains(15)));
        }
        if (*c.shown != '\0') {
            EXPECT_EQ(ROUTINE_FINISHED, routineOf(callId));
            EXPECT_NE(std::string::npos, lastRecord("CDlgFinishedUI").find(c.shown)) << lastRecord("CDlgFinishedUI");
        } else {
            EXPECT_EQ(nullptr, sessionOfCall(callId));
        }
        // The ringback tone stopped.
        EXPECT_THAT(voice(kVoiceTone), Contains(std::make_pair(0, 0)));
        endAllCalls();
    }
}

TEST_F(ConnectingTest, TheUserCancelsTheCall)
{
    configParser_SetConfigInt("CallCompletionSwitch", 1);
    for (bool ringing : {false, true}) {
        SCOPED_TRACE(ringing ? "ringback" : "connecting");
        const int callId = ringing ? 52 : 51;
        callingOut(callId);
        // The subscription is tied to this call's id, so the cancel has to end it together with
        // the call. clearSeen() follows it, so the request found below belongs to the cancel and
        // not to the subscribing.
        ASSERT_TRUE(CallCompletion_Subscibe(0, callId, "", "2002", "pbx.example.net"));
        if (ringing) {
            ringback(callId, 0);
        }
        clearSeen();
        action(sessionIdOfCall(callId), TALK_ACTION_CANCEL);
        EXPECT_EQ(nullptr, sessionOfCall(callId));
        EXPECT_EQ(0, sessions().GetSessionListSize(false));
        EXPECT_THAT(actionUrlEvents(), Contains(14));
        EXPECT_THAT(platform::journal::entriesStartingWith("CallCompletion_UnsubscribeByCallId"),
                    ElementsAre("CallCompletion_UnsubscribeByCallId(" + std::to_string(callId) + ")"));
        // The subscription ended at the SIP client: its call id, lParam 0.
        std::vector<std::string> completion;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            // sip() is not used here because it would add the message's data to the text; only the
            // call id and lParam matter.
            if (m.id == 0x4001a) {
                completion.push_back(std::to_string(static_cast<int>(m.wParam)) + " " + std::to_string(m.lParam));
            }
        }
        EXPECT_THAT(completion, ElementsAre(std::to_string(callId) + " 0"));
        EXPECT_THAT(sip(kSipHangUp), ElementsAre(std::to_string(callId) + " 0"));
        endAllCalls();
    }
}

TEST_F(ConnectingTest, HangingUpEndsTheCallOrCompletesTheTransfer)
{
    struct Case {
        const char* name;
        bool consultation;
        int onhookTransfer;
        bool transfers;
    };
    // A transfer on hang-up needs both a sponsor session and the switch. The first row has the
    // switch on but no sponsor, the second a sponsor but the switch off, and in both the key
    // simply ends call 51.
    const Case cases[] = {
        {"plain call", false, 1, false},
        {"consultation, switch off", true, 0, false},
        {"consultation, switch on", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configParser_SetConfigInt("OnhookAttendTranSwitch", c.onhookTransfer);
        CSingleSession* held = nullptr;
        if (c.consultation) {
            ASSERT_EQ(1, incomingCall(0, 40));
            answer(40);
            // An incoming call reaches the talk in steps: answer, let the clock and the queue run,
            // then post the established message. The assert below makes sure that there is a
            // talking call to hold.
            platform::advanceClock(500);
            platform::runUntilIdle();
            answered(40, media(11000));
            ASSERT_EQ(ROUTINE_TALKING, routineOf(40));
            talkLogic_HoldSession(40);
            held = sessionOfCall(40);
        }
        CSingleSession* consultation = callingOut(51);
        if (held != nullptr) {
            // This link turns a plain outgoing call into a consultation for the held call. It is
            // set before the ringback, since the ringback screen already shows it.
            consultation->SetSponsorSession(ST_TRANSFER, held);
        }
        ringback(51, 0);
        if (c.consultation) {
            // With a sponsor the screen reports state 9 and transfer=1, where a plain call that
            // rings back reports 7.
            EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("transfer=1, tls=0, sessionState=9"))
                << lastRecord("CDlgConnectUI");
        }
        clearSeen();
        // Hands-free is set to off in the test's voice manager before the key is pressed, so that
        // the key counts as hanging up whatever the rounds before left behind.
        voicetest::vm().SetHandfreeStatus(false);
        action(consultation->GetSessionID(), TALK_ACTION_KEYPRESS, PHONE_KEY_HANDFREE);
        if (c.transfers) {
            ASSERT_EQ(1u, sip(kSipTransfer).size());
            // rfind with position 0 is a test for "starts with". The transfer has to be asked for
            // on the held call 40, not on the consultation call 51.
            EXPECT_EQ(0u, sip(kSipTransfer)[0].rfind("40 ", 0)) << sip(kSipTransfer)[0];
        } else {
            EXPECT_THAT(sip(kSipTransfer), IsEmpty());
            EXPECT_THAT(sip(kSipHangUp), ElementsAre("51 0"));
            EXPECT_EQ(nullptr, sessionOfCall(51));
        }
        endAllCalls();
    }
}

TEST_F(ConnectingTest, TheTransferKeyDuringRingbackCompletesAConsultationTransfer)
{
    ASSERT_EQ(1, incomingCall(0, 40));
    answer(40);
    platform::advanceClock(500);
    platform::runUntilIdle();
    answered(40, media(11000));
    talkLogic_HoldSession(40);
    CSingleSession* consultation = callingOut(51);
    ringback(51, 0);
    // Without a sponsor the key is not the routine's.
    DataUI2Logic tran;
    tran.eAction = TALK_ACTION_TRAN;
    bool refresh = true;
    // The session is called directly because action() doesn't give back whether the event was
    // handled. The sponsor is set after this check, so the same key on the same session shows both
    // outcomes.
    EXPECT_FALSE(consultation->OnActionEvent(&tran, refresh));
    consultation->SetSponsorSession(ST_TRANSFER, sessionOfCall(40));
    clearSeen();
    action(consultation->GetSessionID(), TALK_ACTION_TRAN);
    ASSERT_EQ(1u, sip(kSipTransfer).size());
    EXPECT_EQ(0u, sip(kSipTransfer)[0].rfind("40 ", 0)) << sip(kSipTransfer)[0];
}

// A line key for each of lines 0 and 1.
class ConnectingKeyTest : public ConnectingTest {
protected:
    void SetUp() override
    {
        ConnectingTest::SetUp();
        CDssKeyManager::ReleaseInstance();
        root.write("/config/data/linekey.xml",
                   "<dsskey>\n<item type=\"15\"><itemdata line=\"0\" /></item>\n"
                   "<item type=\"15\"><itemdata line=\"1\" /></item>\n</dsskey>\n");
        GetDsskeyManagerInstance()->Init();
        clearSeen();
    }
    void TearDown() override
    {
        // The calls go first, while the keys they are bound to still exist. The manager is
        // released afterwards so that the next test doesn't inherit these keys.
        ConnectingTest::TearDown();
        CDssKeyManager::ReleaseInstance();
    }
    bool press(CSingleSession* session)
    {
        // The cast gives null both when no key is bound to the session and when the bound key is
        // of another type. ADD_FAILURE reports this, as an ASSERT macro can't be used in a
        // function that returns a value.
        CDssKeyLine* key = dynamic_cast<CDssKeyLine*>(CDsskeyBindManager::GetInstance().GetDsskeyBySession(session, true));
        if (key == nullptr) {
            ADD_FAILURE() << "no line key bound";
            return false;
        }
        const bool result = key->OnKeyPress();
        // What the key press queued is worked off before the return, so callers can check the
        // outcome at once.
        platform::runUntilIdle();
        return result;
    }
};

TEST_F(ConnectingKeyTest, TheCallsLineKeyEndsItOrBringsItToTheFront)
{
    // Not focused: the key brings the call to the front.
    CSingleSession* outgoing = callingOut(51);
    ringback(51, 0);
    ASSERT_EQ(1, incomingCall(1, 90));
    sessions().SetFocusSession(sessionOfCall(90));
    clearSeen();
    EXPECT_TRUE(press(outgoing));
    EXPECT_EQ(outgoing, sessions().GetFocusedSession());
    EXPECT_EQ(ROUTINE_RINGBACK, routineOf(51));
    EXPECT_THAT(sip(kSipHangUp), IsEmpty());
    // Focused: the key ends it.
    clearSeen();
    // This press ends the session, so the pointer must not be used after it; the checks below go
    // by call id.
    EXPECT_TRUE(press(outgoing));
    EXPECT_EQ(nullptr, sessionOfCall(51));
    EXPECT_THAT(sip(kSipHangUp), ElementsAre("51 0"));
}

// ---------------------------------------------------------------- DTMF

TEST_F(ConnectingTest, DigitsGoAsDTMFOnlyOverEarlyMedia)
{
    callingOut(51);
    ringback(51, 0);
    clearSeen();
    // Only the local tone is playing, so there is no media to carry the digit. It is dropped:
    // nothing goes to the voice engine or the SIP client, and the screen stays as it is.
    action(sessionIdOfCall(51), TALK_ACTION_KEYPRESS, '5');
    EXPECT_THAT(voice(kVoiceDTMF), IsEmpty());
    EXPECT_THAT(sip(kSipDTMF), IsEmpty());
    EXPECT_THAT(updates(), IsEmpty());

    const VOICE_PARAM early = media(12000);
    // A second notice with a complete block replaces the tone with early media. From here on the
    // same key press has to reach the voice engine, once for each digit and under the call's id.
    ringback(51, 1, &early);
    clearSeen();
    action(sessionIdOfCall(51), TALK_ACTION_KEYPRESS, '5');
    action(sessionIdOfCall(51), TALK_ACTION_KEYPRESS, '#');
    ASSERT_EQ(2u, voice(kVoiceDTMF).size());
    EXPECT_EQ(51, voice(kVoiceDTMF)[0].first);
    EXPECT_EQ(51, voice(kVoiceDTMF)[1].first);
    EXPECT_THAT(updates(), IsEmpty());
}

// ---------------------------------------------------------------- shared line

class SharedLineTest : public ConnectingTest {
protected:
    // The shared-line manager on the lines, as start-up starts it.
    void SetUp() override
    {
        ConnectingTest::SetUp();
        sca_testing::Reset();
        // The manager is started after the base set-up and on a fresh reset, so it begins with no
        // appearance state. A test that needs some feeds it before it makes the call.
        bsSCA_Init();
    }
    // A call on line 0 as a shared line of the kind, entering the shared-line
    // connecting routine as the call-out does.
    CSingleSession* sharedLineCall(int callId, int kind, const char* number = "2002")
    {
        // The kind has to be in the configuration before the routine is entered, because the
        // routine chooses its way by it: kind 1 looks for a free appearance, kind 2 goes by the
        // shared-line number.
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), kind);
        CSingleSession* session = new CSingleSession();
        if (!sessions().AddSession(session, nullptr)) {
            return nullptr;
        }
        // This record is gone when the helper returns, yet the later seize answer still needs the
        // number, the name and the BLF index. The routine therefore has to keep its own copy and
        // not the pointer.
        BLAConnect_Param param;
        param.strNumber = number;
        param.strName = "Frank";
        param.tCallOutParam.m_iBLFIndex = 3;
        // The call record starts with an empty number, so the number that a test sees on the
        // screen or in the call record came from the parameter record.
        session->EnterRoutine(ROUTINE_BLA_CONNECT, newCall(callId, "", 0), &param, true);
        sessions().SetFocusSession(session);
        manager().UpdateWnd();
        platform::runUntilIdle();
        return session;
    }
    // wParam is 0 and not a call id, so the answer has to find its way to the call that is waiting
    // for a seize. lParam 1 grants the line and 0 refuses it.
    void seizeAnswer(int lParam) { post(PHONE_MSG_BLA_SEIZE_LINE, 0, lParam); }
};

TEST_F(SharedLineTest, AllAppearancesBusy)
{
    // No status text yet: no appearance is known to be free.
    sharedLineCall(51, 1);
    EXPECT_EQ(ROUTINE_BLA_CONNECT, routineOf(51));
    EXPECT_THAT(platform::journal::entriesStartingWith("bsSCA_GetFirstFreeIndex"),
                ElementsAre("bsSCA_GetFirstFreeIndex(0)"));
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("remote=2002, name=Frank"))
        << lastRecord("CDlgConnectUI");
    // A seize answer now is nobody's.
    EXPECT_FALSE(handled(PHONE_MSG_BLA_SEIZE_LINE, 0, 1));
    clearSeen();
    // The failure is not reported while the routine is being entered; it comes once the clock
    // moves. That is why the call was still in the shared-line routine above and reaches the
    // finished screen only now.
    platform::advanceClock(1);
    platform::runUntilIdle();
    EXPECT_EQ(ROUTINE_FINISHED, routineOf(51));
    EXPECT_NE(std::string::npos, lastRecord("CDlgFinishedUI").find("text=Share line unavailable"))
        << lastRecord("CDlgFinishedUI");
    EXPECT_THAT(sip(kSipSeize), IsEmpty());
    EXPECT_THAT(sip(kSipInvite), IsEmpty());
}

TEST_F(SharedLineTest, ARefusedSeize)
{
    scatest::feed(0, scatest::statusText({{1, "active"}}));  // appearance 2 is the first free one
    sharedLineCall(51, 1);
    EXPECT_EQ(ROUTINE_BLA_CONNECT, routineOf(51));
    // lParam 1 seizes and 0 releases. Appearance 1 is active, so the request names 2, and the call
    // record keeps the same index for the release.
    EXPECT_THAT(sip(kSipSeize), ElementsAre("51 1 appearance-index=2\\0"));
    EXPECT_EQ(2, info(51)->m_iBLAIndex);
    // Progress of the call before the seize is answered is not this
    // routine's.
    EXPECT_FALSE(handled(PHONE_MSG_CALL_RINGBACK, 51, 0));
    EXPECT_EQ(ROUTINE_BLA_CONNECT, routineOf(51));
    clearSeen();
    seizeAnswer(0);
    EXPECT_EQ(ROUTINE_FINISHED, routineOf(51));
    EXPECT_NE(std::string::npos, lastRecord("CDlgFinishedUI").find("text=Share line unavailable"))
        << lastRecord("CDlgFinishedUI");
    EXPECT_THAT(sip(kSipInvite), IsEmpty());
    // Leaving the call releases the appearance.
    clearSeen();
    // The refusal itself ended in the finished screen. The release with lParam 0 is looked for
    // after the sessions have been left and the clock has moved on.
    sessions().ExitAllSession(nullptr);
    platform::advanceClock(2);
    platform::runUntilIdle();
    EXPECT_THAT(sip(kSipSeize), ElementsAre("51 0 appearance-index=2\\0"));
}

TEST_F(SharedLineTest, AGrantedSeizeSendsTheCallWithItsOptions)
{
    scatest::feed(0, scatest::statusText({{1, "active"}}));  // appearance 2 is the first free one
    sharedLineCall(51, 1);
    ASSERT_THAT(sip(kSipSeize), ElementsAre("51 1 appearance-index=2\\0"));
    EXPECT_THAT(sip(kSipInvite), IsEmpty());
    clearSeen();
    seizeAnswer(1);
    // The list is copied so that the reference taken into it stays valid for the checks that
    // follow. The assert on exactly one invite also guarantees that find_if doesn't return the
    // end.
    const std::vector<platform::RecordedMessage> sent = sipClient(0);
    ASSERT_EQ(1u, sip(kSipInvite).size());
    const platform::RecordedMessage& invite =
        *std::find_if(sent.begin(), sent.end(), [](const platform::RecordedMessage& m) { return m.id == kSipInvite; });
    // The id is read from the invite because the call-out gives the call a new one; 51 was only
    // the id during the seize.
    const int callId = static_cast<int>(invite.wParam);
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(callId));
    // The appearance and the stored BLF index name the call.
    EXPECT_EQ(0x10 + 0x20, static_cast<int>(invite.lParam) & 0xf0);
    const std::string uri(invite.data.begin(), invite.data.end());
    EXPECT_NE(std::string::npos, uri.find("2002@")) << uri;
    // The 2 is the appearance that was seized, and the 3 is the BLF index that sharedLineCall()
    // put into the parameter record.
    EXPECT_NE(std::string::npos, uri.find(";appearance-index=2;BLF-Index=3")) << uri;
    EXPECT_EQ('\0', uri.back());
    EXPECT_EQ("Frank", info(callId)->m_tRemoteInfo.m_strDisplayName);
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("sessionState=6")) << lastRecord("CDlgConnectUI");
    // A second answer is nobody's: no second call.
    EXPECT_FALSE(handled(PHONE_MSG_BLA_SEIZE_LINE, 0, 1));
    EXPECT_EQ(1u, sip(kSipInvite).size());
}

TEST_F(SharedLineTest, APasswordNumberIsShownMaskedWhileTheSeizeIsPending)
{
    // With prefix 77 and length 4, the four digits after the prefix are hidden: 7754321 becomes
    // 77, four stars and the last 1.
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "77");
    configParser_SetConfigInt("PSWDialLength", 4);
    scatest::feed(0, scatest::statusText({{1, "active"}}));  // appearance 2 is the first free one
    // The capture has to exist before the call is made, so that it covers the entry into the
    // routine, the seize and the invite. The log is checked at the very end for that reason.
    platform::LogCapture log;
    sharedLineCall(51, 1, "7754321");
    EXPECT_EQ("77****1", info(51)->m_tRemoteInfo.m_strNumber);
    EXPECT_NE(std::string::npos, lastRecord("CDlgConnectUI").find("remote=77****1, name=Frank"))
        << lastRecord("CDlgConnectUI");
    for (const std::string& e : platform::journal::entries()) {
        EXPECT_EQ(std::string::npos, e.find("7754321")) << e;
    }
    // The call itself goes to the real number.
    seizeAnswer(1);
    ASSERT_EQ(1u, sip(kSipInvite).size());
    EXPECT_NE(std::string::npos, sip(kSipInvite)[0].find("sip:7754321@")) << sip(kSipInvite)[0];
    EXPECT_FALSE(log.contains("7754321"));
}

TEST_F(SharedLineTest, ARefusedCallOutReleasesTheSeize)
{
    // The call-out itself refuses a number the line blocks.
    root.write("/config/data/DialBlock.xml",
               "<dialblock><data rule=\"2002\"/></dialblock>");
    // The rules are read from the file on this call, so the file has to be written first.
    CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_ALL);
    scatest::feed(0, scatest::statusText({{1, "active"}}));  // appearance 2 is the first free one
    // The session pointer is kept because the call loses the id 51 during the call-out and could
    // not be found by it afterwards.
    CSingleSession* session = sharedLineCall(51, 1);
    clearSeen();
    seizeAnswer(1);
    EXPECT_THAT(sip(kSipInvite), IsEmpty());
    // The call-out gave the call its id before it refused it.
    const int callId = session->GetCallInfo()->m_iCallID;
    // The line was seized under 51 but is released under the new id. What ties the release to the
    // seize is the appearance index 2.
    EXPECT_THAT(sip(kSipSeize), ElementsAre(std::to_string(callId) + " 0 appearance-index=2\\0"));
    EXPECT_EQ(ROUTINE_FINISHED, routineOf(callId));
    EXPECT_NE(std::string::npos, lastRecord("CDlgFinishedUI").find("text=Forbidden Number"))
        << lastRecord("CDlgFinishedUI");
}

TEST_F(SharedLineTest, LineNumberLinesSeizeOnce)
{
    // A line-number line seizes with the empty text, and only when it has a
    // shared-line number.
    struct Case {
        const char* number;
        std::vector<std::string> seize;
        std::vector<std::string> release;
    };
    // With the number 3000 the seize carries a lone terminator, shown as "51 1 \0", and leaving
    // the call sends the same with 0. With an empty number nothing was seized, so nothing may be
    // released either.
    const Case cases[] = {{"3000", {"51 1 \\0"}, {"51 0 \\0"}}, {"", {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountBLANumber", 0).c_str(), c.number);
        sharedLineCall(51, 2);
        EXPECT_EQ(ROUTINE_BLA_CONNECT, routineOf(51));
        // Such a line has no appearances to choose from, so the search for a free one must not be
        // started.
        EXPECT_THAT(platform::journal::entriesStartingWith("bsSCA_GetFirstFreeIndex"), IsEmpty());
        EXPECT_EQ(c.seize, sip(kSipSeize));
        clearSeen();
        sessions().ExitAllSession(nullptr);
        platform::advanceClock(2);
        platform::runUntilIdle();
        EXPECT_EQ(c.release, sip(kSipSeize));
        clearSeen();
    }
}

TEST_F(SharedLineTest, ASeizeAnswerWithoutASeizingCall)
{
    // No session at all, then a call that does not seize: nothing is sent,
    // nothing handled.
    EXPECT_FALSE(handled(PHONE_MSG_BLA_SEIZE_LINE, 0, 1));
    // This call is in the ordinary connecting routine. It must ignore a seize answer whether
    // wParam carries its own id, 40, or 0 as in seizeAnswer().
    callingOut(40);
    clearSeen();
    EXPECT_FALSE(handled(PHONE_MSG_BLA_SEIZE_LINE, 40, 1));
    seizeAnswer(0);
    EXPECT_EQ(ROUTINE_CONNECTING, routineOf(40));
    EXPECT_TRUE(sipClient(0).empty());
    EXPECT_THAT(updates(), IsEmpty());
    // A shared-line routine created without its record does nothing.
    CSingleSession* bare = new CSingleSession();
    ASSERT_TRUE(sessions().AddSession(bare, nullptr));
    // The null pointer stands where sharedLineCall() passes its parameter record. Without a number
    // to call, the routine must not seize, invite or finish; it stays where it is, even when a
    // granting answer arrives.
    bare->EnterRoutine(ROUTINE_BLA_CONNECT, newCall(41, "2002", 0), nullptr, true);
    EXPECT_FALSE(handled(PHONE_MSG_BLA_SEIZE_LINE, 0, 1));
    EXPECT_EQ(ROUTINE_BLA_CONNECT, routineOf(41));
    EXPECT_TRUE(sipClient(0).empty());
}

}  // namespace
