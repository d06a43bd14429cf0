// Sessions, routines and call information through their own interfaces:
// deferred deletion, the factory and name tables, session ids, the order of a
// routine change, DTMF, media start and stop, the end-of-call decision, mute,
// and the call information's remote party, pictures and action URLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Directory/directory_api.h"
#include "local_contacts.h"
#include "platform/doorphone.h"
#include "platform/log_capture.h"
#include "qel/msgqueue.h"
#include "talk_fixture.h"
#include "ui/talkui.h"

using talktest::CTestRoutine;
using talktest::events;
using voicetest::Msg;
using voicetest::Msgs;

namespace {

// Message ids the tests look for among those the voice engine received. VPM_TALK and VPM_HOLD are
// matched together with the call id and a flag: 1 starts or holds, and VPM_TALK with 0 stops.
enum {
    VPM_TALK = 0x70001,
    VPM_HOLD = 0x70003,
    VPM_REMOTE_DTMF = 0x70005,
    VPM_LOCAL_DTMF = 0x70006,
    VPM_NETWORK = 0x70016,
};

// Drops the parameters and keeps the order, for tests that care which messages went out but not
// what they carried.
std::vector<unsigned int> ids(const Msgs& msgs)
{
    std::vector<unsigned int> out;
    for (const Msg& m : msgs) {
        out.push_back(m.id);
    }
    return out;
}

// Filters the engine's messages down to the five ids above, in order of arrival. The tests compare
// the result for exact equality, so any other engine message would break them if it came through.
// Tests that reuse a session clear the engine first, or earlier messages would be counted again.
Msgs engineCalls()
{
    Msgs out;
    for (const Msg& m : voicetest::engine()) {
        if (m.id == VPM_TALK || m.id == VPM_HOLD || m.id == VPM_REMOTE_DTMF || m.id == VPM_LOCAL_DTMF ||
            m.id == VPM_NETWORK) {
            out.push_back(m);
        }
    }
    return out;
}

class SessionRoutineTest : public talktest::TalkTest {};

// ---------------------------------------------------------------- deferred deletion

// An object whose destructor queues another one: that one waits for the
// next pass.
struct Chained : CBaseDeleteLater {
    // The log is held by reference, so the vector has to outlive the object, including a deletion
    // that only happens on a later timer expiry.
    Chained(std::vector<std::string>& log, const char* name, CBaseDeleteLater* next)
        : m_log(log), m_name(name), m_next(next)
    {
    }
    // Runs inside a deletion pass. The name is logged before the next object is queued, so the log
    // shows the order of the destructors.
    ~Chained() override
    {
        m_log.push_back(m_name);
        if (m_next != nullptr) {
            m_next->deleteLater();
        }
    }
    std::vector<std::string>& m_log;
    const char* m_name;
    // Null ends the chain. The object is handed to the deletion queue and not deleted directly, so
    // it must be on the heap and must not be deleted by anyone else.
    CBaseDeleteLater* m_next;
};

TEST_F(SessionRoutineTest, RoutineReplacedInsideItsOwnHandlerLivesUntilTheDeletionTimer)
{
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(5));
    // From here on, entering the ringback state creates a recording test routine, which the
    // handler below relies on.
    useTestRoutine(ROUTINE_RINGBACK);
    // Kept for comparing addresses. After the deletion pass it points to a deleted object and must
    // not be read.
    CBaseRoutine* before = session->GetRoutine();
    bool stillThere = false;
    // The handler runs while the session is still inside OnSIPMsg of the routine it replaces.
    // Deleting that routine at once would leave the rest of the handler working on freed memory,
    // which is why the deletion is deferred. The locals are captured by reference, so they have to
    // live as long as the hook can be called.
    CTestRoutine::s_onSIP = [&](CTestRoutine* self) {
        session->EnterRoutine(ROUTINE_RINGBACK, self->GetCallInfo(), nullptr, false);
        // The replaced routine is queued, not deleted: its members still read.
        stillThere = self->GetRoutineState() == ROUTINE_CONNECTING && self->GetCallInfo() != nullptr;
        self->Delete();  // queued a second time: kept once
    };
    platform::LogCapture log;
    // The second value is the call id and matches newCall(5).
    QEL_MsgQueueHelper::msgObject msg(0xa0005, 5, 0);
    bool refresh = true;
    session->OnSIPMsg(msg, refresh);
    EXPECT_TRUE(stillThere);
    EXPECT_NE(before, session->GetRoutine());
    EXPECT_TRUE(log.contains("[deleteLater:Error] target already exist!!!\n"));
    // Two requests for one object leave one entry; a second entry would mean deleting the same
    // routine twice. The 4 in the event checked next is the state of the old routine,
    // ROUTINE_CONNECTING.
    EXPECT_EQ(1u, CDeleteManager::Pending().size());
    EXPECT_EQ(0, std::count(events().begin(), events().end(), "delete 4"));

    platform::advanceClock(1);
    EXPECT_EQ(1, std::count(events().begin(), events().end(), "delete 4"));
    EXPECT_TRUE(CDeleteManager::Pending().empty());
}

