// The session list: the party limit, the screen records, the focus, the end
// of sessions in order, the key re-light and the finished screen.
#include <gmock/gmock.h>

#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "call_flow.h"
#include "platform/log_capture.h"

namespace callflow {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SessionManagerTest : public CallFlowTest {
protected:
    void SetUp() override
    {
        CallFlowTest::SetUp();
        configParser_SetConfigInt("BusytoneDelay", 60);
    }

    // Whether the voice engine was asked to play a tone (0x70007 with a tone).
    bool toneStarted()
    {
        for (const auto& m : voiceEngine()) {
            if (m.id == 0x70007 && m.wParam != 0) {
                return true;
            }
        }
        return false;
    }
    bool toneStopped()
    {
        for (const auto& m : voiceEngine()) {
            if (m.id == 0x70007 && m.wParam == 0) {
                return true;
            }
        }
        return false;
    }

    // Index of the first journal entry that starts with prefix, -1 when none.
    static int at(const std::vector<std::string>& journal, const std::string& prefix)
    {
        for (size_t i = 0; i < journal.size(); ++i) {
            if (journal[i].compare(0, prefix.size(), prefix) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(SessionManagerTest, PartyLimitAndScreenRecords)
{
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(nullptr, addFinished("00:00:01", 0, 0, false)) << i;
    }
    EXPECT_TRUE(sessions().IsMaxSessionNum());
    platform::LogCapture log;
    EXPECT_EQ(nullptr, addFinished("00:00:01", 0, 0, false));
    EXPECT_TRUE(log.contains("[TALK] Current Sessionlist is more than MAX_SESSION_NUM!"));
    EXPECT_EQ(6, sessions().GetSessionListSize(false));
    // A hidden session does not count.
    sessions().GetSessionList().back()->SetHide(true);
    EXPECT_FALSE(sessions().IsMaxSessionNum());
    sessions().ExitAllSession(nullptr);

    for (int i = 0; i < 3; ++i) {
        addFinished("00:00:01", 0, 0, false);
    }
    std::list<DataLogic2UI>* data = sessions().GetSessionData(1, -1);
    ASSERT_EQ(2u, data->size());
    EXPECT_EQ(2, data->front().iSessionID);
    EXPECT_EQ(3, data->back().iSessionID);
    EXPECT_EQ("CDlgFinishedUI", data->front().strDlgName);
    EXPECT_EQ(SESSION_FINISHED, data->front().iSessionState);
    ASSERT_NE(nullptr, data->front().pData);
    EXPECT_THAT(*sessions().GetSessionData(3, 1), IsEmpty());
    EXPECT_THAT(*sessions().GetSessionData(-1, 1), IsEmpty());
    EXPECT_EQ(1u, sessions().GetSessionData(2, 5)->size());
}

// The session of a call id as the list gives it: the first session in list
// order that has no host and whose own look-up finds the call.
CBaseSession* firstHolder(CSessionManager& manager, int callId)
{
    for (CBaseSession* session : manager.GetSessionList()) {
        if (session->GetHostSession() == nullptr && session->GetSessionByCallID(callId) != nullptr) {
            return session;
        }
    }
    return nullptr;
}

// The manager walks its sessions by call id in an order of its own and reads
// single sessions without the virtual call: it answers as the list does,
// whatever the list went through.
TEST_F(SessionManagerTest, TheSessionOfACallIsTheFirstHolderInListOrder)
{
    const std::vector<int> ids = {0, 7, 8, 9, 10, 11, 12, 20, 21, 99};
    const auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int id : ids) {
            EXPECT_EQ(firstHolder(sessions(), id), sessions().GetSessionByCallID(id)) << id;
        }
    };
    ASSERT_NE(nullptr, answeredCall(0, 10));
    ASSERT_NE(nullptr, answeredCall(0, 11));
    same("two calls");
    // A conference hosts its parties: the conference is their session.
    ASSERT_TRUE(sessions().EstablishLocalConf(sessionOfCall(10)));
    same("a conference");
    CSingleSession* a = addFinished("00:00:01", 0, 7, false);
    CSingleSession* b = addFinished("00:00:01", 0, 8, false);
    CSingleSession* twin = addFinished("00:00:01", 0, 7, false);  // a second holder of 7
    ASSERT_NE(nullptr, twin);
    same("calls and finished screens");
    // A session without a routine yet, placed behind the first holder of 7;
    // then it holds 7 as well.
    CSingleSession* middle = new CSingleSession();
    ASSERT_TRUE(sessions().AddSession(middle, a));
    same("a session without a routine in the middle");
    CCallInfo* info = new CCallInfo();
    info->m_iCallID = 7;
    middle->EnterRoutine(ROUTINE_FINISHED, info, const_cast<char*>("00:00:01"), false);
    same("three holders of 7");
    // Call ids change in place, and sessions go.
    a->GetCallInfo()->m_iCallID = 9;
    twin->GetCallInfo()->m_iCallID = 8;
    same("call ids changed");
    EXPECT_EQ(middle, sessions().GetSessionByCallID(7));
    sessions().DeleteSession(b, false);
    sessions().DeleteSession(middle, false);
    same("sessions deleted");
    sessions().ExitAllSession(nullptr);
    platform::advanceClock(2);
    same("everything ended");
}

TEST_F(SessionManagerTest, EndOfTheOnlyCallInOrder)
{
    configParser_SetConfigInt("BusytoneDelay", 5);
    CSingleSession* s = addFinished("00:01:05", 0, 77);
    ASSERT_NE(nullptr, s);
    const int id = s->GetSessionID();
    EXPECT_EQ(1, id);
    const DataCallFinished* data = static_cast<const DataCallFinished*>(s->GetDataToUI());
    EXPECT_FALSE(data->bReasonText);
    EXPECT_EQ(65, s->GetCallInfo()->m_iDuration);
    clearSeen();

    platform::advanceClock(4999);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    const std::vector<std::string> journal = platform::journal::entries();
    const int destroyed = at(journal, "talkUI_DestroyUI(1)");
    const int browser = at(journal, "xmlbrowser_HideXmlBrowser(false)");
    const int idleUrl = at(journal, "ActionUR_SendUrl(36)");
    const int refresh = at(journal, "talkUI_UpdateWnd(");
    ASSERT_GE(destroyed, 0);
    EXPECT_LT(destroyed, browser);
    EXPECT_LT(browser, idleUrl);
    EXPECT_LT(idleUrl, refresh);
    EXPECT_EQ("talkUI_UpdateWnd(id=-1, dlg=, state=0, reason=0)", journal[static_cast<size_t>(refresh)]);
    EXPECT_THAT(platform::journal::entriesStartingWith("ActionUR_SendUrl("), ElementsAre("ActionUR_SendUrl(36)"));
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());

