// Voice mail of the lines: numbers, the overview, dialling, the message key
// and what a changed voice-mail count does on the virtual clock (status 13,
// the delayed first tone, one popup a second, the backlight).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/commonunits_status.h"
#include "Setting/VoiceMail/VoiceMailController.h"
#include "Setting/setting_testing.h"
#include "VoiceChannel/VPMMSGHandler.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "talk/call_flow.h"

namespace {

using NS_SETTING::CVoiceMailController;
using NS_SETTING::VoiceMailConfigData;
using NS_SETTING::VoiceMailConfigListData;
using NS_SETTING::VoiceMailInfoData;
using NS_SETTING::VoiceMailInfoListData;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const unsigned int kVoiceMailChanged = 2122;

// Writes the configuration key directly, so a test can prepare a number without going through
// SetConfigList, which it may be testing.
void setNumber(int line, const char* number)
{
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountVoiceMailNumber", line).c_str(), number);
}

std::string number(int line)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName("AccountVoiceMailNumber", line).c_str());
}

// The tests drive the controller with counts() and the clock, then look at three outputs: the
// status text, the notifications and the tone messages to the voice engine. These pile up, so a
// test drops the old ones before it checks a new step.
class VoiceMailTest : public callflow::CallFlowTest {
protected:
    // The base class comes first because it provides the lines. The status manager is then built
    // anew, with its memory of the first configuration dropped beforehand. mail() creates the
    // controller, without which 2122 has no effect, and clearSeen() comes last so that nothing
    // from the set-up is counted.
    void SetUp() override
    {
        callflow::CallFlowTest::SetUp();
        setting_testing::ResetVoiceMailFlags();
        NS_CU::CStatusManager::ReleaseInstance();
        NS_CU::CStatusManager::ForgetFirstConfig();
        NS_CU::CStatusManager::GetInstance();
        mail();
        clearSeen();
    }
    // Runs against the order of the set-up: the controller goes first and the call environment
    // last.
    void TearDown() override
    {
        CVoiceMailController::ReleaseInstance();
        setting_testing::ResetVoiceMailFlags();
        NS_CU::CStatusManager::ReleaseInstance();
        callflow::CallFlowTest::TearDown();
    }
    static CVoiceMailController* mail() { return CVoiceMailController::GetInstance(); }
    // The line accounts' report of changed counts: the count set on the
    // line, then 2122 with wParam 1 for new mail.
    void counts(int lineId, unsigned unread, bool newMail)
    {
        // The message carries only the new-mail flag and no number, so the count has to be on the
        // line before it is posted.
        line(lineId)->SetUnReadVoiceMailCount(unread);
        post(kVoiceMailChanged, newMail ? 1 : 0, 0);
    }
    // Voice-mail tones the voice engine was asked for (and stops), then
    // forgotten.
    static std::vector<std::string> tones()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("vaServer")) {
            if (m.id != VPM_MSG_TONE) {
                continue;
            }
            // The tone code is in wParam, and 0 there means stop. Other tones are passed over, so
            // those of a call do not appear in the result.
            if (static_cast<int>(m.wParam) == VPM_ToneCode(TONE_VOICE_MAIL)) {
                out.push_back("play");
            } else if (m.wParam == 0) {
                out.push_back("stop");
            }
        }
        // Each call returns only what came since the one before. Tests therefore also call tones()
        // just to throw old entries away.
        platform::clearRemoteMessages("vaServer");
        return out;
    }
    static std::string status13()
    {
        TopPhoneStateList list;
        CommonUnits_GetTopStateList(&list);
        for (const PhoneStateData& d : list.arrState) {
            if (d.iStatusId == 13) {
                return d.strStatusText;
            }
        }
        // A text no status would show, so a missing status cannot be mistaken for one with an
        // empty text.
        return "<none>";
    }
    static std::vector<long> notes(unsigned int id)
    {
        std::vector<long> out;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id == id) {
                out.push_back(static_cast<long>(n.wParam));
            }
        }
        return out;
    }
};

