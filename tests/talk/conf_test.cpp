// Calls of three parties end to end: the conference mixed on the phone, the
// server conference, blind transfer with its recall, transfer to another
// call, and what a conference makes of bad input.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

#include "call_flow.h"
#include "CallLog/CallLogModel.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Routine/NetworkConfRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/LocalConfSession.h"


namespace {

using namespace callflow::msgid;

// The tests drive the phone from both ends: action() stands for the user, post() and
// farEndCancels() for reports of the SIP client. Results are read from the sessions, from the
// messages recorded for the voice engine and the SIP client, and from the platform journal.
// Because those records accumulate, a test calls clearSeen() just before the step whose output it
// wants to check.
class ConfTest : public callflow::CallFlowTest {
protected:
    // With these values ending a conference hangs up both parties and transfers add no configured
    // delay. Tests that need another behaviour change the key after this has run.
    void SetUp() override
    {
        callflow::CallFlowTest::SetUp();
        clearCallLog();
        configParser_SetConfigInt("TranAfterConfExitSwitch", 0);
        configParser_SetConfigInt("AllowMute", 1);
        configParser_SetConfigInt("HoldTranDelay", 0);
    }
    // Conference type and URI live in the configuration store and outlast a test. An account left
    // at type 2 would send the next conference to the server instead of mixing it on the phone, so
    // both keys are put back for every line.
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        loadLineKeys("");
        for (int id = 0; id < lines; ++id) {
            configParser_SetConfigInt(configParser_GetAccountConfigName("AccountConfType", id).c_str(), 0);
            configParser_SetConfigString(configParser_GetAccountConfigName("AccountConfURI", id).c_str(), "");
        }
    }
    // Writing the file changes nothing by itself; the manager works from its cache until it is
    // told to reload. An empty argument writes a list without items and so removes the keys.
    void loadLineKeys(const std::string& items)
    {
        root.write("/config/data/linekey.xml", "<dsskey>\n" + items + "</dsskey>\n");
        GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    }
    // Null when no session carries the call. Most callers use the result without a check, so they
    // first assert that the session exists or have just created it.
    CCallInfo* info(int callId) { return sessionOfCall(callId) != nullptr ? sessionOfCall(callId)->GetCallInfo() : nullptr; }
    // Looked up afresh on each call and null when there is no conference. A pointer kept by a test
    // is valid while the conference lasts; after an action that may end it, the test asks here
    // again.
    CLocalConfSession* conference() { return sessionInState<CLocalConfSession>(SESSION_LOCALCONF); }
    // Conference requests to the voice engine: "start:10,20" or "stop:10,20".
    std::vector<std::string> mixes()
    {
        // The engine gets a count in wParam and that many 32-bit call ids as raw bytes. Two calls
        // give 8 bytes, read at offsets 0 and 4. The loop would skip an incomplete id at the end,
        // and the size check below it catches that case. The order of the ids is kept, as tests
        // rely on it.
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id != kVoiceConf) {
                continue;
            }
            std::string text = m.lParam == 1 ? "start:" : "stop:";
            for (size_t i = 0; i + 4 <= m.data.size(); i += 4) {
                int32_t id;
                // Copied and not cast, because the byte buffer need not be aligned for an int32_t.
                std::memcpy(&id, m.data.data() + i, 4);
                text += (i != 0 ? "," : "") + std::to_string(id);
            }
            EXPECT_EQ(static_cast<size_t>(m.wParam) * 4, m.data.size());
            out.push_back(text);
        }
        return out;
    }
    // SIP-client requests of one id on the line as "wParam/lParam".
    std::vector<std::string> sent(int lineId, unsigned int id)
    {
        // Both values are narrowed to int so that -1, which a blind transfer sends in place of a
        // target call, prints as "-1" and not as a large unsigned number.
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id == id) {
                out.push_back(std::to_string(static_cast<int>(m.wParam)) + "/" + std::to_string(static_cast<int>(m.lParam)));
            }
        }
        return out;
    }
    // Both texts must be found in the same journal entry. The part may stand anywhere in it, so a
    // test can name a few fields and ignore the others.
    bool journaled(const std::string& prefix, const std::string& part)
    {
        for (const std::string& e : platform::journal::entriesStartingWith(prefix)) {
            if (e.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Two answered incoming calls (10 on lineA from 200, 20 on lineB from
    // 300) joined by the conference action on the second; the conference.
    CLocalConfSession* conferenceOfTwo(int lineA = 0, int lineB = 0, const VOICE_PARAM* mediaA = nullptr,
                                       const VOICE_PARAM* mediaB = nullptr)
    {
        // The default caller is the first party, so the second needs a name and number of its own
        // to be told apart on the screen and in the call log.
        callflow::Caller second;
        second.display = "Carol";
        second.number = "300";
        if (answeredCall(lineA, 10, callflow::Caller(), mediaA) == nullptr ||
            answeredCall(lineB, 20, second, mediaB) == nullptr) {
            return nullptr;
        }
        // Answering the second call has put the first on hold, so the action goes to the second,
        // the one in talk. The result is null when either call failed or when no conference came
        // about, and callers assert on it.
        action(sessionIdOfCall(20), TALK_ACTION_CONF);
        return conference();
    }
};

// ---------------------------------------------------------------- the local conference

TEST_F(ConfTest, ConferenceOfThreeMixesHoldsAndEndsWhenOnePartyLeaves)
{
    loadLineKeys("<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    ASSERT_NE(nullptr, answeredCall(0, 10));
    callflow::Caller carol;
    carol.display = "Carol";
    carol.number = "300";
    ASSERT_NE(nullptr, answeredCall(0, 20, carol));
    EXPECT_TRUE(info(10)->m_bHold);
    clearSeen();
    action(sessionIdOfCall(20), TALK_ACTION_CONF);
    CLocalConfSession* conf = conference();
    ASSERT_NE(nullptr, conf);
    // Both calls mixed, the held one resumed, the conference focused and
    // shown with both parties; it owns the line key now.
    EXPECT_EQ(std::vector<std::string>({"start:10,20"}), mixes());
    // Call 10 alone gets a resume. Call 20 was in talk already, and a second resume for it would
    // be a needless request to the far end.
    EXPECT_EQ(std::vector<std::string>({"10/0"}), sent(0, kSipHold));
    EXPECT_EQ(conf, sessions().GetFocusedSession());
    EXPECT_TRUE(sessionOfCall(10)->IsHide());
    EXPECT_TRUE(sessionOfCall(20)->IsHide());
    EXPECT_TRUE(journaled("talkUI_UpdateWnd", "dlg=CDlgConferenceUI, state=18"));
    EXPECT_TRUE(journaled("talkUI_UpdateWnd", "parties=10/200 20/300 , allEncrypt=0"));
    // The session's own key is looked up for all three: the conference has it and both parties
    // have none while they are hidden.
    EXPECT_NE(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(conf, true));
    EXPECT_EQ(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(sessionOfCall(10), true));
    EXPECT_EQ(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(sessionOfCall(20), true));
    EXPECT_EQ(2, conf->GetCountOfConfParty());
    EXPECT_TRUE(talkLogic_IsSessionInTalking());

    // The manager screen and back.
    action(conf->GetSessionID(), TALK_ACTION_CONF_MANAGER);
    EXPECT_EQ("CDlgConfManagerUI", conf->GetDlgName());
    action(conf->GetSessionID(), TALK_ACTION_CONF_SCREEN);
    EXPECT_EQ("CDlgConferenceUI", conf->GetDlgName());

    // Hold and resume reach both parties; a second resume within 300 ms does
    // nothing, a hold in between is not guarded.
    platform::advanceClock(300);
    clearSeen();
    action(conf->GetSessionID(), TALK_ACTION_HOLD);
    // Order matters in the lists: the parties are served in the order in which they joined, first
    // 10, then 20.
    EXPECT_EQ(std::vector<std::string>({"10/1", "20/1"}), sent(0, kSipHold));
    EXPECT_EQ(std::vector<std::string>({"stop:10,20"}), mixes());
    EXPECT_TRUE(conf->IsInHold());
    clearSeen();
    action(conf->GetSessionID(), TALK_ACTION_UNHOLD);
    EXPECT_EQ(std::vector<std::string>({"10/0", "20/0"}), sent(0, kSipHold));
    EXPECT_EQ(std::vector<std::string>({"start:10,20"}), mixes());
    // No time has passed since the resume above, so the hold goes through while the resume after
    // it is dropped and the conference stays held. At exactly 300 ms the resume is accepted again,
    // so the window does not include its end.
    action(conf->GetSessionID(), TALK_ACTION_HOLD);
    clearSeen();
    action(conf->GetSessionID(), TALK_ACTION_UNHOLD);
    EXPECT_TRUE(sent(0, kSipHold).empty());
    EXPECT_TRUE(conf->IsInHold());
    platform::advanceClock(300);
    action(conf->GetSessionID(), TALK_ACTION_UNHOLD);
    EXPECT_EQ(std::vector<std::string>({"10/0", "20/0"}), sent(0, kSipHold));
    EXPECT_FALSE(conf->IsInHold());

    // Carol hangs up: the mix stops, Bob stays in talk as an ordinary call
    // with the line key and the focus.
    clearSeen();
    farEndCancels(20);
    // The clock moves on before the sessions are looked up, so that work the hang-up has put off
    // can run.
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, conference());
    EXPECT_EQ(nullptr, sessionOfCall(20));
    ASSERT_NE(nullptr, sessionOfCall(10));
    EXPECT_FALSE(sessionOfCall(10)->IsHide());
    EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    EXPECT_EQ(sessionOfCall(10), sessions().GetFocusedSession());
    EXPECT_EQ(std::vector<std::string>({"stop:10,20"}), mixes());
    EXPECT_NE(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(sessionOfCall(10), true));
    // Closing the conference must not hang up the party that stays. The check looks for that one
    // entry and tolerates other hang-up requests.
    const std::vector<std::string> hangUps = sent(0, kSipHangUp);
    EXPECT_EQ(hangUps.end(), std::find(hangUps.begin(), hangUps.end(), "10/0"));
    farEndCancels(10);
    platform::advanceClock(10000);
    platform::advanceClock(2);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // A received call each.
    EXPECT_EQ(std::vector<std::string>({"2 300", "2 200"}), callLog());
}

TEST_F(ConfTest, EndingTheConferenceTransfersOrHangsUp)
{
    struct Case {
        const char* name;
        int tranSwitch;
        int lineB;
        unsigned int transfers;
        unsigned int hangUps0;
        unsigned int hangUps1;
        std::vector<unsigned int> sleeps;
    };
    const Case cases[] = {
        {"one line, transfer", 1, 0, 1, 1, 0, {1000}},
        {"two lines", 1, 1, 0, 1, 1, {}},
        {"switch off", 0, 0, 0, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configParser_SetConfigInt("TranAfterConfExitSwitch", c.tranSwitch);
        CLocalConfSession* conf = conferenceOfTwo(0, c.lineB);
        ASSERT_NE(nullptr, conf);
        clearSeen();
        // The waits are recorded in a list that goes on growing, so it is emptied for each row
        // before the ending is triggered.
        sleeps.clear();
        action(conf->GetSessionID(), TALK_ACTION_CANCEL);
        platform::advanceClock(2);
        EXPECT_EQ(c.transfers, requests(0, kSipTransfer));
        if (c.transfers == 1) {
            for (const platform::RecordedMessage& m : sipClient(0)) {
                // The request names the call to be moved in wParam and the call that replaces it
                // in lParam; the data holds the target's URI as a terminated string.
                if (m.id == kSipTransfer) {
                    EXPECT_EQ(10, static_cast<int>(m.wParam));
                    EXPECT_EQ(20, static_cast<int>(m.lParam));
                    EXPECT_EQ("sip:300@pbx.example.net", std::string(reinterpret_cast<const char*>(m.data.data())));
                }
            }
            // The hang-up goes to the transferred call. The target's session leaves without one,
            // because its far end is now talking to the other party.
            EXPECT_EQ(std::vector<std::string>({"10/0"}), sent(0, kSipHangUp));
            EXPECT_TRUE(journaled("ActionUR_SendUrl", "(26,"));
            EXPECT_TRUE(journaled("ActionUR_SendUrl", "(28,"));
        }
        EXPECT_EQ(c.hangUps0, requests(0, kSipHangUp));
        EXPECT_EQ(c.hangUps1, requests(1, kSipHangUp));
        EXPECT_EQ(c.sleeps, sleeps);
        EXPECT_EQ(0, sessions().GetSessionListSize(false));
        // Clears what a failed row may have left, so that the call ids 10 and 20 are free for the
        // next one.
        endAllCalls();
    }
    // Both parties held by this phone: a further 100 ms first.
    configParser_SetConfigInt("TranAfterConfExitSwitch", 1);
    CLocalConfSession* conf = conferenceOfTwo();
    ASSERT_NE(nullptr, conf);
    action(conf->GetSessionID(), TALK_ACTION_HOLD);
    // Emptied after the hold, so that the list holds the waits of the ending alone: 100 ms, then
    // the usual 1000 ms.
    sleeps.clear();
    action(conf->GetSessionID(), TALK_ACTION_CANCEL);
    EXPECT_EQ(std::vector<unsigned int>({100, 1000}), sleeps);
}

TEST_F(ConfTest, SplitLeavesBothHeldAndFocusesTheFirstParty)
{
    // One key for each line, so that after the split each call can get a key of its own.
    loadLineKeys("<item type=\"15\"><itemdata line=\"0\" /></item>\n<item type=\"15\"><itemdata line=\"1\" /></item>\n");
    CLocalConfSession* conf = conferenceOfTwo(0, 1);
    ASSERT_NE(nullptr, conf);
    action(conf->GetSessionID(), TALK_ACTION_SPLIT);
    EXPECT_EQ(nullptr, conference());
    ASSERT_NE(nullptr, sessionOfCall(10));
    ASSERT_NE(nullptr, sessionOfCall(20));
    for (int call : {10, 20}) {
        EXPECT_FALSE(sessionOfCall(call)->IsHide());
        // Both were in the mix and neither may go on talking by itself, so both end up held and
        // the user picks which one to resume. Focus goes to the first party just as a starting
        // point.
        EXPECT_TRUE(info(call)->m_bHold);
        EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(call)->GetRoutine()->GetRoutineState());
        EXPECT_NE(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(sessionOfCall(call), true));
    }
    EXPECT_EQ(sessionOfCall(10), sessions().GetFocusedSession());
    EXPECT_EQ(0u, requests(0, kSipHangUp) + requests(1, kSipHangUp));
}

TEST_F(ConfTest, PartyLeavingMovesTheLineKey)
{
    loadLineKeys("<item type=\"15\"><itemdata line=\"0\" /></item>\n<item type=\"15\"><itemdata line=\"1\" /></item>\n");
    struct Case {
        const char* name;
        int lineB;
        int leaving;
    };
    // The conference holds the key of the first party. When that party leaves, the key has to go
    // to the remaining call, or to another key if that call is on a different line. When the
    // second party leaves, the first gets its own key back.
    for (const Case& c : {Case{"key party leaves, other line", 1, 10}, Case{"key party leaves, same line", 0, 10},
                          Case{"other party leaves", 1, 20}}) {
        SCOPED_TRACE(c.name);
        CLocalConfSession* conf = conferenceOfTwo(0, c.lineB);
        ASSERT_NE(nullptr, conf);
        // The conference took over the first party's key: it is that party's
        // key through its host, and the other party's through none.
        EXPECT_EQ(sessionIdOfCall(10), conf->GetBindDsskeySessionID());
        CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
        // The host lookup goes from a party to the session that contains it. It yields a key for
        // call 10, whose key the conference took over, and none for call 20, although both have
        // the same host.
        EXPECT_NE(nullptr, binder.GetHostDsskeyBySession(sessionOfCall(10)));
        EXPECT_EQ(binder.GetDsskeyBySession(conf, true), binder.GetHostDsskeyBySession(sessionOfCall(10)));
        EXPECT_EQ(nullptr, binder.GetHostDsskeyBySession(sessionOfCall(20)));
        // The party to remove is named by its call id and not by its position in the conference.
        action(conf->GetSessionID(), TALK_ACTION_REMOVE_PARTY, static_cast<unsigned int>(c.leaving));
        const int remaining = c.leaving == 10 ? 20 : 10;
        EXPECT_EQ(nullptr, conference());
        EXPECT_EQ(nullptr, sessionOfCall(c.leaving));
        ASSERT_NE(nullptr, sessionOfCall(remaining));
        CDssKeyBindSession* key = CDsskeyBindManager::GetInstance().GetDsskeyBySession(sessionOfCall(remaining), true);
        ASSERT_NE(nullptr, key);
        EXPECT_EQ(info(remaining)->GetAccountID(), key->GetRealAccount());
        EXPECT_EQ(1u, requests(c.leaving == 10 ? 0 : c.lineB, kSipHangUp));
        endAllCalls();
    }
}

TEST_F(ConfTest, RefusedConferenceShowsTheCodec)
{
    // The block is cleared so that fields not set here read as absent. The SRTP option in
    // particular counts as unset while it is empty, which is what the plain row depends on.
    auto mediaWith = [](const char* codec, bool srtp) {
        VOICE_PARAM p;
        std::memset(&p, 0, sizeof(p));
        std::snprintf(p.szAudioRemoteIP, sizeof(p.szAudioRemoteIP), "192.168.0.20");
        std::snprintf(p.szAudioEncName, sizeof(p.szAudioEncName), "%s", codec);
        std::snprintf(p.szAudioDecName, sizeof(p.szAudioDecName), "%s", codec);
        if (srtp) {
            std::snprintf(p.szAudioSrtpEncOption, sizeof(p.szAudioSrtpEncOption), "AES_CM_128_HMAC_SHA1_80");
            std::snprintf(p.szAudioSrtpDecOption, sizeof(p.szAudioSrtpDecOption), "AES_CM_128_HMAC_SHA1_80");
        }
        return p;
    };
    struct Case {
        const char* name;
        VOICE_PARAM media;
        // The first argument expected in the error entry, or -1 when no error may be shown.
        int code;
    };
    const Case cases[] = {{"srtp", mediaWith("PCMU", true), 2}, {"g722", mediaWith("g722", false), 1},
                          {"plain", mediaWith("PCMU", false), -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tested media goes to the first party alone; the second keeps the fixture's default.
        // One unsuitable party is enough for the error.
        CLocalConfSession* conf = conferenceOfTwo(0, 0, &c.media);
        ASSERT_NE(nullptr, conf);
        platform::advanceClock(300);
        clearSeen();
        // Three sessions: the conference and its parties.
        action(conf->GetSessionID(), TALK_ACTION_CONF);
        const std::vector<std::string> errors = platform::journal::entriesStartingWith("talkUI_UpdateErrorInfo");
        if (c.code == -1) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(1u, errors.size());
            // Parenthesis and comma are part of the search text, so that the code is matched as
            // the whole first argument and not as a digit somewhere in the entry.
            EXPECT_NE(std::string::npos, errors[0].find("(" + std::to_string(c.code) + ", "));
        }
        // The refused request must leave the running conference as it was, with the same session
        // and both parties.
        EXPECT_EQ(conf, conference());
        EXPECT_EQ(2, conf->GetCountOfConfParty());
        endAllCalls();
    }
}

TEST_F(ConfTest, MuteFarMuteAndBadInput)
{
    CLocalConfSession* conf = conferenceOfTwo();
    ASSERT_NE(nullptr, conf);
    clearSeen();
    // Mute applies to every party's call.
    action(conf->GetSessionID(), TALK_ACTION_MUTE);
    // The requests are filtered by lParam 1, which switches mute on, and collected in order, so a
    // party left out or muted twice would show.
    std::vector<int> muted;
    for (const platform::RecordedMessage& m : voiceEngine()) {
        if (m.id == kVoiceMute && m.lParam == 1) {
            muted.push_back(static_cast<int>(m.wParam));
        }
    }
    EXPECT_EQ(std::vector<int>({10, 20}), muted);
    EXPECT_TRUE(talkLogic_GetMuteStatus());
    // The same action toggles: the second press takes the mute off again.
    action(conf->GetSessionID(), TALK_ACTION_MUTE);
    EXPECT_FALSE(talkLogic_GetMuteStatus());

    // Far mute of one party, once; of a call not in the conference: nothing.
    EXPECT_TRUE(conf->FarMute(20, true));
    // The second request asks for a state that is already set and reports false, although the
    // party is in fact muted. False therefore means that nothing changed, not that the party is
    // unmuted.
    EXPECT_FALSE(conf->FarMute(20, true));
    EXPECT_TRUE(info(20)->m_bFarMute);
    EXPECT_FALSE(conf->FarMute(99, true));
    // Removing a party that is not there, indexes out of range.
    clearSeen();
    // With two parties the valid indexes are 0 and 1, so 2 and -1 lie just outside. A hold report
    // for an unknown call is not handled either, and none of these may cause a request to the far
    // ends or end the conference.
    EXPECT_FALSE(conf->RemoveConfParty(99));
    EXPECT_EQ(nullptr, conf->GetCallInfo(2));
    EXPECT_EQ(nullptr, conf->GetCallInfo(-1));
    EXPECT_FALSE(handled(PHONE_MSG_CALL_REMOTE_HOLD, 99, 1));
    EXPECT_TRUE(sipClient(0).empty());
    EXPECT_EQ(conf, conference());

    // Both parties held by the far ends: mute refused unless forced.
    post(PHONE_MSG_CALL_REMOTE_HOLD, 10, 1);
    post(PHONE_MSG_CALL_REMOTE_HOLD, 20, 1);
    EXPECT_TRUE(conf->GetHeldStatus());
    EXPECT_FALSE(conf->SetMute(-1, false));
    EXPECT_TRUE(conf->SetMute(1, true));
    // Takes the forced mute off again before the next part.
    conf->SetMute(0, true);

    // The phone's hang-up (wParam 2) on a held conference is not taken.
    platform::advanceClock(300);
    // A held conference does end on the plain hang-up action, as the ending test shows. What makes
    // this one ineffective is the argument 2 together with the hold.
    action(conf->GetSessionID(), TALK_ACTION_HOLD);
    action(conf->GetSessionID(), TALK_ACTION_CANCEL, 2);
    EXPECT_EQ(conf, conference());
    EXPECT_EQ(0u, requests(0, kSipHangUp));
}

TEST_F(ConfTest, ConferenceOfOnePartyActsOnItAlone)
{
    // Switched on to show that the setting alone does not cause a transfer; there must be a second
    // party to transfer to.
    configParser_SetConfigInt("TranAfterConfExitSwitch", 1);
    ASSERT_NE(nullptr, answeredCall(0, 10));
    clearSeen();
    // Called directly because the conference action on a single call opens a dialling screen for
    // the third party instead of making a conference of one.
    ASSERT_TRUE(sessions().EstablishLocalConf(sessionOfCall(10)));
    CLocalConfSession* conf = conference();
    ASSERT_NE(nullptr, conf);
    EXPECT_EQ(1, conf->GetCountOfConfParty());
    EXPECT_EQ(nullptr, conf->GetAnother(conf->GetFirstSub()));
    EXPECT_EQ(std::vector<std::string>({"start:10"}), mixes());
    platform::advanceClock(300);
    clearSeen();
    action(conf->GetSessionID(), TALK_ACTION_HOLD);
    EXPECT_EQ(std::vector<std::string>({"10/1"}), sent(0, kSipHold));
    // The wait keeps the resume clear of the 300 ms window that drops repeated ones.
    platform::advanceClock(300);
    action(conf->GetSessionID(), TALK_ACTION_UNHOLD);
    EXPECT_FALSE(conf->IsNeedNegotiationParamCodec());
    // Ending it: no second party to join, so the one call is hung up once.
    clearSeen();
    sleeps.clear();
    action(conf->GetSessionID(), TALK_ACTION_CANCEL);
    platform::advanceClock(2);
    EXPECT_EQ(0u, requests(0, kSipTransfer));
    EXPECT_EQ(std::vector<std::string>({"10/0"}), sent(0, kSipHangUp));
    // No wait either: the 1000 ms belong to the transfer, which did not take place.
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(0, sessions().GetSessionListSize(false));

    // The lone party's far end hangs up: nothing is left focused.
    ASSERT_NE(nullptr, answeredCall(0, 10));
    ASSERT_TRUE(sessions().EstablishLocalConf(sessionOfCall(10)));
    farEndCancels(10);
    platform::advanceClock(2);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(nullptr, sessions().GetFocusedSession());
}

// ---------------------------------------------------------------- the server conference

TEST_F(ConfTest, ServerConferenceRequestByteForByteThenAddedCall)
{
    // The account decides who mixes. Type 2 with a conference URI hands the job to the server, so
    // later the mix on the phone must not start.
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountConfType", 0).c_str(), 2);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountConfURI", 0).c_str(), "conf@pbx.example.net");
    ASSERT_NE(nullptr, answeredCall(0, 10));
    ASSERT_NE(nullptr, answeredCall(0, 20));
    clearSeen();
    action(sessionIdOfCall(20), TALK_ACTION_CONF);
    std::vector<platform::RecordedMessage> requests0;
    for (const platform::RecordedMessage& m : sipClient(0)) {
        if (m.id == kSipServerConf) {
            requests0.push_back(m);
        }
    }
    ASSERT_EQ(1u, requests0.size());
    EXPECT_EQ(2, static_cast<int>(requests0[0].lParam));
    // The phone picks the id of the conference call itself. The test has to read it from the
    // request and can just check that it differs from the ids in use.
    const int confCallId = static_cast<int>(requests0[0].wParam);
    EXPECT_NE(10, confCallId);
    EXPECT_NE(20, confCallId);
    // The other call's id first, then the id of the call that asked.
    const unsigned char expected[8] = {10, 0, 0, 0, 20, 0, 0, 0};
    ASSERT_EQ(8u, requests0[0].data.size());
    EXPECT_EQ(0, std::memcmp(expected, requests0[0].data.data(), 8));
    EXPECT_EQ(nullptr, conference());
    EXPECT_TRUE(info(10)->m_bInNetworkConf);
    EXPECT_TRUE(info(20)->m_bInNetworkConf);
    // The conference call, named "Conference", connects while both calls
    // are hidden; the server answers and it talks.
    CSingleSession* confCall = sessionOfCall(confCallId);
    ASSERT_NE(nullptr, confCall);
    EXPECT_EQ(SESSION_NETCONF_CONNECT, confCall->GetSessionState());
    EXPECT_EQ(confCall, sessions().GetFocusedSession());
    EXPECT_EQ("Conference", confCall->GetCallInfo()->m_tRemoteInfo.m_strNumber);
    // Without this flag off, a call named "Conference" would turn up in the user's call log beside
    // the two real ones.
    EXPECT_FALSE(confCall->GetCallInfo()->m_bSaveCallLog);
    EXPECT_TRUE(sessionOfCall(10)->IsHide());
    EXPECT_TRUE(sessionOfCall(20)->IsHide());
    // Ringing and then answering take the conference call from its connecting state to the talking
    // one, like an ordinary outgoing call.
    post(PHONE_MSG_CALL_RINGBACK, static_cast<QEL_WPARAM>(confCallId), 0);
    established(confCallId, 0);
    EXPECT_EQ(SESSION_NETCONF, confCall->GetSessionState());
    EXPECT_TRUE(journaled("talkUI_UpdateWnd", "remote=Conference, name=Conference"));
    // The confCall ends it: the joined calls are shown again and leave
    // without a hang-up when the confCall ends them.
    farEndCancels(confCallId);
    platform::advanceClock(2);
    EXPECT_FALSE(sessionOfCall(10)->IsHide());
    EXPECT_FALSE(sessionOfCall(20)->IsHide());
    clearSeen();
    farEndCancels(10);
    farEndCancels(20);
    platform::advanceClock(2);
    // The calls belong to the server's conference by now, and the far end has ended them, so the
    // phone has nothing left to hang up.
    EXPECT_EQ(0u, requests(0, kSipHangUp));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // The joined calls are logged, the conference call is not.
    EXPECT_EQ(2u, callLog().size());
    endAllCalls();

    // A conference call in talk takes a further talking call.
    ASSERT_NE(nullptr, answeredCall(0, 30));
    // The conference call is built by hand to start in talk, without the request and its answers.
    // Session and call data are created with new and then handed over to the session list and the
    // routine; the test deletes neither.
    CSingleSession* server = new CSingleSession();
    ASSERT_TRUE(sessions().AddSession(server, nullptr));
    CCallInfo* confInfo = new CCallInfo();
    confInfo->m_pSipAccount = line(0);
    confInfo->m_iCallID = 777;
    confInfo->m_tRemoteInfo.m_strNumber = "Conference";
    confInfo->m_bSaveCallLog = false;
    // Entering the routine directly skips the connecting state, so the session is in its talking
    // state as soon as this returns.
    ASSERT_TRUE(server->EnterRoutine(ROUTINE_NETCONF, confInfo, nullptr, true));
    EXPECT_EQ(SESSION_NETCONF, server->GetSessionState());
    CNetworkConfRoutine* routine = RoutineCast<CNetworkConfRoutine>(server->GetRoutine());
    ASSERT_NE(nullptr, routine);
    EXPECT_FALSE(routine->IsAllowTran());
    // The cast relies on the routine being the one just checked, whose screen data is of this
    // type.
    DataTalking2UI* data = static_cast<DataTalking2UI*>(routine->GetDataToUI());
    EXPECT_EQ(4, data->nTalkType);
    EXPECT_FALSE(data->bAllowTran);
    clearSeen();
    // Adding the conference may have changed focus and state of call 30. The three lines put it
    // back by hand: focused, not held, in talk, which is what a call needs to be added.
    sessions().SetFocusSession(sessionOfCall(30));
    info(30)->m_bHold = false;
    info(30)->m_iTalkState = TS_TALK;
    action(sessionIdOfCall(30), TALK_ACTION_CONF);
    // The conference call comes first and the call to be added second.
    EXPECT_EQ(std::vector<std::string>({"777/30"}), sent(0, kSipAddToConf));
    EXPECT_TRUE(info(30)->m_bInNetworkConf);
    // A call that only rings is not added.
    incomingCall(0, 40);
    clearSeen();
    // Called on the routine directly, so the refusal has to come from its own check of the call's
    // state and not from the way the action is handled.
    routine->AddToConf(sessionOfCall(40));
    EXPECT_TRUE(sent(0, kSipAddToConf).empty());
}

// ---------------------------------------------------------------- transferred by the far end

class BeTransferredTest : public ConfTest {
protected:
    // The far end of call 10 transfers this phone to Dave (400), new call id.
    void beTransferred(int callId, int newCallId, bool withRecord = true)
    {
        // The record travels as a fixed-size structure, so it is cleared first and each text is
        // written within its field. Without it the message has a null block of size 0, and the new
        // call starts with no name or number.
        sipua_user_info_t target;
        std::memset(&target, 0, sizeof(target));
        std::snprintf(target.display_name, sizeof(target.display_name), "Dave");
        std::snprintf(target.user_name, sizeof(target.user_name), "400");
        std::snprintf(target.server, sizeof(target.server), "pbx.example.net");
        post(PHONE_MSG_CALL_BE_TRANSFERED, static_cast<QEL_WPARAM>(callId), newCallId, withRecord ? &target : nullptr,
             withRecord ? static_cast<int>(sizeof(target)) : 0);
    }
    // The grouping is a session that holds the old call and the new one and stands in for both on
    // the screen. Null when there is none.
    CBeTransferredSession* grouping() { return sessionInState<CBeTransferredSession>(SESSION_BETRANSFERRED); }
    // Voice engine talk requests as "start:<call>" / "stop:<call>", in order.
    std::vector<std::string> talks()
    {
        // Start and stop go into one list so that a test can check their order across two calls.
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id == 0x70001) {
                out.push_back(std::string(m.lParam == 1 ? "start:" : "stop:") + std::to_string(static_cast<int>(m.wParam)));
            }
        }
        return out;
    }
};