TEST_F(SessionRoutineTest, DeletionPassTakesTheQueueOverFirst)
{
    std::vector<std::string> log;
    Chained* second = new Chained(log, "second", nullptr);
    Chained* first = new Chained(log, "first", second);
    first->deleteLater();
    // An expiry with another timer's id is refused and must not run a pass. If it did, "first"
    // would go here and "second" in the call below, and the log would already hold both names.
    EXPECT_FALSE(CDeleteManager::OnTimer(CDeleteManager::TimerId() + 1));
    EXPECT_TRUE(CDeleteManager::OnTimer(CDeleteManager::TimerId()));
    EXPECT_EQ(std::vector<std::string>({"first"}), log);
    // Queued by the first destructor: deleted by the next expiry.
    platform::advanceClock(1);
    EXPECT_EQ(std::vector<std::string>({"first", "second"}), log);
}

// ---------------------------------------------------------------- tables

TEST_F(SessionRoutineTest, StateNamesDialogsAndFactory)
{
    // The state is a plain int so that the rows can also hold values outside the table, such as 17
    // and -1.
    struct Row {
        int state;
        const char* name;
        const char* dialog;
    };
    // Name and dialog are looked up separately: state 18 has a dialog but no name, while 0 and 9
    // have a name but no dialog. An unknown state gives an empty string and not null, so callers
    // can use the result as text.
    const Row rows[] = {
        {0, "Unknown", ""},           {1, "Predial", "CDlgDialingUI"},  {2, "Dialing", "CDlgDialingUI"},
        {3, "PreTran", "CDlgDialingUI"}, {4, "Connecting", "CDlgConnectUI"}, {5, "Ringback", "CDlgConnectUI"},
        {6, "Ringing", "CDlgRingingUI"}, {7, "Talking", "CDlgTalkingUI"}, {8, "Finished", "CDlgFinishedUI"},
        {9, "Connect-Conf", ""},      {10, "NetworkConf", "CDlgConnectUI"}, {11, "ATSConf", "CDlgTalkingUI"},
        {12, "BLAConnect", "CDlgConnectUI"}, {13, "AutoRedial", "CDlgFinishedUI"}, {14, "Recall", "CDlgRingingUI"},
        {15, "RetrievePark", "CDlgDialingUI"}, {16, "ParkNotify", "CDlgParkNotifyUI"},
        {17, "", ""},                 {18, "", "CDlgDialingUI"},        {-1, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_STREQ(row.name, GetRoutineName(static_cast<ROUTINE_STATE>(row.state)));
        EXPECT_STREQ(row.dialog, GetDlgNameByRoutineState(static_cast<ROUTINE_STATE>(row.state)));
    }
    // No class for 0, 9 and outside the table, not even when one is offered.
    for (int state : {0, 9, 17, -1}) {
        // A creator is offered for the state and must not be kept: the look-up that follows still
        // finds no class.
        EXPECT_EQ(nullptr, SetRoutineCreator(static_cast<ROUTINE_STATE>(state), &talktest::CreateTestRoutine<ROUTINE_CONNECTING>));
        EXPECT_EQ(nullptr, GetRoutineByState(static_cast<ROUTINE_STATE>(state)));
    }
    useTestRoutine(ROUTINE_PARK_NOTIFY);
    // The factory makes a new object and the caller owns it, hence the delete at the end of the
    // test.
    CBaseRoutine* routine = GetRoutineByState(ROUTINE_PARK_NOTIFY);
    ASSERT_NE(nullptr, routine);
    EXPECT_EQ(ROUTINE_PARK_NOTIFY, routine->GetRoutineState());
    delete routine;
}

TEST_F(SessionRoutineTest, StateWithoutAClassLeavesTheSessionWithoutRoutine)
{
    // A null creator takes the class away from a state that normally has one, so the routine
    // change below has nothing to create.
    SetRoutineCreator(ROUTINE_TALKING, nullptr);
    CSingleSession* session = new CSingleSession();
    CSessionManager::GetInstance().AddSession(session, nullptr);
    CCallInfo* info = newCall(3);
    // A failed change leaves the call information with the caller. A session that has taken a
    // routine hands it on, so deleting it is right only after false.
    EXPECT_FALSE(session->EnterRoutine(ROUTINE_TALKING, info, nullptr, false));
    EXPECT_EQ(nullptr, session->GetRoutine());
    EXPECT_EQ(0, session->GetSessionState());
    bool refresh = true;
    // A timer can reach a session that has no routine; it has to report the timer as not handled
    // and not use the null routine.
    EXPECT_FALSE(session->OnTimer(1, refresh));
    delete info;  // no routine took it
}

TEST_F(SessionRoutineTest, RoutineKindsFollowTheClassTree)
{
    // The three objects are of one C++ class and differ in the state given to them, and that state
    // stands for the kind. A recall counts as ringing too, and a network conference as a talk
    // although its dialog is the connect dialog.
    CTestRoutine recall(ROUTINE_RECALL);
    CTestRoutine netConf(ROUTINE_NETCONF);
    CTestRoutine predial(ROUTINE_PREDIAL);
    EXPECT_TRUE(IsRoutineOf<CRingingRoutine>(&recall));
    EXPECT_TRUE(IsRoutineOf<CRecallRoutine>(&recall));
    EXPECT_TRUE(IsRoutineOf<CTalkRoutine>(&netConf));
    EXPECT_FALSE(IsRoutineOf<CConnectingRoutine>(&netConf));
    EXPECT_TRUE(IsRoutineOf<CDialRoutine>(&predial));
    EXPECT_FALSE(IsRoutineOf<CPreTranRoutine>(&predial));
    EXPECT_FALSE(IsRoutineOf<CTalkRoutine>(nullptr));
}

// ---------------------------------------------------------------- sessions

TEST_F(SessionRoutineTest, SessionIdsWrapAfter300SkipLiveIdsAndRestartWhenEmpty)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    CSingleSession* first = new CSingleSession();
    manager.AddSession(first, nullptr);
    EXPECT_EQ(1, first->GetSessionID());
    // Walk the counter to 299: the next ids are 300, then 0, then 2 (1 is
    // still in use).
    for (int i = 2; i < 300; ++i) {
        CBaseSession::MyGetSessionID();
    }
    CSingleSession* s300 = new CSingleSession();
    CSingleSession* s0 = new CSingleSession();
    manager.AddSession(s300, nullptr);
    manager.AddSession(s0, nullptr);
    // The counter stands at 0 after s0, so the next id would be 1. The first session still has it,
    // and the draw goes on to 2.
    CSingleSession* s2 = new CSingleSession();
    manager.AddSession(s2, nullptr);
    EXPECT_EQ(300, s300->GetSessionID());
    EXPECT_EQ(0, s0->GetSessionID());
    EXPECT_EQ(2, s2->GetSessionID());
    EXPECT_EQ(nullptr, first->GetAnotherSession());  // four sessions

    // All four have to go, because the restart depends on the list being empty.
    for (CSingleSession* s : {first, s300, s0, s2}) {
        manager.DeleteSession(s, true);
    }
    CSingleSession* again = new CSingleSession();
    manager.AddSession(again, nullptr);
    // The last id drawn was 2, so merely counting on would give 3; a 1 shows that the counter was
    // set back.
    EXPECT_EQ(1, again->GetSessionID());
}

