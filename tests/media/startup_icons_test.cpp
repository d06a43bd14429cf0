// Default icons and style images registered by phonegui's start-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CallLog/calllog_api.h"
#include "CommonUnits/commonunits_media.h"
#include "DefaultIcons.h"
#include "Directory/directory_api.h"
#include "Setting/setting_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "platform/journal.h"
#include "test_root.h"
#include "ui/menu.h"
#include "ui/pxcache.h"

using testing::ElementsAre;

namespace {

// Runs the start-up registration of default icons and style images and checks what was registered.
// The first test compares journal entries, which show each call with its arguments, and adds
// getters for values that are kept. The second test registers everything twice and reads the
// stored values back. Entries are picked by function name, so the order within one group counts,
// but not the order in which the groups register.
class StartupIconsTest : public phonetest::RootedTest {
protected:
    static void RegisterAll()
    {
        RegisterStyleImages();
        RegisterSettingDefaultIcons();
        RegisterCallLogDefaultIcons();
        RegisterDirectoryDefaultIcons();
        RegisterCommonUnitsDefaultIcons();
        RegisterXmlBrowserDefaultIcons();
        RegisterMenuDefaultIcons();
    }
};

TEST_F(StartupIconsTest, EachPairIsOneCallInTableOrder)
{
    RegisterAll();
    // Common start of the theme paths. The XML browser icons do not use it, so theirs are written
    // out in full.
    const std::string t = "/phone/resource/theme/P70Image/common/";
    // Order matters here: the numbers follow the registration table (1, 15, 16, 2, ...) and are
    // not sorted. Sorting that table would break this check.
    EXPECT_THAT(platform::journal::entriesStartingWith("myPxCache::RegisterImage"),
                ElementsAre("myPxCache::RegisterImage(1, " + t + "arrows/combox_icon.png)",
                            "myPxCache::RegisterImage(15, " + t + "widget/option_background.png)",
                            "myPxCache::RegisterImage(16, " + t + "widget/option_selected.png)",
                            "myPxCache::RegisterImage(2, " + t + "widget/radio_on.png)",
                            "myPxCache::RegisterImage(3, " + t + "widget/radio_off.png)",
                            "myPxCache::RegisterImage(14, " + t + "menu/menu_cover.png)",
                            "myPxCache::RegisterImage(7, " + t + "arrows/scroll_up.png)",
                            "myPxCache::RegisterImage(8, " + t + "arrows/scroll_down.png)",
                            "myPxCache::RegisterImage(6, " + t + "scroll/scroll_bar.png)",
                            "myPxCache::RegisterImage(9, " + t + "scroll/scroll_block.png)"));
    EXPECT_THAT(platform::journal::entriesStartingWith("Setting_SetDefaultIcon"),
                ElementsAre("Setting_SetDefaultIcon(0, " + t + "general/message_in_unread.png)",
                            "Setting_SetDefaultIcon(1, " + t + "general/message_in_read.png)",
                            "Setting_SetDefaultIcon(2, " + t + "general/message_out_draft.png)",
                            "Setting_SetDefaultIcon(3, " + t + "general/message_out_sending.png)",
                            "Setting_SetDefaultIcon(4, " + t + "general/message_out_sent.png)"));
    // Call log icons are checked through their getter rather than the journal, so the stored value
    // is compared but not the order of calls.
    EXPECT_EQ(CallLog_GetDefaultIcon(CALLLOG_ICON_DIALED), t + "icon/call_out.png");
    EXPECT_EQ(CallLog_GetDefaultIcon(CALLLOG_ICON_MISSED), t + "icon/missedcall_big.png");
    EXPECT_EQ(CallLog_GetDefaultIcon(CALLLOG_ICON_RECEIVED), t + "icon/call_in.png");
    EXPECT_EQ(CallLog_GetDefaultIcon(CALLLOG_ICON_FORWARDED), t + "icon/forward_big.png");
    EXPECT_THAT(platform::journal::entriesStartingWith("Directory_SetDefaultIcon"),
                ElementsAre("Directory_SetDefaultIcon(0, " + t + "contacts/contact_icon.png)",
                            "Directory_SetDefaultIcon(1, " + t + "contacts/contact_group.png)",
                            "Directory_SetDefaultIcon(2, " + t + "contacts/default_photo.png)"));
    // The last entry has an empty path: icon 5 is still registered with a call of its own and must
    // not be skipped.
    EXPECT_THAT(platform::journal::entriesStartingWith("xmlbrowser_SetDefaultIcon"),
                ElementsAre("xmlbrowser_SetDefaultIcon(0, /phone/resource/xml_pic/FWD-Icon.png)",
                            "xmlbrowser_SetDefaultIcon(1, /phone/resource/xml_pic/DND.png)",
                            "xmlbrowser_SetDefaultIcon(2, /phone/resource/xml_pic/TextMessage.png)",
                            "xmlbrowser_SetDefaultIcon(3, /phone/resource/xml_pic/note.png)",
                            "xmlbrowser_SetDefaultIcon(4, /phone/resource/xml_pic/warning.png)",
                            "xmlbrowser_SetDefaultIcon(5, )"));
    const auto menu = platform::journal::entriesStartingWith("Menu_SetDefaultIcon");
    // Guards front(), back() and the fixed position below, which need a filled list. Icon numbers
    // go up to 22, but there are only 18 calls, so the numbers have gaps.
    ASSERT_EQ(menu.size(), 18u);
    EXPECT_EQ(menu.front(), "Menu_SetDefaultIcon(0, " + t + "menu/menu_local_directory.png)");
    // Position 7 holds icon 8, because icon 7 is not registered. From there on, position and icon
    // number differ.
    EXPECT_EQ(menu[7], "Menu_SetDefaultIcon(8, " + t + "menu/menu_call_forward.png)");
    // Icon 22 gets the folder with no file name behind it. The second test expects the same value
    // to be stored.
    EXPECT_EQ(menu.back(), "Menu_SetDefaultIcon(22, " + t + "menu/)");

    EXPECT_EQ(CommonUnits_GetDefaultIcon(CU_DEFAULT_ICON_CONTACT_IMAGE), t + "contacts/default_contact_image.png");
    EXPECT_EQ(Directory_GetDefaultIcon(DIRECTORY_ICON_PHOTO), t + "contacts/default_photo.png");
    // The journal above shows the calls that set these icons, yet the getter answers an empty
    // string, so the journal is the only place to check them.
    EXPECT_EQ(xmlbrowser_GetDefaultIcon(XB_ICON_FORWARD), "") << "the XML browser keeps nothing";
}

TEST_F(StartupIconsTest, RegisteringAgainChangesNothing)
{
    RegisterAll();
    // The second round must overwrite each value with the same one: no path may be added to,
    // emptied or moved to another number.
    RegisterAll();
    const std::string t = "/phone/resource/theme/P70Image/common/";
    EXPECT_EQ(platform::ui::registeredImage(14).toStdString(), t + "menu/menu_cover.png");
    EXPECT_EQ(Setting_GetDefaultIcon(SETTING_ICON_MESSAGE_OUT_SENT), t + "general/message_out_sent.png");
    EXPECT_EQ(CallLog_GetDefaultIcon(CALLLOG_ICON_MISSED), t + "icon/missedcall_big.png");
    EXPECT_EQ(Directory_GetDefaultIcon(DIRECTORY_ICON_GROUP), t + "contacts/contact_group.png");
    EXPECT_EQ(platform::ui::menuDefaultIcon(16), t + "menu/menu_broadsoft_directory.png");
    // The gap at 7 must still be there after two rounds and answer an empty string, not the icon
    // of a neighbour.
    EXPECT_EQ(platform::ui::menuDefaultIcon(7), "") << "index 7 has no default";
    EXPECT_EQ(platform::ui::menuDefaultIcon(22), t + "menu/");
    // A number that was not registered gives an empty QString, just as the missing menu icon gives
    // an empty string.
    EXPECT_EQ(platform::ui::registeredImage(4), QString()) << "no style image 4";
}

}  // namespace
