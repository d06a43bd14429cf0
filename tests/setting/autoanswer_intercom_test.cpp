// The auto-answer page with the idle screen's auto-answer status that
// follows the default line, and the intercom switches with their
// notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CommonUnits/commonunits_status.h"
#include "Setting/AutoAnswer/AutoAnswerController.h"
#include "Setting/Intercom/IntercomController.h"
#include "linesettings_fixture.h"

namespace {

using linesettingtest::Change;
using NS_SETTING::AutoAnswerData;
using NS_SETTING::CAutoAnswerController;
using NS_SETTING::CIntercomController;
using NS_SETTING::IntercomData;
using testing::ElementsAre;
using testing::IsEmpty;

// Posting this id to the phone core thread makes the auto-answer controller read the default
// line's switch again; the tests below use it after they change the stored value behind the
// controller's back.
const unsigned int kDefaultLineChanged = 2120;

class AutoAnswerTest : public linesettingtest::LineSettingTest {
protected:
    // Asks for the instance on each use instead of keeping a pointer, since a test may release the
    // controller halfway.
    static CAutoAnswerController* autoAnswer() { return CAutoAnswerController::GetInstance(); }
    static void post(unsigned int id, QEL_WPARAM w, QEL_LPARAM l)
    {
        // The message goes through the thread's queue, so the loop has to run until idle before a
        // check can see its effect.
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), id, w, l);
        platform::runUntilIdle();
    }
    // Lines 0 to 2 registered, line 0 the default.
    void startLines()
    {
        // The line files have to be there before start(): with none written, start() ends with no
        // lines and no default account.
        for (int id = 0; id < 3; ++id) {
            writeLine(id);
        }
        start();
        for (int id = 0; id < 3; ++id) {
            report(id, 2);
        }
        // The pointer is checked first because the next line dereferences it.
        ASSERT_NE(mgr()->GetDefaultAccount(), nullptr);
        ASSERT_EQ(mgr()->GetDefaultAccount()->GetAccountId(), 0);
    }
};

TEST_F(AutoAnswerTest, ReadsTheSixLinesAndWritesTheNamedOne)
{
    setLine(1, "AccountAutoAnswerSwitch", 1);
    setLine(3, "AccountAutoAnswerSwitch", 2);
    setLine(5, "AccountAutoAnswerSwitch", 1);
    AutoAnswerData data;
    // Actions count lines from 1 while the record counts from 0, so "line_5" gives index 4.
    ASSERT_TRUE(autoAnswer()->GetAutoAnswerDataByClickAction(&data, "line_5"));
    EXPECT_EQ(data.m_iLineIndex, 4);
    EXPECT_THAT(data.m_bLineStatus, ElementsAre(false, true, false, false, false, true)) << "2 reads off";

    // The named line takes its own entry of the record.
    data.m_bLineStatus[4] = true;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_5", data);
    EXPECT_EQ(lineInt(4, "AccountAutoAnswerSwitch"), 1);
    data.m_iLineIndex = 1;
    data.m_bLineStatus[2] = true;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_4", data);
    EXPECT_EQ(lineInt(3, "AccountAutoAnswerSwitch"), 0) << "line 3 took entry 3 (off); stored 2 becomes 0";
    EXPECT_EQ(lineInt(2, "AccountAutoAnswerSwitch"), 0);

    // Nothing for bad actions or indexes.
    recordWrites();
    // The index does not choose the line, yet it must lie within 0 to 5: the values just outside,
    // 6 and -1, stop the write even with a good action.
    AutoAnswerData bad = data;
    bad.m_iLineIndex = 6;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_1", bad);
    bad.m_iLineIndex = -1;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_1", bad);
    // The strings cover no text, no number, the numbers just outside 1 to 6, and another prefix
    // before a number in range.
    for (const char* action : {"", "line_", "line_0", "line_7", "account_1"}) {
        SCOPED_TRACE(action);
        autoAnswer()->SetAutoAnswerDataByClickAction(action, data);
        // A new record for each action, so the comparison shows that a failed read left the
        // caller's record alone.
        AutoAnswerData untouched;
        EXPECT_FALSE(autoAnswer()->GetAutoAnswerDataByClickAction(&untouched, action));
        EXPECT_EQ(untouched, AutoAnswerData());
    }
    EXPECT_THAT(writes, IsEmpty());
    EXPECT_FALSE(autoAnswer()->GetAutoAnswerDataByClickAction(nullptr, "line_1"));

    // The record-only pair.
    AutoAnswerData fresh;
    // This getter succeeds but fills in nothing, so the record keeps its default index of -1; the
    // setter, likewise, reaches no stored key.
    EXPECT_TRUE(autoAnswer()->GetAutoAnswerData(&fresh));
    EXPECT_EQ(fresh, AutoAnswerData());
    EXPECT_EQ(fresh.m_iLineIndex, -1);
    autoAnswer()->SetAutoAnswerData(data);
    EXPECT_THAT(writes, IsEmpty());
    EXPECT_THAT(platform::notifications(), IsEmpty()) << "writes send no message";
}