TEST_F(SessionRoutineTest, RoutineChangeEndsTheOldFirstAndReplaysTheFocusOnlyAfterTheFirst)
{
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(7), true);
    // An event gives the step and the routine state, then any parameter. The focus event is there
    // because the session was created with the focus, and it follows the creation.
    EXPECT_EQ(std::vector<std::string>({"new 4", "create 4", "focus 4 1"}), events());
    EXPECT_EQ("CDlgConnectUI", session->GetDlgName());
    EXPECT_EQ(104, session->GetSessionState());

    events().clear();
    platform::LogCapture log;
    useTestRoutine(ROUTINE_RINGBACK);
    CCallInfo* info = session->GetCallInfo();
    // EnterRoutine takes a writable char pointer, so a string literal cannot be passed without a
    // cast.
    static char text[] = "param";
    ASSERT_TRUE(session->EnterRoutine(ROUTINE_RINGBACK, info, text, true));
    // The old routine is ended before the new one is even constructed, so the two are never active
    // together. Its deletion is missing from this list because it waits for the timer.
    EXPECT_EQ(std::vector<std::string>({"destroy 4 1", "new 5", "create 5 param", "focus 5 1"}), events());
    // The same call information moves from the old routine to the new one and takes on the new
    // state. The old routine's end must therefore not free it.
    EXPECT_EQ(info, session->GetCallInfo());
    EXPECT_EQ(ROUTINE_RINGBACK, info->m_eRoutineState);
    EXPECT_EQ("CDlgConnectUI", session->GetDlgName());
    // The screens were not told: the name is set directly on a routine change.
    EXPECT_TRUE(platform::journal::entriesStartingWith("talkUI_ChangeUI").empty());
    EXPECT_TRUE(log.contains(" before CSingleSession EnterRoutine [Ringback]\n"));
    EXPECT_TRUE(log.contains("after CSingleSession EnterRoutine [Ringback]\n"));
    // The lamps were refreshed at once; the key re-light queued before them
    // runs on the next 1 ms expiry.
    const std::vector<std::string> journal = platform::journal::entries();
    EXPECT_NE(journal.end(), std::find(journal.begin(), journal.end(), "powerled_FlushPowerLed()"));

    // The replaced routine is deleted on this expiry, and its event comes after all those of the
    // new routine.
    platform::advanceClock(1);
    EXPECT_EQ("delete 4", events().back());
}

TEST_F(SessionRoutineTest, ChangeUITellsTheScreensOnlyWhenANameWasShown)
{
    CSingleSession session;
    // The first name is stored silently, the same name again changes nothing, and null is ignored.
    // Null must not clear the name either: the change to the conference dialog would then count as
    // a first name and the screens would not be told.
    session.ChangeUI("CDlgTalkingUI");
    session.ChangeUI("CDlgTalkingUI");
    session.ChangeUI(nullptr);
    EXPECT_TRUE(platform::journal::entriesStartingWith("talkUI_ChangeUI").empty());
    session.ChangeUI("CDlgConferenceUI");
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("talkUI_ChangeUI").size());
    EXPECT_EQ("CDlgConferenceUI", session.GetDlgName());
}

TEST_F(SessionRoutineTest, TalkDurationReadsTheScreensClock)
{
    CSingleSession session;
    EXPECT_EQ("00:00:00", session.GetTalkDuration());
    EXPECT_EQ(0, session.GetTalkDurationSec());
    platform::ui::setTalkTime(session.GetSessionID(), "01:02:03");
    // The text is read as hours, minutes and seconds: 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(3723, session.GetTalkDurationSec());
}

