// What the user does in a talk with keys and the talk screen's actions: park
// number entry with digit and send keys, DTMF in place of a transfer, flash,
// group park and group listening, keys bound to the call, transfers through a
// key or to another call, and the far party's identity changing meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DssKey/dsskey_api.h"
#include "call_flow.h"
#include "platform/log_capture.h"

namespace {

using namespace callflow::msgid;

class TalkKeysTest : public callflow::CallFlowTest {
protected:
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        platform::ui::setTalkInputContent("");
        for (const char* key : {"KeyAsSendSwitch", "EnableDTMFReplaceTran", "TransferModeViaDsskey",
                                "CallParkMode", "HangUpAfterSuccessTrans", "SemiAttendedTranSwitch"}) {
            configParser_SetConfigInt(key, 0);
        }
        configParser_SetConfigString("CallParkCode", "");
        configParser_SetConfigString("TransferDTMF", "");
    }
    // DTMF digits of the call sent to the voice engine.
    unsigned int dtmfSent(int callId)
    {
        unsigned int n = 0;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            n += (m.id == kVoiceDTMF && static_cast<int>(m.wParam) == callId) ? 1 : 0;
        }
        return n;
    }
    // A key press on the talk screen of the call; whether it was consumed.
    bool key(int callId, int code) { return action(sessionIdOfCall(callId), TALK_ACTION_KEYPRESS, static_cast<unsigned int>(code)); }
    std::vector<std::string> parks() { return platform::journal::entriesStartingWith("callPark_"); }
    // Transfer requests of line 0 as "lParam text".
    std::vector<std::string> transfers()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == 0x4000a) {
                out.push_back(std::to_string(static_cast<int>(m.lParam)) + " " +
                              std::string(reinterpret_cast<const char*>(m.data.data()),
                                          strnlen(reinterpret_cast<const char*>(m.data.data()), m.data.size())));
            }
        }
        return out;
    }
    static bool press(int index) { return dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, index, -1)); }
};

// ---------------------------------------------------------------- park entry

TEST_F(TalkKeysTest, ParkEntryDigitsGoOutAndTheSendKeyParks)
{
    configParser_SetConfigInt("KeyAsSendSwitch", 1);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountRegisterName", 0).c_str(), "reg100");
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    ASSERT_TRUE(sessionAction(10, TALK_ACTION_PARK));
    ASSERT_TRUE(talk->IsInPreTalkPark());
    clearSeen();
    // Digits still go to the far end, and the entry stays.
    EXPECT_FALSE(key(10, '5'));
    EXPECT_EQ(1u, dtmfSent(10));
    EXPECT_TRUE(talk->IsInPreTalkPark());
    EXPECT_TRUE(parks().empty());
    // The send key goes out too, and parks to the typed number.
    platform::ui::setTalkInputContent("77");
    EXPECT_TRUE(key(10, '#'));
    EXPECT_EQ(2u, dtmfSent(10));
    EXPECT_EQ(std::vector<std::string>({"callPark_CallPark(10, 77, 200, 0)"}), parks());
    EXPECT_FALSE(talk->IsInPreTalkPark());
    EXPECT_TRUE(screenShown("CDlgTalkingUI"));
    // The line has no XSI server: the park fails at once and says so.
    EXPECT_EQ(1, static_cast<DataTalking2UI*>(talk->GetDataToUI())->nParkFailed);
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_EXIT_ALERT));

    // Typed through the screen's text action, sent with the send action; an
    // empty entry parks to the line's register name.
    struct Row {
        const char* typed;  // null: no text action
        std::string parked;
    };
    const Row rows[] = {{"123", "callPark_CallPark(10, 123, 200, 0)"}, {nullptr, "callPark_CallPark(10, reg100, 200, 0)"}};
    for (const Row& row : rows) {
        ASSERT_TRUE(sessionAction(10, TALK_ACTION_PARK));
        if (row.typed != nullptr) {
            std::string text = row.typed;
            EXPECT_TRUE(sessionAction(10, TALK_ACTION_TEXT_CHANGE, 0, 0, &text));
            EXPECT_FALSE(sessionAction(10, TALK_ACTION_TEXT_CHANGE, 0, 0, &text));  // unchanged
        }
        clearSeen();
        EXPECT_TRUE(sessionAction(10, TALK_ACTION_SEND));
        EXPECT_EQ(std::vector<std::string>({row.parked}), parks());
    }
    // Cancel leaves the entry, not the call.
    ASSERT_TRUE(sessionAction(10, TALK_ACTION_PARK));
    clearSeen();
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_CANCEL));
    EXPECT_FALSE(talk->IsInPreTalkPark());
    EXPECT_EQ(0u, requests(0, 0x40004));
    EXPECT_TRUE(parks().empty());

    // With a park code the call is parked at once, without an entry.
    configParser_SetConfigInt("CallParkMode", 1);
    configParser_SetConfigString("CallParkCode", "*68");
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_PARK));
    EXPECT_FALSE(talk->IsInPreTalkPark());
    EXPECT_EQ(std::vector<std::string>({"callPark_CallPark(10, , , 0)"}), parks());
    // The code is dialled as a call of its own.
    EXPECT_NE(nullptr, sessionWithNumber("*68"));
    // Group park names the far party.
    clearSeen();
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_GROUP_PARK));
    EXPECT_EQ(std::vector<std::string>({"callPark_GroupCallPark(10, 200, 0)"}), parks());
}

