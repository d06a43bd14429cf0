// The idle screen's logic: its flags and their notifications, the default
// line switching, shortcut keys, the main menu and the wallpaper.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "CommonUnits/commonunits_media.h"
#include "CommonUnits/commonunits_status.h"
#include "IdleScreen/idlescreen_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "ui/framework.h"

using NS_IDLESCREEN::CIdleScreenController;
using NS_IDLESCREEN::CIdleScreenModel;

namespace {

// Drives the idle screen's model and controller and judges them by what they leave behind: return
// values, stored settings, recorded notifications and journal entries. The tests reach the
// controller through idle(), while the flag test also builds a model of its own to see its
// starting values. Settings, lines and files are put in place before the call that reads them, and
// the notification or journal record is cleared where earlier entries would blur the result. The
// controller, the silent-ring status and the menu controller's presence outlive a single test, so
// TearDown resets them before the base fixture's own teardown.
class IdleScreenTest : public dsskeytest::KeyTest {
protected:
    void TearDown() override
    {
        CIdleScreenController::ReleaseInstance();
        CommonUnits_RemoveStatus(PHONE_STATUS_RING_VOLUME_ZERO);
        platform::ui::setMenuControllerPresent(true);
        dsskeytest::KeyTest::TearDown();
    }
    CIdleScreenController* idle() { return CIdleScreenController::GetInstance(); }

    // The notifications with that id since the last clear: their lParams.
    static std::vector<long> sent(unsigned int id)
    {
        // Matches are collected in the order sent. The flag and wParam checks do not stop the
        // test, so a notification that fails them still appears in the result.
        std::vector<long> out;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id == id) {
                EXPECT_FALSE(n.flag);
                EXPECT_EQ(n.wParam, 0u);
                out.push_back(static_cast<long>(n.lParam));
            }
        }
        return out;
    }
};

TEST_F(IdleScreenTest, FlagsStartFromTheSettingsAndAnnounceEachChangeOnce)
{
    // Both settings must be stored before the model is constructed, because its starting flags
    // come from them; the flags not set here are expected to start false.
    configParser_SetConfigInt("VpnSwitch", 1);
    configParser_SetConfigInt("BeHaveCallLog", 1);
    CIdleScreenModel model;
    EXPECT_TRUE(model.IsVpnOpen());
    EXPECT_FALSE(model.IsBroadSoftContactUsed());
    EXPECT_TRUE(model.IsCallLogUsed());
    EXPECT_FALSE(model.IsContactAndCallLogOpen());
    EXPECT_FALSE(model.IsHotDeskingOpen());
    EXPECT_EQ(model.GetCurrentLine(), -1);
    EXPECT_EQ(model.GetCurrentAccountId(), -1);

    // The setters take bool or int; wrapping each in a function of int lets one table drive them
    // all, with v != 0 making the bool.
    struct Case {
        unsigned int id;
        std::function<void(int)> set;
        int unchanged;  // the present value
        int changed;
    };
    const Case cases[] = {
        {608, [&](int v) { model.SetVpn(v != 0); }, 1, 0},
        {609, [&](int v) { model.SetCurrentLine(v); }, -1, 2},
        {610, [&](int v) { model.SetBroadSoftContactUsed(v != 0); }, 0, 1},
        {611, [&](int v) { model.SetCallLogUsed(v != 0); }, 1, 0},
        {612, [&](int v) { model.SetContactAndCallLog(v != 0); }, 0, 1},
        {613, [&](int v) { model.SetHotDesking(v != 0); }, 0, 1},
        {614, [&](int v) { model.SetCurrentAccoutId(v); }, -1, 3},
    };
    // For 609, setting line -1 again sends nothing, then setting 2 twice sends one notification
    // with lParam 2. The size check also rules out an extra notification under another id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        platform::clearNotifications();
        c.set(c.unchanged);
        EXPECT_TRUE(platform::notifications().empty());
        c.set(c.changed);
        c.set(c.changed);
        EXPECT_THAT(sent(c.id), testing::ElementsAre(c.changed));
        EXPECT_EQ(platform::notifications().size(), 1u);
    }
    EXPECT_EQ(model.GetCurrentLine(), 2);
    EXPECT_FALSE(model.IsVpnOpen());

    // The controller forwards to its model; without one it answers false / 0.
    platform::clearNotifications();
    idle()->SetHotDesking(true);
    EXPECT_TRUE(idle()->IsHotDeskingOpen());
    EXPECT_THAT(sent(613), testing::ElementsAre(1));
    idle()->MyFinal();
    idle()->SetVpn(false);
    EXPECT_FALSE(idle()->IsVpnOn());
    EXPECT_EQ(idle()->GetCurrentLine(), 0);
}

TEST_F(IdleScreenTest, SilentRingRaisesItsStatusAtStart)
{
    for (int volume : {0, 5}) {
        SCOPED_TRACE(volume);
        // Without this the status raised in the round with volume 0 could still be there in the
        // round with volume 5.
        CommonUnits_RemoveStatus(PHONE_STATUS_RING_VOLUME_ZERO);
        voice_SetVolume(volume, VOLUME_RING, true);
        // The volume is looked at when the controller starts, so the old instance has to go before
        // idle() can show the effect of the new volume.
        CIdleScreenController::ReleaseInstance();
        idle();
        EXPECT_EQ(CommonUnits_GetPopupStatus(PHONE_STATUS_RING_VOLUME_ZERO) != 0, volume == 0);
    }
}