// A session whose URL-record handling is recorded.
class CRecordingSession : public CSingleSession {
public:
    // Writes call id, success as 0 or 1, and the text in brackets, so that an empty text still
    // shows as []. The text goes into a string unchecked and must not be null.
    bool ProcessURLRecord(int callId, bool success, const char* text) override
    {
        calls.push_back(std::to_string(callId) + " " + std::to_string(success) + " [" + text + "]");
        return true;
    }
    std::vector<std::string> calls;
};

TEST_F(SessionRoutineTest, URLRecordAnswerTakesTheFirstPhoneTextElement)
{
    CRecordingSession session;
    // The file is no well-formed document, since it has several top-level elements. The element
    // wanted is not the first one and carries a longer name around "IPPhoneText"; the search has
    // to pass over <Other/> and the title and stop before the second match.
    root.write("/tmp/XmlURLRecordFile.xml",
               "<?xml version=\"1.0\"?><Other/><VendorIPPhoneTextScreen><Title>t</Title><Text>Recording "
               "started</Text></VendorIPPhoneTextScreen><IPPhoneText><Text>second</Text></IPPhoneText>");
    // The second value is the success flag and the third the call id, here 12.
    QEL_MsgQueueHelper::msgObject ok(0, 1, 12);
    EXPECT_TRUE(session.OnURLRecrdMsg(ok));
    QEL_MsgQueueHelper::msgObject failed(0, 0, 12);
    // The file still holds a readable text at this point, yet a failed answer passes on an empty
    // one.
    EXPECT_TRUE(session.OnURLRecrdMsg(failed));
    // An unclosed element yields an empty text, while the success flag stays as the message gave
    // it. The handler is called all the same, and the window is refreshed for each of the three
    // answers.
    root.write("/tmp/XmlURLRecordFile.xml", "<IPPhoneText><Text>broken");
    EXPECT_TRUE(session.OnURLRecrdMsg(ok));
    EXPECT_EQ(std::vector<std::string>({"12 1 [Recording started]", "12 0 []", "12 1 []"}), session.calls);
    EXPECT_EQ(3u, platform::journal::entriesStartingWith("talkUI_UpdateWnd(").size());
}