// ---------------------------------------------------------------- DTMF, flash, listening

TEST_F(TalkKeysTest, TransferDigitsInPlaceOfTheTransferFlashAndGroupListening)
{
    ASSERT_NE(nullptr, talkingCall(10));
    configParser_SetConfigInt("EnableDTMFReplaceTran", 1);
    configParser_SetConfigString("TransferDTMF", "1a#B*x");
    clearSeen();
    sleeps.clear();
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_TRAN));
    // Lower-case letters and other characters are skipped; 80 ms apart.
    EXPECT_EQ(4u, dtmfSent(10));
    EXPECT_EQ(std::vector<unsigned int>({80, 80, 80, 80}), sleeps);
    EXPECT_TRUE(transfers().empty());
    configParser_SetConfigInt("EnableDTMFReplaceTran", 0);

    // A transfer is refused while the far end holds the call.
    remoteHold(10, true);
    clearSeen();
    EXPECT_FALSE(sessionAction(10, TALK_ACTION_TRAN));
    EXPECT_FALSE(sessionAction(10, TALK_ACTION_GROUP_LISTEN));  // only while talking
    remoteHold(10, false);

    clearSeen();
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_OEM_FLASH));
    ASSERT_EQ(1u, requests(0, 0x40014));
    EXPECT_EQ(10, static_cast<int>(sipClient(0).back().wParam));
    EXPECT_EQ(0, static_cast<int>(sipClient(0).back().lParam));
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_GROUP_LISTEN));
}

// ---------------------------------------------------------------- keys

TEST_F(TalkKeysTest, LineKeyOfTheTalkHoldsItAndTransferKeysTransferBlind)
{
    callflow::LineKeys keys{root};
    keys.load("<item type=\"15\"><itemdata line=\"0\" /></item>\n"
              "<item type=\"3\"><itemdata value=\"300\" /></item>\n"
              "<item type=\"16\"><itemdata value=\"301\" line=\"0\" /></item>\n");
    ASSERT_NE(nullptr, talkingCall(10));
    platform::advanceClock(2);
    clearSeen();
    // The line key bound to the focused call holds it (a dial screen for a
    // new call on the line follows).
    press(0);
    EXPECT_TRUE(callInfoOf(10)->m_bHold);
    EXPECT_EQ(1u, requests(0, 0x40006));
    endAllCalls();

    struct Row {
        int key;
        int mode;  // "TransferModeViaDsskey"
        std::string sent;
    };
    const Row rows[] = {{1, 2, "-1 sip:300@pbx.example.net"}, {2, 2, "-1 sip:301@pbx.example.net"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        configParser_SetConfigInt("TransferModeViaDsskey", row.mode);
        ASSERT_NE(nullptr, talkingCall(10));
        clearSeen();
        sleeps.clear();
        EXPECT_TRUE(press(row.key));
        EXPECT_EQ(std::vector<unsigned int>({500, 1000}), sleeps);
        EXPECT_EQ(std::vector<std::string>({row.sent}), transfers());
        EXPECT_TRUE(sessionOfCall(10)->IsHide());
        EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 0));  // the media stops
        endAllCalls();
    }
    // DTMF in place of the transfer, through the key too: once.
    configParser_SetConfigInt("EnableDTMFReplaceTran", 1);
    configParser_SetConfigString("TransferDTMF", "9");
    ASSERT_NE(nullptr, talkingCall(10));
    clearSeen();
    EXPECT_TRUE(press(1));
    EXPECT_EQ(1u, dtmfSent(10));
    EXPECT_TRUE(transfers().empty());
}