TEST_F(BeTransferredTest, GroupingShowsTheNewCallUntilOneSideEnds)
{
    loadLineKeys("<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    ASSERT_NE(nullptr, answeredCall(0, 10));
    clearSeen();
    beTransferred(10, 50);
    CBeTransferredSession* group = grouping();
    ASSERT_NE(nullptr, group);
    ASSERT_NE(nullptr, sessionOfCall(50));
    EXPECT_TRUE(sessionOfCall(10)->IsHide());
    EXPECT_TRUE(sessionOfCall(50)->IsHide());
    // Both calls are hidden behind the group, which takes over focus and line key from the old
    // call. IsCurrentTalk() tells which of the two it shows: true for the old call, false for the
    // new one.
    EXPECT_EQ(group, sessionOfCall(10)->GetHostSession());
    EXPECT_EQ(group, sessionOfCall(50)->GetHostSession());
    EXPECT_EQ(group, sessions().GetFocusedSession());
    EXPECT_FALSE(group->IsCurrentTalk());
    EXPECT_EQ("400", info(50)->m_tRemoteInfo.m_strNumber);
    EXPECT_FALSE(info(50)->m_bSaveCallLog);
    EXPECT_NE(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(group, true));
    EXPECT_TRUE(journaled("talkUI_UpdateWnd", "state=19, reason=0, callId=50, remote=400"));
    // Kept to compare with later: a refused transfer must not leave an additional session behind,
    // and the number of sessions would give that away.
    const size_t count = sessions().GetSessionList().size();

    // A second transfer of the talk side is not taken and not redrawn.
    clearSeen();
    EXPECT_FALSE(handled(PHONE_MSG_CALL_BE_TRANSFERED, 10, 60));
    EXPECT_EQ(count, sessions().GetSessionList().size());
    EXPECT_TRUE(updates().empty());

    // The far end's hold and resume switch the shown side.
    post(PHONE_MSG_CALL_REMOTE_HOLD, 10, 1);
    EXPECT_FALSE(group->IsCurrentTalk());
    post(PHONE_MSG_CALL_REMOTE_HOLD, 10, 0);
    EXPECT_TRUE(group->IsCurrentTalk());
    EXPECT_TRUE(journaled("talkUI_UpdateWnd", "state=19, reason=0, callId=10, remote=200"));

    // Dave answers: the talk side's media stops first, the new call is shown.
    clearSeen();
    established(50, 0);
    EXPECT_FALSE(group->IsCurrentTalk());
    const std::vector<std::string> media = talks();
    // Front is checked and not mere presence: the old call's media must be stopped before the new
    // call's starts, so that the two do not run at once.
    ASSERT_FALSE(media.empty());
    EXPECT_EQ("stop:10", media.front());
    EXPECT_NE(media.end(), std::find(media.begin(), media.end(), "start:50"));
    EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(50)->GetRoutine()->GetRoutineState());
    // Nor is a transfer reported on the answered new call taken.
    clearSeen();
    EXPECT_FALSE(handled(PHONE_MSG_CALL_BE_TRANSFERED, 50, 60));
    EXPECT_EQ(count, sessions().GetSessionList().size());
    EXPECT_TRUE(updates().empty());

    // The transferring party hangs up: Dave's call goes on with key and focus.
    farEndCancels(10);
    // One remaining call needs no group. The group is dissolved and the call gets back what the
    // group held for it: visibility, key and focus. The group pointer must not be used from here
    // on.
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, grouping());
    EXPECT_EQ(nullptr, sessionOfCall(10));
    ASSERT_NE(nullptr, sessionOfCall(50));
    EXPECT_FALSE(sessionOfCall(50)->IsHide());
    EXPECT_EQ(nullptr, sessionOfCall(50)->GetHostSession());
    EXPECT_EQ(sessionOfCall(50), sessions().GetFocusedSession());
    EXPECT_NE(nullptr, CDsskeyBindManager::GetInstance().GetDsskeyBySession(sessionOfCall(50), true));
    endAllCalls();
    // The old call is logged, the new one is not.
    EXPECT_EQ(std::vector<std::string>({"2 200"}), callLog());
}

