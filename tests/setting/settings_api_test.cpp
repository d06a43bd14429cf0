// The settings library's flat interface: names of the user modes, default
// icons, the controllers it starts and ends, and its message handler for
// network changes, time-zone reloads and reboot requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Setting/Display/DisplayController.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/Status/StatusManager.h"
#include "Setting/Anonymous/AnonymousCallController.h"
#include "Setting/AutoAnswer/AutoAnswerController.h"
#include "Setting/VoiceMail/VoiceMailController.h"
#include "Setting/Reset/ResetAndRebootController.h"
#include "Setting/Sound/SoundController.h"
#include "Setting/DateTime/DateAndTimeController.h"
#include "Setting/setting_api.h"
#include "Setting/setting_testing.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "talk/call_flow.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs the settings library on top of the call-flow fixture, whose lines, calls and message
// helpers the tests use. The controllers are shared across the process, so TearDown releases them
// one by one to keep one test's state out of the next.
class SettingApiTest : public callflow::CallFlowTest {
protected:
    void TearDown() override
    {
        Setting_UnRegisterMessage();
        Setting_Final();
        // Setting_Final leaves this controller alive, as InitAndFinalKeepTheAutoAnswer shows, so
        // it needs a release of its own.
        NS_SETTING::CAutoAnswerController::ReleaseInstance();
        CFeatureCode::GetInstance()->Reset();
        NS_CU::CStatusManager::ReleaseInstance();
        NS_SETTING::CResetAndRebootController::ReleaseInstance();
        NS_SETTING::CDateAndTimeController::ReleaseInstance();
        NS_SETTING::CDisplayController::ReleaseInstance();
        NS_SETTING::CSoundController::ReleaseInstance();
        setting_testing::ResetUserMode();
        // The base goes last, so the releases above still run inside the set-up it made.
        callflow::CallFlowTest::TearDown();
    }
    // What a local process's message gets back from the main thread.
    static int send(unsigned int id, QEL_WPARAM wParam)
    {
        // Sending, unlike posting, hands back the handler's result: the tests expect 1 for a
        // handled message and 0 for one that is refused or has no handler.
        return msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), id, wParam, 0);
    }
    static std::vector<std::string> reboots() { return platform::journal::entriesStartingWith("sysreboot"); }
};

TEST_F(SettingApiTest, UserNames)
{
    EXPECT_EQ(Setting_GetUserNameByUserMode(USER_MODE_USER), "user");
    EXPECT_EQ(Setting_GetUserNameByUserMode(USER_MODE_VAR), "var");
    EXPECT_EQ(Setting_GetUserNameByUserMode(USER_MODE_ADMIN), "admin");
    EXPECT_EQ(Setting_GetUserNameByUserMode(static_cast<UserMode>(3)), "");

    configParser_SetConfigString("UserNameAdmin", "Chief");
    EXPECT_EQ(Setting_GetUserDisplayName("admin"), "Chief");
    EXPECT_EQ(Setting_GetUserDisplayName("Admin"), "Admin") << "exact comparison";
    // An empty stored name counts as none, so the user name passed in comes back; a name like
    // guest also returns unchanged.
    configParser_SetConfigString("UserNameAdmin", "");
    EXPECT_EQ(Setting_GetUserDisplayName("admin"), "admin");
    configParser_SetConfigString("UserNameVar", "");
    EXPECT_EQ(Setting_GetUserDisplayName("var"), "var");
    EXPECT_EQ(Setting_GetUserDisplayName("guest"), "guest");

    Setting_SetUserMode(USER_MODE_ADMIN);
    EXPECT_EQ(Setting_GetUserMode(), USER_MODE_ADMIN);
}

TEST_F(SettingApiTest, DefaultIconsKeepTheLastPath)
{
    // The table lives as long as the process: each run takes a type not used before.
    static int next = 40;
    const int type = next++;
    const auto unused = static_cast<ESettingDefaultIconType>(type);
    EXPECT_EQ(Setting_GetDefaultIcon(unused), "");
    // Emptied here so the comparison below sees the two set calls alone. Both are logged, although
    // the second path replaces the first.
    platform::journal::clear();
    Setting_SetDefaultIcon(unused, "/a.png");
    Setting_SetDefaultIcon(unused, "/b.png");
    EXPECT_EQ(Setting_GetDefaultIcon(unused), "/b.png");
    const std::string t = std::to_string(type);
    EXPECT_THAT(platform::journal::entriesStartingWith("Setting_SetDefaultIcon"),
                ElementsAre("Setting_SetDefaultIcon(" + t + ", /a.png)", "Setting_SetDefaultIcon(" + t + ", /b.png)"));
}

TEST_F(SettingApiTest, CurrentMediaAndLevelsComeFromTheControllers)
{
    // A stored prefix stands for a folder: Resource:sea.jpg comes back under
    // /phone/resource/sysdata/wallpaper, and Config:r.wav under /data/userdata/sound. The theme is
    // stored as a full path and comes back as it is.
    configParser_SetConfigString("CurrentWallpaper", "Resource:sea.jpg");
    configParser_SetConfigString("CurrentRing", "Config:r.wav");
    configParser_SetConfigString("CurrentTheme", "/phone/resource/theme/red");
    configParser_SetConfigInt("ActiveLevel", 4);
    EXPECT_EQ(Setting_GetCurrentWallpaper(), "/phone/resource/sysdata/wallpaper/sea.jpg");
    EXPECT_EQ(Setting_GetCurrentRing(), "/data/userdata/sound/r.wav");
    EXPECT_EQ(Setting_GetCurrentTheme(), "/phone/resource/theme/red");
    EXPECT_EQ(Setting_GetCurrentBacklightLevel(), 4);
}