TEST_F(SessionRoutineTest, MuteNeedsAnUnheldCallUnlessForcedAndSendsItsEvents)
{
    configParser_SetConfigInt("AllowMute", 1);
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(9));
    CCallInfo* info = session->GetCallInfo();
    // While the call is held, a plain request is refused without an event; the forced one goes
    // through and sends event 33.
    info->m_bHeld = true;
    EXPECT_FALSE(session->SetMute(-1, false));
    EXPECT_TRUE(platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(33").empty());
    // The -1 names no target state. Here it takes the phone from unmuted to muted, while 1 and 0
    // below ask for a definite state.
    EXPECT_TRUE(session->SetMute(-1, true));
    EXPECT_TRUE(CTalklogicManager::GetInstance().GetMuteStatus());
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(33, sip:100@").size());
    info->m_bHeld = false;
    // Asking for the state that already holds returns false, so the result tells whether something
    // changed. Unmuting then sends event 34.
    EXPECT_FALSE(session->SetMute(1, false));  // already muted
    EXPECT_TRUE(session->SetMute(0, false));
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(34, sip:100@").size());
    configParser_SetConfigInt("AllowMute", 0);
    EXPECT_FALSE(session->SetMute(1, false));
}

TEST_F(SessionRoutineTest, DeletingTheLastSessionWhileMutedUnmutes)
{
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(9));
    // The mute status belongs to the manager and not to the session, so it would outlast the last
    // call if deleting the session did not reset it.
    CTalklogicManager::GetInstance().SetMuteStatus(true);
    CSessionManager::GetInstance().DeleteSession(session, true);
    EXPECT_FALSE(CTalklogicManager::GetInstance().GetMuteStatus());
}

TEST_F(SessionRoutineTest, EndOfCallEventOnlyWhenTheCallEndsOrWasFinished)
{
    CSingleSession* connecting = newSession(ROUTINE_CONNECTING, newCall(21));
    // With false as first argument the session goes away without ending the call: no request to
    // the line and no event 17.
    connecting->ExitSession(false, true);
    EXPECT_TRUE(platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(17").empty());
    EXPECT_TRUE(sip().empty());

    CSingleSession* finished = newSession(ROUTINE_FINISHED, newCall(22));
    // A finished call has nothing left to end, so no request goes out, but its end is still
    // reported once.
    finished->ExitSession(false, true);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(17").size());
    EXPECT_TRUE(sip().empty());

    CSingleSession* ending = newSession(ROUTINE_CONNECTING, newCall(23));
    ending->ExitSession(true, true);
    // Ending the call sends request 0x40004 with its call id. The journal is not cleared between
    // the sessions, so the 2 below is the event of the finished session plus this one.
    EXPECT_EQ(Msgs({{0x40004, 23, 0}}), sip());
    EXPECT_EQ(2u, platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(17").size());
    EXPECT_TRUE(CSessionManager::GetInstance().GetSessionList().empty());
}

TEST_F(SessionRoutineTest, NoHeadsetEndNoticeForADiallingSession)
{
    CSingleSession* dialling = newSession(ROUTINE_DIALING, newCall(-1, CT_OUTGOING));
    dialling->GetCallInfo()->m_bSaveCallLog = false;
    dialling->ExitSession(false, true);
    EXPECT_TRUE(platform::journal::entriesStartingWith("Bluetooth_EndCall").empty());
}

// ---------------------------------------------------------------- DTMF

TEST_F(SessionRoutineTest, DTMFGoesThroughTheLineOrTheEngineByTypeDeviceAndHold)
{
    // One setting and what it must cause: the requests to the line with all their values, and the
    // engine's messages by id alone.
    struct Row {
        int dtmfType;
        int deviceType;
        bool held;
        Msgs sipRequests;
        std::vector<unsigned int> engine;
    };
    // With device type 0 the DTMF type decides: 0 uses the engine, 2 the line, 3 both. Holding the
    // call turns the engine's remote tone into a local one. With device type 1 or 2 the digit goes
    // through the line, even for type 0 and even when held.
    const Row rows[] = {
        {0, 0, false, {}, {VPM_REMOTE_DTMF}},
        {2, 0, false, {{0x40005, 31, 5}}, {}},
        {3, 0, false, {{0x40005, 31, 5}}, {VPM_REMOTE_DTMF}},
        {0, 0, true, {}, {VPM_LOCAL_DTMF}},
        {0, 1, false, {{0x40005, 31, 5}}, {}},
        {0, 2, true, {{0x40005, 31, 5}}, {}},
    };
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(31));
    CBaseRoutine* routine = session->GetRoutine();
    CCallInfo* info = session->GetCallInfo();
    // The initial -1 means no media, and then nothing is sent, as the end of this test shows. It
    // has to be set before the rows run.
    info->m_eAVType = 0;
    // The rows share one session, so each has to set all three inputs and clear what was seen, or
    // it would inherit from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.dtmfType) + "/" + std::to_string(row.deviceType) + "/" +
                     std::to_string(row.held));
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountDTMFType", 0).c_str(), row.dtmfType);
        info->m_iRemoteDeviceType = row.deviceType;
        info->m_bHeld = row.held;
        clearSeen();
        routine->SendDTMF('5', false);
        EXPECT_EQ(row.sipRequests, sip());
        EXPECT_EQ(row.engine, ids(engineCalls()));
    }
    // No media yet: nothing.
    info->m_eAVType = -1;
    clearSeen();
    routine->SendDTMF('5', false);
    EXPECT_TRUE(sip().empty());
    EXPECT_TRUE(engineCalls().empty());
}

TEST_F(SessionRoutineTest, DTMFStringSkipsOtherCharactersAndLogsThemMasked)
{
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(32));
    session->GetCallInfo()->m_eAVType = 0;
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountDTMFType", 0).c_str(), 2);
    platform::LogCapture log;
    session->GetRoutine()->SendDTMF(std::string("1a#"), false);
    // The '1' is sent as 1 and the '#' as 11; the 'a' is skipped without stopping the rest. There
    // are two pauses for three characters, so a skipped character costs none.
    EXPECT_EQ(Msgs({{0x40005, 32, 1}, {0x40005, 32, 11}}), sip());
    EXPECT_EQ(std::vector<unsigned int>({10, 10}), sleeps);
    // Digits typed in a call may be a PIN, so the log gets asterisks and the string itself must
    // not appear.
    EXPECT_TRUE(log.contains("CTalkRoutine::SendPreDTMF strPreDTMF Error(***)\n"));
    EXPECT_FALSE(log.contains("1a#"));

    // The pause depends on the way the digit goes: 10 after each one through the line, 200 with
    // the engine's type.
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountDTMFType", 0).c_str(), 0);
    clearSeen();
    session->GetRoutine()->SendDTMF(std::string("*9"), false);
    EXPECT_EQ(std::vector<unsigned int>({200, 200}), sleeps);
}

// ---------------------------------------------------------------- media

VOICE_PARAM media(int audioPort, int videoPort)
{
    VOICE_PARAM p;
    // Zeroing the block first makes two calls with equal ports give the same bytes, padding
    // included. Fields that are not set stay 0, and a video port of 0 stands for audio only.
    std::memset(&p, 0, sizeof(p));
    std::strcpy(p.szLocalIP, "10.0.0.2");
    p.iAudioLocalPort = audioPort;
    p.iVideoLocalPort = videoPort;
    std::strcpy(p.szAudioEncName, "PCMU");
    return p;
}

TEST_F(SessionRoutineTest, MediaStartsResetsHoldsAndStops)
{
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(41));
    CBaseRoutine* routine = session->GetRoutine();
    CCallInfo* info = session->GetCallInfo();
    const VOICE_PARAM audio = media(11780, 0);

    // A block shorter than the media parameters starts nothing.
    QEL_MsgQueueHelper::msgObject shortMsg(0xa0006, 41, 0);
    // The block is cut to 100 bytes. Reading it as full parameters would run past its end, so the
    // length has to be checked before anything starts.
    shortMsg.SetExtraData(&audio, 100);
    routine->StartTalkBySIPMsgParam(shortMsg, info);
    EXPECT_TRUE(engineCalls().empty());
    EXPECT_FALSE(info->m_bTalkStarted);

    QEL_MsgQueueHelper::msgObject msg(0xa0006, 41, 0);
    msg.SetExtraData(&audio, sizeof(audio));
    routine->StartTalkBySIPMsgParam(msg, info);
    EXPECT_EQ(Msgs({{VPM_TALK, 41, 1}}), engineCalls());
    EXPECT_TRUE(info->m_bTalkStarted);
    EXPECT_EQ(0, info->m_eAVType);
    // The talk's own message carries the media parameters (the session
    // exists, so the volume of its channel follows it).
    const std::vector<platform::RecordedMessage> raw = voicetest::engineRaw();
    // Searches from the back, so the most recent talk message is the one examined.
    const auto talk = std::find_if(raw.rbegin(), raw.rend(),
                                   [](const platform::RecordedMessage& m) { return m.id == VPM_TALK; });
    ASSERT_NE(talk, raw.rend());
    // The size is written as a number and not as sizeof, so a change in the size of the block that
    // is sent shows up here.
    EXPECT_EQ(1124u, talk->data.size());

    // Running already, outside a conference: the parameters are reset.
    voicetest::clearEngine();
    // The added video port turns the media type from 0 to 1. The talk is already running, so the
    // new parameters reach the engine as a single VPM_NETWORK and the talk is not started again.
    info->m_tVoiceParam = media(11780, 11790);
    routine->StartTalk(info);
    EXPECT_EQ(std::vector<unsigned int>({VPM_NETWORK}), ids(engineCalls()));
    EXPECT_EQ(1, info->m_eAVType);

    // The only session, asked to keep the media held: held, not stopped.
    voicetest::clearEngine();
    // The second argument asks for holding instead of stopping. The talk still counts as started
    // afterwards, which is what lets the next request really stop it.
    routine->StopTalk(info, true, false);
    EXPECT_EQ(Msgs({{VPM_HOLD, 41, 1}}), engineCalls());
    EXPECT_TRUE(info->m_bVoiceHeld);
    EXPECT_TRUE(info->m_bTalkStarted);
    // Already held: a second request stops it.
    voicetest::clearEngine();
    // Stopping clears both flags. If the held flag stayed up, a later talk on this call
    // information would begin as held.
    routine->StopTalk(info, true, false);
    EXPECT_EQ(Msgs({{VPM_TALK, 41, 0}}), engineCalls());
    EXPECT_FALSE(info->m_bTalkStarted);
    EXPECT_FALSE(info->m_bVoiceHeld);
    // Not started: nothing.
    voicetest::clearEngine();
    routine->StopTalk(info, false, false);
    EXPECT_TRUE(engineCalls().empty());
}

TEST_F(SessionRoutineTest, EqualEarlyMediaTwiceStartsTheTalkOnce)
{
    CSingleSession* session = newSession(ROUTINE_RINGBACK, newCall(42, CT_OUTGOING));
    const VOICE_PARAM audio = media(11780, 0);
    QEL_MsgQueueHelper::msgObject msg(0xa0004, 42, 1);
    msg.SetExtraData(&audio, sizeof(audio));
    session->GetRoutine()->ProcessRingbackSIPMsg(msg);
    // The repeated message carries the same bytes. Neither a second start nor a parameter reset
    // may follow, since engineCalls would list VPM_NETWORK as well.
    session->GetRoutine()->ProcessRingbackSIPMsg(msg);
    EXPECT_EQ(Msgs({{VPM_TALK, 42, 1}}), engineCalls());
    EXPECT_TRUE(session->GetCallInfo()->m_bColorRingback);
}

// ---------------------------------------------------------------- end of a call

TEST_F(SessionRoutineTest, EndOfCallDecisionByBusyToneSettings)
{
    struct Row {
        int busytoneDelay;
        int force;
        bool busyTone;
        bool finished;  // else the session ended at once
    };
    // The finished screen comes when the delay is above 0, or when the tone is forced and the call
    // ended with a busy tone. The force setting alone or the busy tone alone is not enough, and
    // the session then ends at once.
    const Row rows[] = {
        {0, 0, false, false}, {0, 0, true, false}, {0, 1, true, true}, {0, 1, false, false}, {3, 0, false, true},
    };
    int callId = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.busytoneDelay) + "/" + std::to_string(row.force) + "/" +
                     std::to_string(row.busyTone));
        configParser_SetConfigInt("BusytoneDelay", row.busytoneDelay);
        configParser_SetConfigInt("ForceToPlayBusytone", row.force);
        useTestRoutine(ROUTINE_FINISHED);
        // A fresh call id for each row (51 to 55) ties the end request checked below to its own
        // row.
        CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(++callId));
        static char text[] = "Busy";
        // Has to come after the session is created: the index 2 used below counts from the end of
        // the old routine (0), the new routine (1) and its creation with the text (2).
        events().clear();
        session->GetRoutine()->ProcessAfterCallFinished(text, true, row.busyTone, true);
        CSessionManager& manager = CSessionManager::GetInstance();
        if (row.finished) {
            ASSERT_EQ(1u, manager.GetSessionList().size());
            EXPECT_EQ(ROUTINE_FINISHED, session->GetRoutine()->GetRoutineState());
            EXPECT_EQ("create 8 Busy", events()[2]);
            // The finished session would otherwise stay in the list and spoil the list checks of
            // the next row.
            manager.DeleteSession(session, true);
        } else {
            EXPECT_TRUE(manager.GetSessionList().empty());
            EXPECT_EQ(Msgs({{0x40004, callId, 0}}), sip());
        }
        clearSeen();
    }
}

