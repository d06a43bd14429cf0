// The do-not-disturb and call-waiting pages: DND phone-wide and per line
// with one broadcast per real change; call waiting's switches notified and
// its codes posted to the phone services, which send the code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/commonunits_api.h"
#include "Setting/CallWaiting/CallWaitingController.h"
#include "Setting/Dnd/DndController.h"
#include "linesettings_fixture.h"

namespace {

using linesettingtest::Change;
using NS_SETTING::CallWaitingData;
using NS_SETTING::CCallWaitingController;
using NS_SETTING::CDndController;
using NS_SETTING::DndData;
using testing::ElementsAre;
using testing::IsEmpty;

// The tests seed the configuration, call the settings controllers, and compare the stored values
// with the messages the fixture recorded. Phone-wide DND lives in configuration keys, per-line DND
// in the [DNDAccountN] sections of this file. DND broadcasts are checked straight after the call,
// but call-waiting results need platform::runUntilIdle() first. Records pile up until clearSeen(),
// so an expectation covers everything since the last clear.
const char kUserIni[] = "/config/user/user.ini";

class DndSettingsTest : public linesettingtest::LineSettingTest {
protected:
    static CDndController* dnd() { return CDndController::GetInstance(); }
    static CCallWaitingController* waiting() { return CCallWaitingController::GetInstance(); }
    // 0x10007 group 11 as the main thread got it.
    size_t codeChanges() const
    {
        // Only messages already dispatched count, so a test has to run the loop first.
        size_t n = 0;
        for (const Change& c : dispatched()) {
            n += c.group == 11 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DndSettingsTest, ReadsPhoneWideAndPerLine)
{
    // DND takes 2 as on, here and in the ini file, while the call-waiting switch reads 2 as off.
    setKey("DndStatus", 2);
    setKey("DndOnCode", std::string("*78"));
    setKey("DndOffCode", std::string("*79"));
    root.write(kUserIni, "[DNDAccount1]\nDND = 2\nDND_On_Code = *60\n[DNDAccount2]\nDND = 0\n");
    struct Row {
        int line;
        bool on;
        std::string onCode, offCode;
    };
    const Row rows[] = {{-1, true, "*78", "*79"}, {1, true, "*60", ""}, {2, false, "", ""}, {5, false, "", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        DndData d;
        // The old text must be overwritten even when the file has no such key.
        d.m_strOffCode = "stale";
        ASSERT_TRUE(dnd()->GetDndData(&d, r.line));
        EXPECT_EQ(d.m_bOn, r.on);
        EXPECT_EQ(d.m_strOnCode, r.onCode);
        EXPECT_EQ(d.m_strOffCode, r.offCode);
    }
    DndData untouched;
    // A marker that the failing reads below must leave in place.
    untouched.m_strOnCode = "untouched";
    EXPECT_FALSE(dnd()->GetDndData(nullptr, -1));
    EXPECT_FALSE(dnd()->GetDndData(&untouched, 6));
    makeUnreadable(kUserIni);
    EXPECT_FALSE(dnd()->GetDndData(&untouched, 1));
    EXPECT_EQ(untouched.m_strOnCode, "untouched");
}

TEST_F(DndSettingsTest, WritesAndBroadcastsOnlyRealChanges)
{
    root.write(kUserIni, "[DNDAccount3]\nDND = 1\nDND_On_Code = *60\nDND_Off_Code = *61\n");
    DndData line3;
    ASSERT_TRUE(dnd()->GetDndData(&line3, 3));
    clearSeen();
    // Saving what was just read returns false, so false means "nothing changed" as well as
    // "refused".
    EXPECT_FALSE(dnd()->SetDndData(line3, 3));
    EXPECT_THAT(broadcasts(), IsEmpty());
    line3.m_strOffCode = "*62";
    EXPECT_TRUE(dnd()->SetDndData(line3, 3));
    EXPECT_EQ(root.read(kUserIni), "[DNDAccount3]\nDND = 1\nDND_On_Code = *60\nDND_Off_Code = *62\n");
    EXPECT_THAT(broadcasts(), ElementsAre(Change{30, 0}));

    recordWrites();
    DndData phone;
    phone.m_bOn = true;
    EXPECT_TRUE(dnd()->SetDndData(phone, -1));
    // All three keys are written, the empty codes included.
    EXPECT_THAT(writes, ElementsAre("DndStatus=1", "DndOnCode=", "DndOffCode="));
    EXPECT_FALSE(dnd()->SetDndData(phone, -1));
    EXPECT_THAT(broadcasts(), ElementsAre(Change{30, 0}, Change{30, 0}));

    // Lines outside 0 to 5 and an unreadable file: nothing written or sent.
    clearSeen();
    EXPECT_FALSE(dnd()->SetDndData(phone, 6));
    makeUnreadable(kUserIni);
    EXPECT_FALSE(dnd()->SetDndData(phone, 3));
    EXPECT_THAT(broadcasts(), IsEmpty());
}

TEST_F(DndSettingsTest, CallWaitingSwitchesNotifyAndCodesReachThePhoneServices)
{
    setKey("CallWaitingSwitch", 2);
    setKey("CallWaitingToneSwitch", 1);
    CallWaitingData data;
    ASSERT_TRUE(waiting()->GetCallWaitingData(&data));
    EXPECT_FALSE(data.m_bOn) << "2 reads off";
    EXPECT_TRUE(data.m_bPlayTone);

    // Saving the switch off writes 0 and notifies 911 with 0.
    clearSeen();
    // The record was not edited, yet the stored 2 differs from the 0 that off is written as, so
    // this counts as a change. The tone's stored 1 already matches, so 912 stays silent.
    waiting()->SetCallWaitingData(data);
    platform::runUntilIdle();
    EXPECT_EQ(storedInt("CallWaitingSwitch"), 0);
    EXPECT_THAT(notes(911), ElementsAre(Change{0, 0}));
    EXPECT_THAT(notes(912), IsEmpty());
    EXPECT_EQ(codeChanges(), 0u);

    // Unchanged: nothing at all.
    clearSeen();
    waiting()->SetCallWaitingData(data);
    platform::runUntilIdle();
    EXPECT_THAT(platform::notifications(), IsEmpty());
    EXPECT_EQ(codeChanges(), 0u);

    // Only the tone: 912, no code change.
    data.m_bPlayTone = false;
    waiting()->SetCallWaitingData(data);
    platform::runUntilIdle();
    EXPECT_THAT(notes(912), ElementsAre(Change{0, 0}));
    EXPECT_THAT(notes(911), IsEmpty());
    EXPECT_EQ(codeChanges(), 0u);

    // Only the off code: written and posted once to the phone services.
    clearSeen();
    data.m_strOffCode = "*71";
    waiting()->SetCallWaitingData(data);
    platform::runUntilIdle();
    EXPECT_EQ(storedText("CallWaitingOffCode"), "*71");
    EXPECT_EQ(codeChanges(), 1u);
    EXPECT_THAT(broadcasts(), IsEmpty()) << "posted to the phone's own thread only";
    EXPECT_THAT(platform::notifications(), IsEmpty());

    CallWaitingData again;
    ASSERT_TRUE(waiting()->GetCallWaitingData(&again));
    EXPECT_EQ(again, data);

    // After MyFinal the controller refuses reads and drops saves. The switch is turned on below so
    // that a save that got through would show as 1.
    waiting()->MyFinal();
    EXPECT_FALSE(waiting()->GetCallWaitingData(&again));
    data.m_bOn = true;
    waiting()->SetCallWaitingData(data);
    EXPECT_EQ(storedInt("CallWaitingSwitch"), 0) << "no model: nothing";
}

// The phone services send the call-waiting code of the default line when
// the codes change.
TEST_F(DndSettingsTest, ACodeChangeSendsTheCallWaitingCode)
{
    writeLine(0, "sip.example.net");
    start();
    report(0, 2);
    CommonUnits_Init();
    platform::runUntilIdle();
    // Drops the start-up traffic, so that only messages caused by the save are searched.
    clearSeen();
    // With the switch on, the on code is the one expected to be sent.
    setKey("CallWaitingSwitch", 1);
    CallWaitingData data;
    ASSERT_TRUE(waiting()->GetCallWaitingData(&data));
    data.m_strOnCode = "*56";
    waiting()->SetCallWaitingData(data);
    platform::runUntilIdle();
    bool sent = false;
    for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient0")) {
        // The message is searched as raw bytes for the code joined to the line's server, which
        // avoids depending on its layout.
        const std::string text(m.data.begin(), m.data.end());
        sent = sent || (!m.broadcast && text.find("sip:*56@sip.example.net") != std::string::npos);
    }
    EXPECT_TRUE(sent);
    CommonUnits_Final();
    // The singleton outlives the test, so its state is reset for the next one.
    CFeatureCode::GetInstance()->Reset();
}

}  // namespace