TEST_F(SettingApiTest, InitAndFinalKeepTheAutoAnswer)
{
    auto setLine = [](int id, const char* key, const char* value) {
        configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value);
    };
    setLine(0, "AccountAutoAnswerSwitch", "1");
    setLine(1, "AccountSendAnonymous", "1");
    setLine(1, "AccountAnonymousCallOffCode", "*68");
    // Line 1 fails and registers again: the anonymous code calls it made.
    auto reRegister = [this]() {
        post(0x10006, 1, 3);
        // Drops whatever the failure caused, so the count covers only messages that follow the new
        // registration.
        clearSeen();
        post(0x10006, 1, 2);
        int invites = 0;
        for (const platform::RecordedMessage& m : sipClient(1)) {
            invites += m.id == 0x40003 ? 1 : 0;
        }
        return invites;
    };
    auto autoAnswerShown = []() {
        TopPhoneStateList list;
        list.iCount = TopPhoneStateList::MAX_STATE;
        CommonUnits_GetTopStateList(&list);
        for (const PhoneStateData& s : list.arrState) {
            if (s.iStatusId == PHONE_STATUS_AUTO_ANSWER) {
                return true;
            }
        }
        return false;
    };

    CFeatureCode::GetInstance()->Reset();
    Setting_Init();
    // The switch was set before this message, and the status is read after it; the same order is
    // kept when the switch is turned off below.
    post(2120, 0, 0);
    EXPECT_TRUE(autoAnswerShown()) << "the auto-answer controller listens";
    // The failure and registration pair runs twice because the first pair sends no code after a
    // fresh start, and only the second is expected to give one invite.
    EXPECT_EQ(reRegister(), 0) << "the first registration the anonymous controller sees";
    EXPECT_EQ(reRegister(), 1) << "the anonymous controller sends its code";

    Setting_Final();
    // The switch changes only after Setting_Final, so the status can follow it only if the
    // controller still hears the message.
    setLine(0, "AccountAutoAnswerSwitch", "0");
    post(2120, 0, 0);
    EXPECT_FALSE(autoAnswerShown()) << "never released: still listening";
    EXPECT_EQ(reRegister(), 0) << "the anonymous controller is gone";
    Setting_Init();
    // Here the first pair already sends the code, unlike after the first Setting_Init, where one
    // pair passes without it.
    EXPECT_EQ(reRegister(), 1);
}

TEST_F(SettingApiTest, VoiceMailListHasOneEntryPerLine)
{
    EXPECT_FALSE(Setting_GetVoiceMailList(nullptr));
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountVoiceMailNumber", 1).c_str(), "*97");
    NS_SETTING::VoiceMailInfoListData list;
    ASSERT_TRUE(Setting_GetVoiceMailList(&list));
    ASSERT_EQ(list.m_listInfo.size(), 6u);
    EXPECT_EQ(std::next(list.m_listInfo.begin())->m_strMailNumber, "*97");
    EXPECT_EQ(list.m_listInfo.front().m_iUnReadCount, 0);
    EXPECT_TRUE(Setting_OnMsgKeyPress());
}

TEST_F(SettingApiTest, RebootRequests)
{
    Setting_RegisterMessage();
    platform::journal::clear();
    EXPECT_EQ(send(0x10101, 0), 1);
    // A wParam other than 0 is passed on as the reboot code, so 3 gives sysreboot(3).
    EXPECT_EQ(send(0x10101, 3), 1);
    EXPECT_THAT(reboots(), ElementsAre("sysreboot(1)", "sysreboot(3)")) << "wParam 0 reboots with code 1";

    // A call in progress refuses the request.
    ASSERT_NE(talkingCall(41), nullptr);
    // The two reboots above must leave the journal first, or the check for no reboot would find
    // them.
    platform::journal::clear();
    EXPECT_EQ(send(0x10101, 2), 0);
    EXPECT_THAT(reboots(), IsEmpty());

    // The network group reboots at once, in the call too; other groups are
    // not the settings core's.
    EXPECT_EQ(send(0x10007, 9), 1);
    EXPECT_THAT(reboots(), ElementsAre("sysreboot(1)"));
    platform::journal::clear();
    send(0x10007, 8);
    EXPECT_THAT(reboots(), IsEmpty());
    send(0x10102, 0);
    EXPECT_THAT(reboots(), IsEmpty()) << "only the three ids are the settings core's";

    // Unregistered, nothing is handled.
    endAllCalls();
    // The call is ended before this, since a call in progress also gives 0 and would hide whether
    // the handler is really gone.
    Setting_UnRegisterMessage();
    platform::journal::clear();
    EXPECT_EQ(send(0x10101, 0), 0);
    EXPECT_THAT(reboots(), IsEmpty());
}

TEST_F(SettingApiTest, TimeZoneListReload)
{
    Setting_RegisterMessage();
    TimeZoneListData zones;
    // This read comes before the file exists and finds no zones, so the entry seen later proves
    // that message 0x2011 made the controller load the file.
    ASSERT_TRUE(NS_SETTING::CDateAndTimeController::GetInstance()->GetTimeZoneList(&zones));
    EXPECT_THAT(zones, IsEmpty());
    root.write("/config/data/AutoDST.xml", "<DSTData><DST szTime=\"+1\" szZone=\"Rome\"/></DSTData>");
    EXPECT_EQ(send(0x2011, 0), 1);
    // Emptied so that the comparison covers only what the second read delivers.
    zones.clear();
    ASSERT_TRUE(NS_SETTING::CDateAndTimeController::GetInstance()->GetTimeZoneList(&zones));
    // The entry joins szTime and szZone with a space: +1 and Rome give "+1 Rome".
    EXPECT_THAT(zones, ElementsAre("+1 Rome"));
}

}  // namespace