TEST_F(SessionRoutineTest, SharedLineUnusableEndsOnItsTimerWithTheFinishedText)
{
    useTestRoutine(ROUTINE_FINISHED);
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(60, CT_OUTGOING));
    session->GetRoutine()->SetInvalidBLATimer();
    events().clear();
    platform::advanceClock(1);
    // The routine is fetched from the session again, because the one that set the timer has been
    // replaced during the expiry.
    ASSERT_NE(nullptr, session->GetRoutine());
    EXPECT_EQ(ROUTINE_FINISHED, session->GetRoutine()->GetRoutineState());
    EXPECT_NE(events().end(), std::find(events().begin(), events().end(), "create 8 Share line unavailable"));
}

// ---------------------------------------------------------------- call information

TEST_F(SessionRoutineTest, CallInformationStartsWithItsInitialValues)
{
    CCallInfo info;
    // The -1 stands for "not known yet" in the call id, the media type and the account; 0 is a
    // usable value for these.
    EXPECT_EQ(-1, info.m_iCallID);
    EXPECT_EQ(-1, info.m_eAVType);
    EXPECT_EQ(-1, info.GetAccountID());
    EXPECT_EQ(0, info.GetBLAType());
    EXPECT_EQ(0, info.GetConfType());
    EXPECT_TRUE(info.m_bSaveCallLog);
    EXPECT_TRUE(info.m_bNeedSeize);
    EXPECT_TRUE(info.m_bVideoOn);
    EXPECT_EQ(2, info.m_eStopPage);
    EXPECT_EQ(-1, info.m_iRecordKey);
    EXPECT_EQ(QEL_BaseHelper::chRect(0, 70, 480, 430), info.m_rcRemoteVideo);
    EXPECT_EQ(QEL_BaseHelper::chRect(608, 58, 800, 202), info.m_rcLocalVideo);
    // The rectangles hold left, top, right and bottom, while the engine wants width and height in
    // places 2 and 3. The remote picture gives 430 - 70 = 360 for the height, the local one 800 -
    // 608 = 192 for the width.
    info.SetVideoPositionToVPMParam();
    EXPECT_EQ(480, info.m_tVoiceParam.aVideoRemoteRect[2]);
    EXPECT_EQ(360, info.m_tVoiceParam.aVideoRemoteRect[3]);
    EXPECT_EQ(192, info.m_tVoiceParam.aVideoLocalRect[2]);
    info.SetCallDuration(12);
    // A duration of 0 does not overwrite one already stored, so a late empty report cannot wipe
    // the 12.
    info.SetCallDuration(0);
    EXPECT_EQ(12, info.m_iDuration);
    info.SendActionURL(16, nullptr);  // no line
    EXPECT_TRUE(platform::journal::entriesStartingWith("ActionUR_SendUrlAndData").empty());
    EXPECT_FALSE(info.SetRemoteInfo(nullptr, false));
}