// ---------------------------------------------------------------- transfer to another call

TEST_F(TalkKeysTest, TransferToAnotherCallAttendedAndSemiAttended)
{
    struct Row {
        const char* name;
        int semiSwitch;  // -1: attended through action 49
        int hangUpAfter;
        std::string sent;
        bool targetHungUp;
    };
    const Row rows[] = {
        {"attended", -1, 0, "20 sip:200@pbx.example.net", false},
        {"attended, hang up after", -1, 1, "20 sip:200@pbx.example.net", false},
        {"semi-attended", 1, 0, "20 sip:200@pbx.example.net", false},
        {"semi-attended as blind", 0, 0, "-1 sip:200@pbx.example.net", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        configParser_SetConfigInt("HangUpAfterSuccessTrans", row.hangUpAfter);
        configParser_SetConfigInt("SemiAttendedTranSwitch", row.semiSwitch < 0 ? 0 : row.semiSwitch);
        CTalkRoutine* first = talkingCall(10);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, talkingCall(20));
        CSingleSession* target = sessionOfCall(20);
        sessions().SetFocusSession(sessionOfCall(10));
        clearSeen();
        if (row.semiSwitch < 0) {
            EXPECT_TRUE(sessionAction(10, TALK_ACTION_TRAN_TO_SESSION, static_cast<unsigned int>(target->GetSessionID())));
        } else {
            first->SemiAttendedTransfer(target);
        }
        EXPECT_EQ(std::vector<std::string>({row.sent}), transfers());
        EXPECT_TRUE(actionUrlSent(26));
        EXPECT_TRUE(actionUrlSent(row.sent[0] == '-' ? 27 : 28));
        // The target call leaves; hung up only when it became a blind transfer.
        bool targetHangUp = false;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            targetHangUp = targetHangUp || (m.id == 0x40004 && static_cast<int>(m.wParam) == 20);
        }
        EXPECT_EQ(row.targetHungUp, targetHangUp);
        platform::advanceClock(2);
        EXPECT_EQ(nullptr, sessionOfCall(20));
        ASSERT_NE(nullptr, sessionOfCall(10));
        EXPECT_EQ(12, sessionOfCall(10)->GetSessionState());
        clearSeen();
        transferResult(10, 0);
        EXPECT_TRUE(actionUrlSent(29));
        bool hungUp = false;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            hungUp = hungUp || (m.id == 0x40004 && static_cast<int>(m.wParam) == 10);
        }
        EXPECT_EQ(row.hangUpAfter != 0, hungUp);
        platform::advanceClock(2);
        EXPECT_EQ(nullptr, sessionOfCall(10));
        endAllCalls();
    }
    // No session with the id: not handled.
    ASSERT_NE(nullptr, talkingCall(10));
    clearSeen();
    EXPECT_FALSE(sessionAction(10, TALK_ACTION_TRAN_TO_SESSION, 9999));
    EXPECT_TRUE(transfers().empty());
}

// ---------------------------------------------------------------- the far party changes