// While the new call rings back the phone is not talking: the volume keys
// set the tone volume, and early media of the new call counts.
TEST_F(BeTransferredTest, NewCallRingingBackIsNoTalk)
{
    // Two different values, so that the volume returned for VOLUME_AUTO reveals whether talk (3)
    // or tone (6) was chosen. They apply to the hands-free channel, which is why the channel is
    // asserted below.
    configParser_SetConfigInt("VolumeTalkOutputHandfree", 3);
    configParser_SetConfigInt("VolumeToneHandfree", 6);
    ASSERT_NE(nullptr, answeredCall(0, 10));
    bool talking = false;
    bool earlyMedia = false;
    talkLogic_GetTalkAndColorRingbackStatus(talking, earlyMedia);
    EXPECT_TRUE(talking);
    ASSERT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_EQ(3, voice_GetVolume(VOLUME_AUTO));

    beTransferred(10, 50);
    CBeTransferredSession* group = grouping();
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(group, sessions().GetFocusedSession());
    ASSERT_FALSE(group->IsCurrentTalk());
    // The old call is still connected, but the answer follows the side being shown. With the new
    // call ringing that is no talk, and no early media until some arrives.
    talkLogic_GetTalkAndColorRingbackStatus(talking, earlyMedia);
    EXPECT_FALSE(talking);
    EXPECT_FALSE(earlyMedia);
    EXPECT_EQ(6, voice_GetVolume(VOLUME_AUTO));
    // The last argument marks the ringback as carrying media, which sets the call's flag. The
    // phone then counts as receiving early media while still not talking.
    ringback(50, 0, 1);
    ASSERT_TRUE(info(50)->m_bColorRingback);
    talkLogic_GetTalkAndColorRingbackStatus(talking, earlyMedia);
    EXPECT_FALSE(talking);
    EXPECT_TRUE(earlyMedia);
}