TEST_F(VoiceMailTest, FirstToneAfterStartIsOneSecondLate)
{
    platform::LogCapture log;
    // The SIP user agent reports two new messages on line 1 (the record's
    // second word is the old count).
    const uint32_t record[2] = {0xFFFFFFFFu, 0};
    post(0xa000f, 1, 2, record, sizeof record);
    ASSERT_EQ(line(1)->GetUnReadVoiceMailCount(), 2u);
    EXPECT_EQ(status13(), "2");
    EXPECT_THAT(notes(2636), ElementsAre(1));
    EXPECT_TRUE(log.contains("backlight_RegisterEvent(1, 1)"));
    EXPECT_THAT(tones(), IsEmpty());
    // The delay is checked at its edge: still silent after 999 ms, played with the one millisecond
    // that makes it 1000.
    platform::advanceClock(999);
    EXPECT_THAT(tones(), IsEmpty());
    sleeps.clear();
    platform::advanceClock(1);
    EXPECT_THAT(tones(), ElementsAre("play", "stop")) << "played, held for its length, stopped";
    // The delayed tone waits out its 500 ms in a sleep, so play and stop both appear in a single
    // clock step. The later tone does not sleep, and its stop needs the clock to move on.
    EXPECT_THAT(sleeps, ElementsAre(500u));
    EXPECT_FALSE(CVoiceMailController::m_bDelayVoiceMailTone);

    // A minute later the next one sounds at once, without a wait.
    platform::advanceClock(60000);
    tones();
    sleeps.clear();
    counts(0, 1, true);
    EXPECT_EQ(status13(), "3");
    EXPECT_THAT(tones(), ElementsAre("play"));
    EXPECT_THAT(sleeps, IsEmpty());
    platform::advanceClock(500);
    EXPECT_THAT(tones(), ElementsAre("stop")) << "the voice channel ends the tone after 500 ms";
}

TEST_F(VoiceMailTest, OnePopupASecond)
{
    // With the flag cleared the first tone is not held back, so the tests of the later behaviour
    // need not wait for it.
    CVoiceMailController::m_bDelayVoiceMailTone = false;
    counts(0, 1, true);
    CommonUnits_SetPopupStatus(13, 2);  // the screens show it
    platform::advanceClock(500);        // the tone has ended
    clearSeen();

    // Two reports without new mail within one second: the second only
    // refreshes.
    counts(0, 2, false);
    EXPECT_THAT(notes(2636), ElementsAre(1));
    EXPECT_THAT(tones(), ElementsAre("play"));
    EXPECT_EQ(status13(), "2");
    clearSeen();
    counts(0, 3, false);
    EXPECT_THAT(notes(2636), IsEmpty());
    EXPECT_THAT(notes(610), ElementsAre(0));
    EXPECT_THAT(tones(), IsEmpty());
    EXPECT_EQ(status13(), "2") << "not even the text";

    // A second after the last popup the next may pop up again.
    platform::advanceClock(1000);
    tones();
    clearSeen();
    counts(0, 4, false);
    EXPECT_THAT(notes(2636), ElementsAre(1));
    EXPECT_EQ(status13(), "4");

    // No popup wanted any more: the text is refreshed, 610 sent, no tone.
    CommonUnits_ClearPopupFlag(13);
    // A full second passes again, so the missing popup below comes from the cleared flag and not
    // from the limit of one a second.
    platform::advanceClock(1000);
    tones();
    clearSeen();
    counts(0, 5, false);
    EXPECT_EQ(status13(), "5");
    EXPECT_THAT(notes(610), ElementsAre(0));
    EXPECT_THAT(notes(2636), IsEmpty());
    EXPECT_THAT(tones(), IsEmpty());

    // Nothing unread: the status goes.
    line(0)->SetUnReadVoiceMailCount(0);
    counts(1, 0, false);
    EXPECT_EQ(status13(), "<none>");
    EXPECT_THAT(notes(2636), ElementsAre(0));
}

TEST_F(VoiceMailTest, NoToneWhenSwitchedOffOrInACall)
{
    CVoiceMailController::m_bDelayVoiceMailTone = false;
    // The switch silences the tone only; the status text and the popup still come.
    configParser_SetConfigInt("EnableVoiceMailTone", 0);
    counts(0, 1, true);
    EXPECT_THAT(tones(), IsEmpty());
    EXPECT_EQ(status13(), "1");
    EXPECT_THAT(notes(2636), ElementsAre(1));

    configParser_SetConfigInt("EnableVoiceMailTone", 1);
    ASSERT_NE(talkingCall(41), nullptr);
    // Setting up the call may leave tones and notifications behind, so both are dropped before the
    // report that is to be checked.
    tones();
    clearSeen();
    counts(0, 2, true);
    EXPECT_THAT(tones(), IsEmpty());
    EXPECT_EQ(status13(), "2");
    EXPECT_THAT(notes(2636), ElementsAre(1));
}