TEST_F(TalkKeysTest, ForwardedAndCalleeIdentityReplaceTheFarParty)
{
    ASSERT_NE(nullptr, talkingCall(10));
    callflow::Caller carol;
    carol.display = "Carol";
    carol.number = "300";
    const std::vector<unsigned char> record = callflow::callerRecord(carol);
    clearSeen();
    post(PHONE_MSG_CALL_FORWARDED, 10, 0, record.data(), static_cast<int>(record.size()));
    EXPECT_EQ("300", callInfoOf(10)->m_tRemoteInfo.m_strNumber);
    EXPECT_EQ("Carol", callInfoOf(10)->m_tRemoteInfo.m_strDisplayName);
    EXPECT_TRUE(actionUrlSent(39));
    // The screens follow 200 ms later.
    EXPECT_FALSE(talkingRecord(10, {"remote=300"}));
    platform::advanceClock(200);
    EXPECT_TRUE(talkingRecord(10, {"remote=300", "name=Carol"}));

    callflow::Caller dave;
    dave.display = "Dave";
    dave.number = "400";
    const std::vector<unsigned char> callee = callflow::callerRecord(dave);
    clearSeen();
    post(PHONE_MSG_CALLEE_ID, 10, 0, callee.data(), static_cast<int>(callee.size()));
    EXPECT_EQ("400", callInfoOf(10)->m_tRemoteInfo.m_strNumber);
    EXPECT_FALSE(actionUrlSent(39));
    // A short record is not read: the party stays.
    post(PHONE_MSG_CALLEE_ID, 10, 0, callee.data(), 40);
    EXPECT_EQ("400", callInfoOf(10)->m_tRemoteInfo.m_strNumber);
    post(PHONE_MSG_CALL_FORWARDED, 10, 0);
    EXPECT_EQ("400", callInfoOf(10)->m_tRemoteInfo.m_strNumber);

    // The SIP side's click-to-dial holds and resumes the talk.
    clearSeen();
    post(PHONE_MSG_CLICK_TO_DIAL, 10, 1);
    EXPECT_TRUE(callInfoOf(10)->m_bHold);
    platform::advanceClock(300);
    post(PHONE_MSG_CLICK_TO_DIAL, 10, 0);
    EXPECT_FALSE(callInfoOf(10)->m_bHold);
    EXPECT_EQ(2u, requests(0, 0x40006));
}

// ---------------------------------------------------------------- encrypted media

TEST_F(TalkKeysTest, ResumeRestartsPlainMediaAtOnceAndEncryptedMediaWithTheFarEnd)
{
    struct Row {
        const char* name;
        bool srtp;
    };
    const Row rows[] = {{"plain", false}, {"SRTP", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(1, incomingCall(0, 10));
        answer(10);
        VOICE_PARAM p = mediaBlock();
        if (row.srtp) {
            std::snprintf(p.szAudioSrtpEncOption, sizeof(p.szAudioSrtpEncOption), "AES_CM_128_HMAC_SHA1_80");
            std::snprintf(p.szAudioSrtpDecOption, sizeof(p.szAudioSrtpDecOption), "AES_CM_128_HMAC_SHA1_80");
        }
        establishedWith(10, p);
        platform::advanceClock(50);
        ASSERT_NE(nullptr, talkOf(10));
        EXPECT_EQ(row.srtp, callInfoOf(10)->IsSRTPEncrypt());
        ASSERT_TRUE(holdCall(10));
        platform::advanceClock(300);
        clearSeen();
        ASSERT_TRUE(resumeCall(10));
        EXPECT_EQ(row.srtp ? 0u : 1u, voiceCount(kVoiceTalk, 10, 1));
        if (row.srtp) {
            // The far end's new parameters start it.
            establishedWith(10, p);
            EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 1));
        }
        endAllCalls();
    }
}

// ---------------------------------------------------------------- intercom

// With "NotHoldByIntercomCall", a call the far end holds while the incoming
// intercom flag is set is held here without a request, and the flag clears.
TEST_F(TalkKeysTest, HoldOfAnIntercomHeldCallSendsNoRequest)
{
    struct Row {
        int notHold;
        bool intercom;
        unsigned int requests;
    };
    const Row rows[] = {{1, true, 0}, {1, false, 1}, {0, true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.notHold) + "/" + std::to_string(row.intercom));
        configParser_SetConfigInt("NotHoldByIntercomCall", row.notHold);
        ASSERT_NE(nullptr, talkingCall(10));
        remoteHold(10, true);
        manager().SetCallInIntercom(row.intercom);
        clearSeen();
        EXPECT_TRUE(holdCall(10));
        EXPECT_TRUE(callInfoOf(10)->m_bHold);
        EXPECT_EQ(row.requests, requests(0, 0x40006));
        EXPECT_EQ(row.intercom && row.requests != 0, manager().GetCallInIntercom());
        manager().SetCallInIntercom(false);
        endAllCalls();
    }
    configParser_SetConfigInt("NotHoldByIntercomCall", 0);
}

}  // namespace