TEST_F(BeTransferredTest, BadInputAndEndingBoth)
{
    ASSERT_NE(nullptr, answeredCall(0, 10));
    // Without a record the grouping is made; the new call has no party yet.
    beTransferred(10, 50, false);
    CBeTransferredSession* group = grouping();
    ASSERT_NE(nullptr, group);
    EXPECT_TRUE(info(50)->m_tRemoteInfo.m_strNumber.empty());
    const size_t count = sessions().GetSessionList().size();
    // A transfer reported on the new call makes nothing new.
    beTransferred(50, 60);
    EXPECT_EQ(count, sessions().GetSessionList().size());
    EXPECT_EQ(nullptr, sessionOfCall(60));
    // The talk side's second transfer, asked directly: not handled, no redraw.
    QEL_MsgQueueHelper::msgObject again(PHONE_MSG_CALL_BE_TRANSFERED, 10, 70);
    // Starts as true so that a false afterwards must have been written by the handler. The message
    // is passed in directly because that flag cannot be seen through post().
    bool refresh = true;
    EXPECT_FALSE(group->OnSIPMsgTalkSession(again, refresh));
    EXPECT_FALSE(refresh);
    // A message for a call of neither side.
    QEL_MsgQueueHelper::msgObject other(PHONE_MSG_CALL_ESTABLISHED, 99, 0);
    EXPECT_FALSE(group->OnSIPMsg(other, refresh));
    // Ending the grouping ends both calls, each hung up once.
    clearSeen();
    action(group->GetSessionID(), TALK_ACTION_CANCEL);
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, grouping());
    EXPECT_EQ(nullptr, sessionOfCall(10));
    EXPECT_EQ(nullptr, sessionOfCall(50));
    const std::vector<std::string> hangUps = sent(0, kSipHangUp);
    // The answered call needs exactly one hang-up. The new call was not answered yet, so the test
    // accepts one request or none but not two.
    EXPECT_EQ(1, std::count(hangUps.begin(), hangUps.end(), "10/0"));
    EXPECT_LE(std::count(hangUps.begin(), hangUps.end(), "50/0"), 1);
}