TEST_F(VoiceMailTest, DiallingALinesVoiceMail)
{
    setNumber(0, "*97");
    setNumber(1, "*98");
    line(1)->SetUnReadVoiceMailCount(4);
    post(0x10006, 1, LS_DISABLE);
    clearSeen();

    mail()->ClickInfoByIndex(1);  // unread mail, but not registered
    mail()->ClickInfoByIndex(4);  // no such line
    setNumber(0, "");
    mail()->ClickInfoByIndex(0);  // no number
    // A call that was wrongly queued would be placed in this run, so the check for no calls comes
    // only after it.
    platform::runUntilIdle();
    EXPECT_THAT(callflow::placedCalls(), IsEmpty());

    // The same line is dialled as soon as its number is back, so the empty number was what stopped
    // it before.
    setNumber(0, "*97");
    mail()->ClickInfoByIndex(0);
    platform::runUntilIdle();
    EXPECT_THAT(callflow::placedCalls(), ElementsAre(HasSubstr("call(0, sip:*97@")));
}

TEST_F(VoiceMailTest, MessageKeyCallsTheDefaultLine)
{
    platform::journal::clear();
    // The return value is true with or without a call, so only the journal tells whether one was
    // made.
    EXPECT_TRUE(mail()->OnMsgKeyPress());
    EXPECT_THAT(platform::journal::entriesStartingWith("SettingUI_VoiceMailCallOut"),
                ElementsAre("SettingUI_VoiceMailCallOut(0)"));

    // No registered default line: nothing, still true.
    post(0x10006, 0, LS_DISABLE);
    post(0x10006, 1, LS_DISABLE);
    platform::journal::clear();
    EXPECT_TRUE(mail()->OnMsgKeyPress());
    EXPECT_THAT(platform::journal::entriesStartingWith("SettingUI_VoiceMailCallOut"), IsEmpty());
}

TEST_F(VoiceMailTest, NumbersAndOverview)
{
    VoiceMailConfigListData eight;
    for (int i = 0; i < 8; ++i) {
        VoiceMailConfigData c;
        c.m_strMailNumber = "*9" + std::to_string(i);
        eight.m_listConfig.push_back(c);
    }
    mail()->SetConfigList(eight);
    EXPECT_EQ(number(0), "*90");
    EXPECT_EQ(number(5), "*95");
    EXPECT_EQ(number(6), "") << "entries after the sixth are ignored";

    VoiceMailConfigListData three;
    three.m_listConfig.resize(3);
    three.m_listConfig.front().m_strMailNumber = "123";
    mail()->SetConfigList(three);
    EXPECT_EQ(number(0), "123");
    EXPECT_EQ(number(2), "");
    EXPECT_EQ(number(3), "*93") << "lines after the list keep theirs";

    VoiceMailConfigListData numbers;
    ASSERT_TRUE(mail()->GetConfigList(&numbers));
    ASSERT_EQ(numbers.m_listConfig.size(), 6u);
    EXPECT_EQ(numbers.m_listConfig.back().m_strMailNumber, "*95");
    EXPECT_FALSE(mail()->GetConfigList(nullptr));

    // The list of three has just emptied this line's number, so it is set again for the overview.
    setNumber(1, "*91");
    line(1)->SetUnReadVoiceMailCount(3);
    line(1)->SetReadedVoiceMailCount(7);
    VoiceMailInfoListData info;
    ASSERT_TRUE(mail()->GetInfoList(&info));
    ASSERT_EQ(info.m_listInfo.size(), 6u);
    const VoiceMailInfoData second = *std::next(info.m_listInfo.begin());
    EXPECT_EQ(second.m_strMailNumber, "*91");
    EXPECT_EQ(second.m_iLineState, LS_REGISTERED);
    EXPECT_EQ(second.m_iUnReadCount, 3);
    EXPECT_EQ(second.m_iReadCount, 7);
    EXPECT_EQ(second.m_strDisplayName, line(1)->GetDisplayName());
    const VoiceMailInfoData last = info.m_listInfo.back();
    EXPECT_EQ(last.m_iLineState, -1) << "no line 5: the entry stays reset";
    EXPECT_EQ(last.m_strMailNumber, "");
    // Only unread messages are added up: 3, not 10 with the 7 read ones.
    EXPECT_EQ(mail()->GetTotalUnRead(), 3);
    EXPECT_FALSE(mail()->GetInfoList(nullptr));
}

TEST_F(VoiceMailTest, ReleasedControllerKeepsItsFlags)
{
    CVoiceMailController::m_bDelayVoiceMailTone = false;
    CVoiceMailController::ReleaseInstance();
    counts(0, 1, true);
    EXPECT_EQ(status13(), "<none>") << "no handler without the controller";
    mail();
    // The flag is static and outlives the controller. If creating a new one set it again, the tone
    // expected below would come a second late.
    EXPECT_FALSE(CVoiceMailController::m_bDelayVoiceMailTone);
    counts(0, 1, true);
    EXPECT_EQ(status13(), "1");
    EXPECT_THAT(tones(), ElementsAre("play"));
}

}  // namespace