sipua_user_info_t user(const char* display, const char* number, const char* server)
{
    // The record is zeroed because strncpy writes no terminator when the text fills the field. The
    // texts passed in these tests are short enough to stay terminated.
    sipua_user_info_t u;
    std::memset(&u, 0, sizeof(u));
    std::strncpy(u.display_name, display, sizeof(u.display_name));
    std::strncpy(u.user_name, number, sizeof(u.user_name));
    std::strncpy(u.server, server, sizeof(u.server));
    return u;
}

TEST_F(SessionRoutineTest, RemotePartyIsTrimmedBoundedAndLooksUpTheContact)
{
    CCallInfo info;
    info.m_pSipAccount = line;
    info.m_eCallType = CT_OUTGOING;
    // The quotes and the trailing tab belong to the raw display name and are removed before it is
    // stored.
    sipua_user_info_t u = user("\"Alice\"\t", "300", "pbx.example.net");
    EXPECT_TRUE(info.SetRemoteInfo(&u, true));
    EXPECT_EQ("Alice", info.m_tRemoteInfo.m_strDisplayName);
    EXPECT_EQ("300", info.m_tRemoteInfo.m_strNumber);
    info.SetOriginalRemoteInfo();

    // The same record again changes nothing (the stored name was trimmed, so
    // a trimmed record is the same party).
    sipua_user_info_t same = user("Alice", "300", "pbx.example.net");
    EXPECT_FALSE(info.SetRemoteInfo(&same, true));

    // Unterminated fields are read within their 100 bytes.
    sipua_user_info_t full;
    // Fills every field without a terminator. Reading must stop at the field's end: 100 bytes give
    // 99 characters, with one place left for the terminator.
    std::memset(&full, 'x', sizeof(full));
    // A hidden number belongs to the party it was set for, so it must be emptied when another
    // party takes its place.
    info.m_strHidedSipNum = "secret";
    EXPECT_TRUE(info.SetRemoteInfo(&full, true));
    EXPECT_EQ(std::string(99, 'x'), info.m_tRemoteInfo.m_strNumber);
    EXPECT_EQ("", info.m_strHidedSipNum);
    // The original party is recorded once. This second request comes after the change to the 'x'
    // record, and "300" still stands.
    info.SetOriginalRemoteInfo();
    EXPECT_EQ("300", info.m_tOrgRemoteInfo.m_strNumber);

    // An incoming call takes the contact's name even with "ContactDisplayFirst" 0.
    configParser_SetConfigInt("ContactDisplayFirst", 0);
    ASSERT_TRUE(phonetest::AddLocalContact("400", "Carol Contact"));
    CCallInfo in;
    in.m_eCallType = CT_INCOMING;
    sipua_user_info_t caller = user("Carol SIP", "400", "pbx");
    in.SetRemoteInfo(&caller, true);
    EXPECT_EQ("Carol Contact", in.m_tRemoteInfo.m_strDisplayName);
    // The same caller record on an outgoing call keeps the name from SIP, because the setting is 0
    // and the exception for incoming calls does not apply.
    CCallInfo out;
    out.m_eCallType = CT_OUTGOING;
    out.SetRemoteInfo(&caller, true);
    EXPECT_EQ("Carol SIP", out.m_tRemoteInfo.m_strDisplayName);
    // The contacts are shared by all tests in the process, so "400" would otherwise still be found
    // later.
    phonetest::ReleaseLocalContacts();
}