// ---------------------------------------------------------------- transfers

TEST_F(ConfTest, FailedBlindTransferComesBackRinging)
{
    struct Case {
        const char* name;
        int how;  // 0 answer, 1 refuse, 2 back, 3 the far end ends
    };
    for (const Case& c : {Case{"answer", 0}, Case{"refuse", 1}, Case{"back", 2}, Case{"far end", 3}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, answeredCall(0, 10));
        clearSeen();
        // A blind transfer has no target call, so lParam is -1 and the target is given by its URI
        // alone. The bare number 300 is completed with the server.
        EXPECT_TRUE(talkLogic_BlindTransfer(10, "300"));
        ASSERT_EQ(1u, requests(0, kSipTransfer));
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == kSipTransfer) {
                EXPECT_EQ(-1, static_cast<int>(m.lParam));
                EXPECT_EQ("sip:300@pbx.example.net", std::string(reinterpret_cast<const char*>(m.data.data())));
            }
        }
        EXPECT_TRUE(sessionOfCall(10)->IsHide());
        // A result of 1 reports failure and 0 success. Until it arrives the call is hidden but not
        // gone, and that is what allows it to ring again here.
        post(PHONE_MSG_TRANSFER_RESULT, 10, 1);
        // The call rings again, shown and focused.
        CSingleSession* session = sessionOfCall(10);
        ASSERT_NE(nullptr, session);
        EXPECT_EQ(ROUTINE_RECALL, session->GetRoutine()->GetRoutineState());
        EXPECT_EQ(SESSION_RECALL, session->GetSessionState());
        EXPECT_FALSE(session->IsHide());
        EXPECT_EQ(session, sessions().GetFocusedSession());
        EXPECT_TRUE(journaled("talkUI_UpdateWnd", "dlg=CDlgRingingUI, state=21"));
        EXPECT_TRUE(journaled("talkUI_UpdateWnd", "recall=1"));
        // Other messages of the call are not the recall's.
        EXPECT_FALSE(handled(PHONE_MSG_CALL_ESTABLISHED, 10, 0));
        clearSeen();
        switch (c.how) {
        case 0:
            action(session->GetSessionID(), TALK_ACTION_ANSWER);
            ASSERT_NE(nullptr, sessionOfCall(10));
            EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(10)->GetRoutine()->GetRoutineState());
            // Answering means resuming: the call was accepted long ago and has been held since the
            // transfer, so a resume goes out and no accept.
            EXPECT_EQ(std::vector<std::string>({"10/0"}), sent(0, kSipHold));
            EXPECT_FALSE(info(10)->m_bHold);
            EXPECT_EQ(0u, requests(0, kSipAccept));
            break;
        case 1:
        case 2:
            // Refusing and going back end the same way. A connected call can no longer be refused,
            // so the request is a hang-up in both cases.
            action(session->GetSessionID(), c.how == 1 ? TALK_ACTION_REFUSE : TALK_ACTION_CANCEL);
            platform::advanceClock(2);
            EXPECT_EQ(nullptr, sessionOfCall(10));
            EXPECT_EQ(1u, requests(0, kSipHangUp));
            EXPECT_EQ(0u, requests(0, kSipRefuse));
            break;
        default:
            farEndCancels(10);
            platform::advanceClock(2);
            EXPECT_EQ(nullptr, sessionOfCall(10));
            // The far end has ended the call, so there is nothing left to hang up.
            EXPECT_EQ(0u, requests(0, kSipHangUp));
            break;
        }
        endAllCalls();
    }
}