TEST_F(AutoAnswerTest, TheStatusFollowsTheDefaultLine)
{
    startLines();
    // Called only to create the controller, which must exist before the messages are posted for it
    // to hear them.
    autoAnswer();
    setLine(0, "AccountAutoAnswerSwitch", 1);
    // Storing the key directly does not move the status; it takes the message that follows.
    EXPECT_FALSE(statusShown(PHONE_STATUS_AUTO_ANSWER));
    post(kDefaultLineChanged, 0, 0);
    EXPECT_TRUE(statusShown(PHONE_STATUS_AUTO_ANSWER));

    setLine(0, "AccountAutoAnswerSwitch", 0);
    // The switch is already 0, so the status still showing proves that group 12 did not cause a
    // read; group 13 does.
    post(0x10007, 12, 0);
    EXPECT_TRUE(statusShown(PHONE_STATUS_AUTO_ANSWER)) << "other groups leave it";
    post(0x10007, 13, 0);
    EXPECT_FALSE(statusShown(PHONE_STATUS_AUTO_ANSWER));

    // A line that is not the default leaves the status alone.
    AutoAnswerData data;
    ASSERT_TRUE(autoAnswer()->GetAutoAnswerDataByClickAction(&data, "line_3"));
    data.m_bLineStatus[2] = true;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_3", data);
    EXPECT_EQ(lineInt(2, "AccountAutoAnswerSwitch"), 1);
    EXPECT_FALSE(statusShown(PHONE_STATUS_AUTO_ANSWER));
    // The default line's switch moves the status at once.
    data.m_bLineStatus[0] = true;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_1", data);
    EXPECT_TRUE(statusShown(PHONE_STATUS_AUTO_ANSWER));
    data.m_bLineStatus[0] = false;
    autoAnswer()->SetAutoAnswerDataByClickAction("line_1", data);
    EXPECT_FALSE(statusShown(PHONE_STATUS_AUTO_ANSWER));

    // Released, the controller no longer listens.
    setLine(0, "AccountAutoAnswerSwitch", 1);
    // The switch was stored as 1 first, so a controller still listening would show the status on
    // the next message.
    CAutoAnswerController::ReleaseInstance();
    post(kDefaultLineChanged, 0, 0);
    EXPECT_FALSE(statusShown(PHONE_STATUS_AUTO_ANSWER));
}

TEST_F(AutoAnswerTest, WithoutADefaultLineTheStatusGoes)
{
    start();  // no line files: no lines
    ASSERT_EQ(mgr()->GetDefaultAccount(), nullptr);
    CommonUnits_AddStatus(PHONE_STATUS_AUTO_ANSWER, "");
    setLine(0, "AccountAutoAnswerSwitch", 1);
    autoAnswer();
    post(kDefaultLineChanged, 0, 0);
    EXPECT_FALSE(statusShown(PHONE_STATUS_AUTO_ANSWER));
}

TEST_F(AutoAnswerTest, IntercomSwitchesNotifyOnlyChanges)
{
    CIntercomController* intercom = CIntercomController::GetInstance();
    setKey("IntercomAllowance", 1);
    setKey("IntercomMuteSwitch", 2);
    setKey("IntercomToneSwitch", 1);
    setKey("IntercomBargeSwitch", 0);
    IntercomData data;
    ASSERT_TRUE(intercom->GetIntercomData(&data));
    EXPECT_TRUE(data.m_bAllowed);
    EXPECT_FALSE(data.m_bMute) << "2 reads off";
    EXPECT_TRUE(data.m_bTone);
    EXPECT_FALSE(data.m_bBarge);

    // Mute was stored as 2 but read as off. Storing 0 makes all four keys equal to what the record
    // would write, and clearing afterwards drops whatever the setup itself raised.
    setKey("IntercomMuteSwitch", 0);
    clearSeen();
    intercom->SetIntercomData(data);
    EXPECT_THAT(platform::notifications(), IsEmpty()) << "as stored";

    data.m_bBarge = true;
    // Only barge differs from the store, so one notice is expected in total; its second value is
    // the new state.
    intercom->SetIntercomData(data);
    EXPECT_THAT(notes(1015), ElementsAre(Change{0, 1}));
    EXPECT_EQ(platform::notifications().size(), 1u);
    EXPECT_EQ(storedInt("IntercomBargeSwitch"), 1);

    clearSeen();
    // The store now holds 1, 0, 1, 1 for allowed, mute, tone and barge. This record inverts all
    // four, so each switch sends its own notice with its new value.
    const IntercomData flipped{false, true, false, false};
    intercom->SetIntercomData(flipped);
    EXPECT_THAT(notes(1012), ElementsAre(Change{0, 0}));
    EXPECT_THAT(notes(1013), ElementsAre(Change{0, 1}));
    EXPECT_THAT(notes(1014), ElementsAre(Change{0, 0}));
    EXPECT_THAT(notes(1015), ElementsAre(Change{0, 0}));

    // After MyFinal() the read fails even with a valid record.
    intercom->MyFinal();
    EXPECT_FALSE(intercom->GetIntercomData(&data));
    EXPECT_FALSE(CIntercomController::GetInstance()->GetIntercomData(nullptr));
}

}  // namespace