    // The next session starts again at 1.
    EXPECT_EQ(1, addFinished("Busy")->GetSessionID());
}

TEST_F(SessionManagerTest, FocusReturnsToTheSessionFocusedBefore)
{
    CSingleSession* a = addFinished("00:00:01");
    CSingleSession* b = addFinished("00:00:02", 0, 0, false);
    CSingleSession* c = addFinished("00:00:03", 0, 0, false);
    sessions().SetFocusSession(c);
    sessions().SetFocusSession(a);
    EXPECT_FALSE(sessions().SetFocusSession(a));
    const int idc = c->GetSessionID();
    sessions().DeleteSession(a, true);  // a remembered c
    EXPECT_EQ(idc, sessions().GetFocusedSessionID());
    EXPECT_EQ(1, sessions().GetFocusedIndexOfUnhideSession());
    // The stored position is not focused again.
    EXPECT_FALSE(sessions().SetFocusSession(2));
    EXPECT_TRUE(sessions().SetFocusSession(0));
    EXPECT_EQ(b->GetSessionID(), sessions().GetFocusedSessionID());
    std::vector<int> ids;
    EXPECT_EQ(0, sessions().GetAllSessionID(ids));
    EXPECT_EQ((std::vector<int>{b->GetSessionID(), idc}), ids);

    talkLogic_SwitchFocusSession(true);  // b is a finished screen: it ends
    EXPECT_EQ(idc, sessions().GetFocusedSessionID());
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::LogCapture log;
    EXPECT_FALSE(talkLogic_SetFocusSessionByID(idc));
    EXPECT_TRUE(log.contains("Not need set focus session !"));
}

TEST_F(SessionManagerTest, ExitAllButOne)
{
    addFinished("00:00:01", 0, 0, false);
    CSingleSession* keep = addFinished("00:00:02", 0, 0, false);
    addFinished("00:00:03", 0, 0, false);
    sessions().ExitAllSession(keep);
    ASSERT_EQ(1, sessions().GetSessionListSize(false));
    EXPECT_EQ(keep, sessions().GetSessionList().front());
}

TEST_F(SessionManagerTest, ReLightIsBatchedOnce)
{
    CSingleSession* a = addFinished("00:00:01");
    CDssKeyLine key;
    EXPECT_TRUE(CDsskeyBindManager::GetInstance().AddBinder(a, &key, false));
    platform::LogCapture log;
    CDssKeyLine second;
    EXPECT_FALSE(CDsskeyBindManager::GetInstance().AddBinder(a, &second, false));
    EXPECT_TRUE(log.contains("Dsskey:: AddBinder failed, dsskey is already exist"));
    EXPECT_EQ(a, CDsskeyBindManager::GetInstance().GetSessionByDsskey(&key));
    platform::advanceClock(5);
    platform::journal::clear();

    for (int i = 0; i < 3; ++i) {
        CDsskeyBindManager::GetInstance().ProcessAfterBind(a);
    }
    EXPECT_THAT(lamps(), IsEmpty());
    platform::advanceClock(1);
    auto lit = [] { return platform::journal::entriesStartingWith("dsskeyUI_TurnOnLight").size(); };
    EXPECT_EQ(3u, lit()) << "three queued: lit three times in one pass";
    platform::advanceClock(10);
    EXPECT_EQ(3u, lit()) << "the timer stopped";

    // A hidden session's key goes out.
    platform::journal::clear();
    a->SetHide(true);
    platform::advanceClock(1);
    // (A line key puts its page key out after its own lamp.)
    std::vector<std::string> keyLamps;
    for (const std::string& e : lamps()) {
        if (e.compare(0, 28, "dsskeyUI_TurnOffPageBtnLight") != 0) {
            keyLamps.push_back(e);
        }
    }
    EXPECT_FALSE(keyLamps.empty());
    EXPECT_EQ(0, keyLamps.back().compare(0, 21, "dsskeyUI_TurnOffLight"));

    EXPECT_TRUE(CDsskeyBindManager::GetInstance().DeleteBindByDsskey(&key));
    EXPECT_EQ(nullptr, CDsskeyBindManager::GetInstance().GetSessionByDsskey(&key));
    EXPECT_FALSE(CDsskeyBindManager::GetInstance().ModifySession(a, a));
}

TEST_F(SessionManagerTest, FinishedScreen)
{
    configParser_SetConfigInt("BusytoneDelay", 0);
    CSingleSession* s = addFinished("Invalid account");
    const DataCallFinished* data = static_cast<const DataCallFinished*>(s->GetDataToUI());
    EXPECT_TRUE(data->bReasonText);
    EXPECT_TRUE(data->bInvalidAccount);
    EXPECT_TRUE(s->GetCallInfo()->m_bCallFailed);
    // No new call from an "Invalid account" screen.
    EXPECT_FALSE(action(s->GetSessionID(), TALK_ACTION_NEWCALL));
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    // The busy tone plays while focused; the screen leaves after 3 s.
    EXPECT_TRUE(toneStarted());
    platform::advanceClock(2999);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // A huge delay keeps the screen an hour and more (it wrapped to 0.7 s);
    // a negative one is no delay, so the 3 s hold.
    for (int delay : {4294968, -4}) {
        configParser_SetConfigInt("BusytoneDelay", delay);
        addFinished("Busy");
        platform::advanceClock(3000);
        EXPECT_EQ(delay > 0 ? 1 : 0, sessions().GetSessionListSize(false)) << delay;
        platform::advanceClock(3600 * 1000);
        EXPECT_EQ(delay > 0 ? 1 : 0, sessions().GetSessionListSize(false)) << delay;
        endAllCalls();
    }
}

TEST_F(SessionManagerTest, BusyToneFollowsTheFocus)
{
    CSingleSession* a = addFinished("00:00:01");
    CSingleSession* b = addFinished("Busy", 0, 0, false);
    ASSERT_NE(nullptr, b);
    platform::clearRemoteMessages("vaServer");
    // Focus moves away (directly, as a session of another kind would take it).
    sessions().SetFocusSession(b);
    EXPECT_TRUE(toneStopped());
    platform::clearRemoteMessages("vaServer");
    sessions().SetFocusSession(a);
    EXPECT_TRUE(toneStarted());
}

}  // namespace
}  // namespace callflow