TEST_F(ConfTest, ACallHandedOnBlindlyIsNotJoinedToAConference)
{
    // Local and server conference pick their parties in separate ways, so the rule is checked for
    // both types, 0 and 2.
    for (int confType : {0, 2}) {
        SCOPED_TRACE(confType);
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountConfType", 0).c_str(), confType);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountConfURI", 0).c_str(),
                                     "conf@pbx.example.net");
        ASSERT_NE(nullptr, answeredCall(0, 10));
        EXPECT_TRUE(talkLogic_BlindTransfer(10, "300"));
        ASSERT_TRUE(sessionOfCall(10)->IsHide());
        callflow::Caller carol;
        carol.number = "300";
        ASSERT_NE(nullptr, answeredCall(0, 20, carol));
        clearSeen();
        // The call waiting for its transfer result stays held and apart.
        action(sessionIdOfCall(20), TALK_ACTION_CONF);
        EXPECT_EQ(nullptr, conference());
        EXPECT_EQ(0u, requests(0, kSipServerConf));
        EXPECT_TRUE(mixes().empty());
        // A resume would reach call 10 while its transfer is under way, so the absence of any hold
        // request matters as much as the absence of a conference.
        EXPECT_TRUE(sent(0, kSipHold).empty());
        EXPECT_TRUE(sessionOfCall(10)->IsHide());
        EXPECT_EQ(nullptr, sessionOfCall(10)->GetHostSession());
        endAllCalls();
    }
}

TEST_F(ConfTest, TransferToAnotherCallWaitsHoldTranDelay)
{
    configParser_SetConfigInt("HoldTranDelay", 50);
    ASSERT_NE(nullptr, answeredCall(0, 10));
    callflow::Caller carol;
    carol.number = "300";
    ASSERT_NE(nullptr, answeredCall(0, 20, carol));
    clearSeen();
    sleeps.clear();
    // Bob (10) is handed to Carol's call (20).
    action(sessionIdOfCall(10), TALK_ACTION_TRAN_TO_SESSION, static_cast<unsigned int>(sessionIdOfCall(20)));
    // The configured 50 ms is waited twice, 100 ms in all, before the transfer has been carried
    // out.
    EXPECT_EQ(std::vector<unsigned int>({50, 50}), sleeps);
    ASSERT_EQ(std::vector<std::string>({"10/20"}), sent(0, kSipTransfer));
    EXPECT_TRUE(journaled("ActionUR_SendUrl", "(28,"));
    // Carol's session leaves without a hang-up; Bob's waits for the result.
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, sessionOfCall(20));
    EXPECT_EQ(0u, requests(0, kSipHangUp));
    ASSERT_NE(nullptr, sessionOfCall(10));
    // State 12 is the one in which a session waits for its transfer result; the other transfer
    // test expects the same. The result 0 below ends it.
    EXPECT_EQ(12, sessionOfCall(10)->GetSessionState());
    post(PHONE_MSG_TRANSFER_RESULT, 10, 0);
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, sessionOfCall(10));
}