TEST_F(IdleScreenTest, SwitchingTheDefaultLine)
{
    struct Case {
        const char* name;
        // The list's backing array lives as long as the table it is initialised in; a Case copied
        // out to outlive the table would hold a dangling list.
        std::initializer_list<int> lines;  // registered, first the default
        std::function<void()> prepare;  // after registration
        bool next;
        bool switched;
        int defaultAfter;
    };
    const Case cases[] = {
        {"next after the last is the first", {0, 1, 2}, [] { CAccountManager::GetInstance()->SetDefaultAccount(2); },
         true, true, 0},
        {"previous before the first is the last", {0, 1, 2}, nullptr, false, true, 2},
        {"next", {0, 1, 2}, nullptr, true, true, 1},
        {"one registered line", {0}, nullptr, true, false, 0},
        {"the next line disabled: no further line is tried", {0, 1, 2},
         [] { dsskeytest::setLine(1, "AccountEnable", "0"); }, true, false, 0},
        {"the default line unregistered: the last registered line", {0, 1, 2},
         [] {
             msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 0, LS_REGISTER_FAILED);
             platform::runUntilIdle();
             CAccountManager::GetInstance()->SetDefaultAccount(0);
         },
         true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAccountManager::GetInstance()->LoadAllLineAccount();
        platform::runUntilIdle();
        dsskeytest::startLines(root, c.lines);
        if (c.prepare) {
            c.prepare();
        }
        // Read after prepare, which may itself move the default, and before the journal is
        // cleared, so that the switch is the first entry.
        const int before = idle()->GetDefaultAccountID();
        platform::journal::clear();
        EXPECT_EQ(idle()->SwitchDefaultAccount(c.next), c.switched);
        EXPECT_EQ(platform::journal::entries().front(),
                  std::string("CIdleScreenController::SwitchDefaultAccount(") + (c.next ? "true" : "false") + ")");
        EXPECT_EQ(idle()->GetDefaultAccountID(), c.defaultAfter);
        if (!c.switched) {
            EXPECT_EQ(idle()->GetDefaultAccountID(), before);
        }
        // Each round loads the manager anew, so the lines of one case are dropped before the next.
        CAccountManager::GetInstance()->UninitializeObject();
    }
}

TEST_F(IdleScreenTest, AccountListLeavesOutTheSpecialLines)
{
    dsskeytest::startLines(root, {0, 1, 2});
    // The marked line sits between two normal ones, so the expected list 0, 2 shows that it is
    // skipped and the order kept.
    dsskeytest::setLine(1, "AccountDirectIP", "1");
    std::list<CAccount> lines;
    EXPECT_TRUE(idle()->GetAccountList(lines));
    std::vector<int> ids;
    for (const CAccount& line : lines) {
        ids.push_back(line.GetAccountId());
    }
    EXPECT_THAT(ids, testing::ElementsAre(0, 2));
    EXPECT_EQ(idle()->GetDefaultAccountID(), 0);
    EXPECT_EQ(idle()->GetDefaultAccountLabel(), CAccountManager::GetInstance()->GetDefaultAccount()->GetLabel());
}

TEST_F(IdleScreenTest, ShortcutKeyFourTogglesDoNotDisturb)
{
    dsskeytest::startLines(root, {0});
    // These other key types must leave the setting at 0; only then do two presses of the
    // do-not-disturb key take it to 1 and back to 0.
    for (int type : {7, 15, 16}) {
        idle()->ProcessShortcutKey(static_cast<ShortcutKeyType>(type), 0);
    }
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 0);
    idle()->ProcessShortcutKey(SHORTCUT_KEY_DND, 0);
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 1);
    idle()->ProcessShortcutKey(SHORTCUT_KEY_DND, 0);
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 0);
}

TEST_F(IdleScreenTest, MainMenuOpensThroughTheMenuScreens)
{
    EXPECT_TRUE(idle()->EnterMainMenu());
    // The match is exact and the journal is not cleared first, so creating the controller must not
    // write an entry either.
    EXPECT_THAT(platform::journal::entries(),
                testing::ElementsAre("CIdleScreenController::EnterMainMenu()",
                                     "CMenuController::DoAction(\"OpenMenu(menu_list.xml)\")"));
    // With no menu controller the call is still journalled, but no action follows and the result
    // is false.
    platform::ui::setMenuControllerPresent(false);
    platform::journal::clear();
    EXPECT_FALSE(idle()->EnterMainMenu());
    EXPECT_THAT(platform::journal::entries(), testing::ElementsAre("CIdleScreenController::EnterMainMenu()"));
}

TEST_F(IdleScreenTest, WallpaperFallsBackToTheDefaultOne)
{
    root.write("/config/wallpaper/Beach.jpg", "jpeg");
    const std::string fallback = CommonUnits_GetDefaultWallpaper();
    ASSERT_FALSE(fallback.empty());
    // The directory exists, since Beach.jpg was written into it, yet it gives the fallback: a path
    // that merely exists is not enough.
    const std::pair<const char*, std::string> cases[] = {
        {"", fallback},
        {"/config/wallpaper/Gone.jpg", fallback},
        {"/config/wallpaper", fallback},
        {"/config/wallpaper/Beach.jpg", "/config/wallpaper/Beach.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The same controller serves every round, so the wallpaper has to follow the setting at
        // each call, not a value kept from its start.
        configParser_SetConfigString("CurrentWallpaper", c.first);
        EXPECT_EQ(idle()->GetCurrentWallpaper(), c.second);
    }
}

}  // namespace