TEST_F(SessionRoutineTest, ActionURLCarriesTheCallFields)
{
    CSingleSession* session = newSession(ROUTINE_CONNECTING, newCall(70, CT_OUTGOING));
    platform::ui::setTalkTime(session->GetSessionID(), "00:01:05");
    // The phone turned busy with the call (event 37); only event 13 is looked at.
    platform::journal::clear();
    session->GetCallInfo()->SendActionURL(13, session);
    // The last fields are the call id 70, the duration 65 from 00:01:05, the direction and the
    // remote number.
    EXPECT_EQ(std::vector<std::string>({"ActionUR_SendUrlAndData(13, sip:100@sip.example.net, 100, sip.example.net, "
                                        "sip:100@sip.example.net, 100, sip:200@sip.example.net, Bob, 70, 65, out, "
                                        "200)"}),
              platform::journal::entriesStartingWith("ActionUR_SendUrlAndData"));
}

TEST_F(SessionRoutineTest, OnlyTheTalkLogicsOwnPictureFilesAreRemoved)
{
    root.write("/tmp/SIPPic1.png", "png");
    root.write("/tmp/SIPPic2.png", "png");
    root.write("/config/x/y", "keep");
    root.write("/config/contact/me.png", "keep");
    // The link has a name like the talk logic's own pictures but leads to a contact's picture. The
    // name alone would let it pass for removal.
    ASSERT_EQ(0, symlink(root.file("/config/contact/me.png").c_str(), root.file("/tmp/SIPPic3.png").c_str()));
    struct Row {
        std::string photo;
        std::string file;
        bool removed;
    };
    const Row rows[] = {
        {"/tmp/SIPPic1.png", "/tmp/SIPPic1.png", true},
        {root.file("/tmp/SIPPic2.png"), "/tmp/SIPPic2.png", true},
        {"/config/x/tmp/SIPPic/../y", "/config/x/y", false},
        {"/tmp/SIPPic3.png", "/config/contact/me.png", false},
        {"/config/contact/me.png", "/config/contact/me.png", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.photo);
        CCallInfo* info = new CCallInfo();
        info->m_strRemotePhoto = row.photo;
        // The removal happens in the destructor, so the object has to be deleted before the file
        // is checked.
        delete info;
        EXPECT_EQ(!row.removed, root.exists(row.file));
    }
    struct stat st;
    // lstat looks at the link itself; stat would follow it and succeed or fail by the contact's
    // picture instead.
    EXPECT_EQ(0, lstat(root.file("/tmp/SIPPic3.png").c_str(), &st));  // the link itself stays too
}

TEST_F(SessionRoutineTest, DoorPhoneEntryGivesNameOptionsAndMediaDirections)
{
    DoorPhoneEntry entry;
    entry.strName = "Front door";
    entry.bOption = true;
    entry.bAudio = true;
    entry.bVideo = false;
    entry.strPicture = "/phone/resource/door.png";
    // The entry is found by the remote number, and 200 is the number newCall gives its remote
    // party.
    platform::doorphone::setEntry("200", entry);
    CCallInfo* info = newCall(80);
    EXPECT_TRUE(info->SetVideoPhoneContact());
    EXPECT_EQ(2, info->m_iRemoteDeviceType);
    EXPECT_EQ("Front door", info->m_tRemoteInfo.m_strDisplayName);
    EXPECT_EQ("/phone/resource/door.png", info->m_strRemotePhoto);
    EXPECT_TRUE(info->m_bDoorPhoneOption);
    EXPECT_FALSE(info->m_bVideoOn);
    info->SetVPMParam();
    // The allowed audio direction gives mode 0, the video that is switched off gives mode 2.
    EXPECT_EQ(0, info->m_tVoiceParam.iAudioSendRecvMode);
    EXPECT_EQ(2, info->m_tVoiceParam.iVideoSendRecvMode);
    delete info;
    // The page has the same number as the entry, so the refusal comes from its call type and not
    // from a failed look-up.
    CCallInfo page;
    page.m_eCallType = CT_MULTICAST;
    page.m_tRemoteInfo.m_strNumber = "200";
    EXPECT_FALSE(page.SetVideoPhoneContact());
    // The entries outlast the test. Left in place, this one would turn the calls of later tests to
    // 200 into door phone calls.
    platform::doorphone::clear();
}

}  // namespace