TEST_F(ConfTest, AttendedAndSemiAttendedTransferThroughAConsultationCall)
{
    struct Case {
        const char* name;
        bool answered;  // the target answers before the transfer
        int semiSwitch;
    };
    // An answered target is joined call to call. A ringing one is treated the same when the switch
    // is on; when it is off, the phone drops the ringing call and transfers to the number instead.
    for (const Case& c : {Case{"attended", true, 1}, Case{"semi-attended", false, 1}, Case{"semi off: blind", false, 0}}) {
        SCOPED_TRACE(c.name);
        configParser_SetConfigInt("SemiAttendedTranSwitch", c.semiSwitch);
        configParser_SetConfigInt("HoldTranDelay", 50);
        ASSERT_NE(nullptr, answeredCall(0, 10));
        clearSeen();
        EXPECT_TRUE(talkLogic_AttendedTransfer(10, "300"));
        ASSERT_EQ(1u, requests(0, 0x40003));
        // The consultation call to 300 goes out while Bob waits held.
        EXPECT_TRUE(info(10)->m_bHold);
        // The focused session may be of another kind, such as a conference, so the cast is
        // checked. The new call has an id chosen by the phone and is found through the focus.
        CSingleSession* target = dynamic_cast<CSingleSession*>(sessions().GetFocusedSession());
        ASSERT_NE(nullptr, target);
        ASSERT_NE(nullptr, target->GetCallInfo());
        // The link from the consultation call back to the first call tells the transfer later
        // which two calls belong together.
        EXPECT_EQ(sessionOfCall(10), target->GetSponsorSession(ST_TRANSFER));
        const int targetId = target->GetCallInfo()->m_iCallID;
        post(PHONE_MSG_CALL_RINGBACK, static_cast<QEL_WPARAM>(targetId), 0);
        if (c.answered) {
            established(targetId, 0);
            ASSERT_EQ(ROUTINE_TALKING, target->GetRoutine()->GetRoutineState());
        }
        clearSeen();
        sleeps.clear();
        // The action is sent to the waiting call, not to the consultation call. The phone has to
        // find the target through the link between them.
        action(sessionIdOfCall(10), TALK_ACTION_TRAN);
        if (c.semiSwitch == 0) {
            // The ringing target is dropped and Bob goes to its number blindly.
            EXPECT_EQ(std::vector<std::string>({"10/-1"}), sent(0, kSipTransfer));
            EXPECT_EQ(std::vector<unsigned int>({1000}), sleeps);
            const std::vector<std::string> hangUps = sent(0, kSipHangUp);
            EXPECT_EQ(1, std::count(hangUps.begin(), hangUps.end(), std::to_string(targetId) + "/0"));
        } else {
            EXPECT_EQ(std::vector<std::string>({"10/" + std::to_string(targetId)}), sent(0, kSipTransfer));
            // The configured delay applies to a target in talk. For a ringing one the transfer
            // goes out without any wait, although the setting is 50 in this row too.
            EXPECT_EQ(c.answered ? std::vector<unsigned int>({50, 50}) : std::vector<unsigned int>(), sleeps);
            EXPECT_EQ(0u, requests(0, kSipHangUp));
        }
        platform::advanceClock(2);
        EXPECT_EQ(nullptr, sessionOfCall(targetId));
        ASSERT_NE(nullptr, sessionOfCall(10));
        EXPECT_EQ(12, sessionOfCall(10)->GetSessionState());
        endAllCalls();
    }
}

TEST_F(ConfTest, ConferenceOfAnIncomingAndAnOutgoingCall)
{
    ASSERT_NE(nullptr, answeredCall(0, 10));
    // Dialling out holds the first call, just as answering a second one does. The id is chosen by
    // the phone and is -1 when the call did not come about.
    const int outId = callOutAndTalk("300", 0);
    ASSERT_NE(-1, outId);
    EXPECT_TRUE(info(10)->m_bHold);
    CSingleSession* out = sessionOfCall(outId);
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(ROUTINE_TALKING, out->GetRoutine()->GetRoutineState());
    clearSeen();
    action(out->GetSessionID(), TALK_ACTION_CONF);
    CLocalConfSession* conf = conference();
    ASSERT_NE(nullptr, conf);
    // The held call is listed first and the call that asked comes second, whichever of them was
    // incoming.
    EXPECT_EQ(std::vector<std::string>({"start:10," + std::to_string(outId)}), mixes());
    EXPECT_EQ(conf, sessions().GetFocusedSession());
    farEndCancels(outId);
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, conference());
    ASSERT_NE(nullptr, sessionOfCall(10));
    EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    endAllCalls();
    // A received and a placed call.
    const std::vector<std::string> log = callLog();
    // An entry reads as type and number: 1 for a placed call, 2 for a received one. The two are
    // searched for, so their order in the log is left open.
    ASSERT_EQ(2u, log.size());
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "1 300"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "2 200"));
}

TEST_F(BeTransferredTest, InsideAConferenceTheRemainingSideStaysAParty)
{
    CLocalConfSession* conf = conferenceOfTwo();
    ASSERT_NE(nullptr, conf);
    beTransferred(10, 50);
    CBeTransferredSession* group = grouping();
    ASSERT_NE(nullptr, group);
    // The hosts are nested: the conference holds the group, and the group holds call 10 and the
    // new call. For the conference the group is one party, so the count stays at 2.
    EXPECT_EQ(conf, group->GetHostSession());
    EXPECT_EQ(group, sessionOfCall(10)->GetHostSession());
    EXPECT_EQ(2, conf->GetCountOfConfParty());
    established(50, 0);
    // The transferring party leaves: the new call takes its place in the mix.
    clearSeen();
    farEndCancels(10);
    platform::advanceClock(2);
    const std::vector<std::string> mixed = mixes();
    ASSERT_FALSE(mixed.empty());
    // The last request is the one that counts, as the change may take several. Call 50 stands
    // where 10 stood, ahead of 20, so the party keeps its place.
    EXPECT_EQ("start:50,20", mixed.back());
    EXPECT_EQ(nullptr, grouping());
    ASSERT_EQ(conf, conference());
    ASSERT_NE(nullptr, sessionOfCall(50));
    // With the group gone, the call must be attached to the conference directly, or it would be
    // left without a host while still in the mix.
    EXPECT_EQ(conf, sessionOfCall(50)->GetHostSession());
    EXPECT_EQ(2, conf->GetCountOfConfParty());
    EXPECT_EQ(conf, sessions().GetFocusedSession());
}

TEST_F(BeTransferredTest, RemovingATransferredPartyEndsBothItsCalls)
{
    CLocalConfSession* conf = conferenceOfTwo();
    ASSERT_NE(nullptr, conf);
    beTransferred(10, 50);
    ASSERT_NE(nullptr, grouping());
    established(50, 0);
    clearSeen();
    // The manager screen shows Dave's call in the transferred party's place.
    action(conf->GetSessionID(), TALK_ACTION_REMOVE_PARTY, 50);
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, conference());
    EXPECT_EQ(nullptr, grouping());
    EXPECT_EQ(nullptr, sessionOfCall(10));
    EXPECT_EQ(nullptr, sessionOfCall(50));
    const std::vector<std::string> hangUps = sent(0, kSipHangUp);
    EXPECT_EQ(1, std::count(hangUps.begin(), hangUps.end(), "10/0"));
    EXPECT_EQ(1, std::count(hangUps.begin(), hangUps.end(), "50/0"));
    // One stop and no new start: a single remaining party is an ordinary call and needs no mix.
    // The stop lists the ids that were mixed last, with 50 in place of 10.
    EXPECT_EQ(std::vector<std::string>({"stop:50,20"}), mixes());
    // Carol's call goes on alone, in talk and focused.
    ASSERT_NE(nullptr, sessionOfCall(20));
    EXPECT_EQ(nullptr, sessionOfCall(20)->GetHostSession());
    EXPECT_FALSE(sessionOfCall(20)->IsHide());
    EXPECT_EQ(sessionOfCall(20), sessions().GetFocusedSession());
    farEndCancels(20);
    platform::advanceClock(2);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(ConfTest, FailedServerConferenceShowsTheCallsAgain)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountConfType", 0).c_str(), 2);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountConfURI", 0).c_str(), "conf@pbx.example.net");
    ASSERT_NE(nullptr, answeredCall(0, 10));
    ASSERT_NE(nullptr, answeredCall(0, 20));
    clearSeen();
    action(sessionIdOfCall(20), TALK_ACTION_CONF);
    ASSERT_EQ(1u, requests(0, kSipServerConf));
    // Reading the last message works because the conference request is the last thing sent to the
    // SIP client at this point.
    const int confCallId = static_cast<int>(sipClient(0).back().wParam);
    ASSERT_NE(nullptr, sessionOfCall(confCallId));
    clearSeen();
    post(PHONE_MSG_CALL_FAIL, static_cast<QEL_WPARAM>(confCallId), 486);
    // The failed call may stay for a while to show its failure, so ten seconds pass before its
    // session must be gone.
    platform::advanceClock(10000);
    platform::advanceClock(2);
    EXPECT_EQ(nullptr, sessionOfCall(confCallId));
    ASSERT_NE(nullptr, sessionOfCall(10));
    ASSERT_NE(nullptr, sessionOfCall(20));
    // Both calls were hidden in favour of the conference call. If they stayed so after its
    // failure, the user could no longer reach them.
    EXPECT_FALSE(sessionOfCall(10)->IsHide());
    EXPECT_FALSE(sessionOfCall(20)->IsHide());
    // The conference call is never logged.
    endAllCalls();
    EXPECT_EQ(2u, callLog().size());
}