namespace callflow {
namespace {

class KeyBindingTest : public SessionManagerTest {
protected:
    void SetUp() override
    {
        SessionManagerTest::SetUp();
        CDssKeyManager::ReleaseInstance();
        // One line key for each of lines 0 and 1, then a speed dial.
        root.write("/config/data/linekey.xml",
                   "<dsskey>\n<item type=\"15\"><itemdata line=\"0\" /></item>\n"
                   "<item type=\"15\"><itemdata line=\"1\" /></item>\n"
                   "<item type=\"13\"><itemdata value=\"2001\" line=\"1\" /></item>\n</dsskey>\n");
        GetDsskeyManagerInstance()->Init();
        clearSeen();
    }
    void TearDown() override
    {
        SessionManagerTest::TearDown();
        CDssKeyManager::ReleaseInstance();
    }
    CDssKeyBindSession* lineKey(int line)
    {
        return GetDsskeyManagerInstance()->GetUnboundLineDsskey(this->line(line));
    }
};

TEST_F(KeyBindingTest, FirstRoutineBindsTheLinesFreeKeyAndAFreedKeyMovesOn)
{
    CDssKeyBindSession* key1 = lineKey(1);
    ASSERT_NE(nullptr, key1);
    CSingleSession* first = addFinished("00:00:01", 1);
    CSingleSession* second = addFinished("00:00:02", 1, 0, false);
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    EXPECT_EQ(key1, binder.GetDsskeyBySession(first, true));
    EXPECT_EQ(nullptr, binder.GetDsskeyBySession(second, true)) << "the line has one key";
    EXPECT_EQ(nullptr, lineKey(1));
    EXPECT_NE(nullptr, lineKey(0)) << "the other line's key stays free";
    platform::advanceClock(1);
    EXPECT_FALSE(platform::journal::entriesStartingWith("dsskeyUI_TurnOnLight").empty());

    // The first call ends: its key goes to the other call on the line.
    sessions().DeleteSession(first, true);
    EXPECT_EQ(key1, binder.GetDsskeyBySession(second, true));
    EXPECT_EQ(second, binder.GetSessionByDsskey(key1));
    sessions().DeleteSession(second, true);
    EXPECT_EQ(nullptr, binder.GetSessionByDsskey(key1));
    EXPECT_EQ(key1, lineKey(1));
}

}  // namespace
}  // namespace callflow