TEST_F(ConfTest, ConferenceScreenAnswersRefusesAndListensInGroup)
{
    struct Case {
        const char* name;
        TALK_ACTION_TYPE action;
    };
    for (const Case& c : {Case{"answer", TALK_ACTION_ANSWER}, Case{"refuse", TALK_ACTION_REFUSE}}) {
        SCOPED_TRACE(c.name);
        CLocalConfSession* conf = conferenceOfTwo();
        ASSERT_NE(nullptr, conf);
        ASSERT_EQ(1, incomingCall(0, 30));
        clearSeen();
        // The action goes to the conference, which is on the screen, and has to be passed on from
        // there to the call that rings.
        action(conf->GetSessionID(), c.action);
        if (c.action == TALK_ACTION_ANSWER) {
            // The third call is accepted; the conference waits held.
            EXPECT_EQ(1u, requests(0, kSipAccept));
            EXPECT_TRUE(conf->IsInHold());
            EXPECT_EQ(std::vector<std::string>({"10/1", "20/1"}), sent(0, kSipHold));
        } else {
            EXPECT_EQ(1u, requests(0, kSipRefuse));
            EXPECT_FALSE(conf->IsInHold());
        }
        endAllCalls();
    }
    CLocalConfSession* conf = conferenceOfTwo();
    ASSERT_NE(nullptr, conf);
    // Group listening: taken in talk, refused while held.
    DataUI2Logic listen;
    listen.eAction = TALK_ACTION_GROUP_LISTEN;
    // The handler is called directly to see its return value and the redraw flag. The flag is set
    // to true again before the second call, since the first may have changed it.
    bool refresh = true;
    EXPECT_TRUE(conf->OnActionEvent(&listen, refresh));
    platform::advanceClock(300);
    action(conf->GetSessionID(), TALK_ACTION_HOLD);
    refresh = true;
    EXPECT_FALSE(conf->OnActionEvent(&listen, refresh));
    EXPECT_FALSE(refresh);
    // Without the wait the resume could fall into the 300 ms window and the conference would stay
    // held for the checks that follow.
    platform::advanceClock(300);
    action(conf->GetSessionID(), TALK_ACTION_UNHOLD);
    // Actions a conference does not have change nothing.
    clearSeen();
    action(conf->GetSessionID(), TALK_ACTION_SWAP);
    action(conf->GetSessionID(), TALK_ACTION_TRAN);
    EXPECT_TRUE(sipClient(0).empty());
    EXPECT_EQ(conf, conference());
    // A new call from the conference holds it first.
    platform::advanceClock(300);
    // The conference must be held before dialling starts, so that the parties do not hear it and
    // the voice channel is free.
    action(conf->GetSessionID(), TALK_ACTION_NEWCALL);
    EXPECT_TRUE(conf->IsInHold());
}

TEST_F(ConfTest, TransferActionDialsTheTargetAndHandsTheCallOver)
{
    ASSERT_NE(nullptr, answeredCall(0, 10));
    clearSeen();
    action(sessionIdOfCall(10), TALK_ACTION_TRAN);
    CSingleSession* entry = dynamic_cast<CSingleSession*>(sessions().GetFocusedSession());
    ASSERT_NE(nullptr, entry);
    ASSERT_NE(nullptr, entry->GetRoutine());
    // With no second call to transfer to, the action opens an entry screen in a session of its
    // own. The first call is held meanwhile.
    EXPECT_EQ(ROUTINE_PRETRAN, entry->GetRoutine()->GetRoutineState());
    EXPECT_TRUE(info(10)->m_bHold);
    std::string number = "300";
    // The digits are handed over first; the send action carries none and dials what the entry has
    // received.
    action(entry->GetSessionID(), TALK_ACTION_TEXT_CHANGE, 0, 0, &number);
    action(entry->GetSessionID(), TALK_ACTION_SEND);
    ASSERT_EQ(1u, requests(0, 0x40003));
    // The call request is the latest message to the SIP client, and its wParam holds the id that
    // the phone gave the new call.
    const int targetId = static_cast<int>(sipClient(0).back().wParam);
    CSingleSession* target = sessionOfCall(targetId);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(sessionOfCall(10), target->GetSponsorSession(ST_TRANSFER));
    ringback(targetId, 0);
    established(targetId, 0);
    clearSeen();
    // This time the action comes from the consultation call. The request is the same as when it
    // comes from the waiting call: call 10 moves and the new call is the target.
    action(target->GetSessionID(), TALK_ACTION_TRAN);
    EXPECT_EQ(std::vector<std::string>({"10/" + std::to_string(targetId)}), sent(0, kSipTransfer));
}

TEST_F(ConfTest, ConferenceActionOnOneCallDialsTheThirdParty)
{
    ASSERT_NE(nullptr, answeredCall(0, 10));
    clearSeen();
    // Alone, the conference action opens a dialling screen for the party to add.
    action(sessionIdOfCall(10), TALK_ACTION_CONF);
    CSingleSession* entry = dynamic_cast<CSingleSession*>(sessions().GetFocusedSession());
    ASSERT_NE(nullptr, entry);
    ASSERT_NE(nullptr, entry->GetRoutine());
    EXPECT_EQ(ROUTINE_DIALING, entry->GetRoutine()->GetRoutineState());
    // The new session remembers which call it is to be joined with, and for what purpose. The
    // transfer tests find the same kind of link under ST_TRANSFER.
    EXPECT_EQ(sessionOfCall(10), entry->GetSponsorSession(ST_CONFERENCE));
    EXPECT_TRUE(info(10)->m_bHold);
    std::string number = "300";
    action(entry->GetSessionID(), TALK_ACTION_TEXT_CHANGE, 0, 0, &number);
    action(entry->GetSessionID(), TALK_ACTION_SEND);
    ASSERT_EQ(1u, requests(0, 0x40003));
    const int targetId = static_cast<int>(sipClient(0).back().wParam);
    ringback(targetId, 0);
    established(targetId, 0);
    ASSERT_NE(nullptr, sessionOfCall(targetId));
    // Once the third party talks, the conference action joins the two.
    EXPECT_EQ(nullptr, conference());
    // The answer alone does not join the calls, which leaves the user time to speak to the third
    // party first. The conference is made by this second press.
    action(sessionIdOfCall(targetId), TALK_ACTION_CONF);
    CLocalConfSession* conf = conference();
    ASSERT_NE(nullptr, conf);
    EXPECT_EQ(2, conf->GetCountOfConfParty());
    const std::vector<std::string> mixed = mixes();
    ASSERT_FALSE(mixed.empty());
    EXPECT_EQ("start:10," + std::to_string(targetId), mixed.back());
}

}  // namespace
