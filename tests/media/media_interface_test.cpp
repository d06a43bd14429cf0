// Media functions and the theme list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CommonUnits/commonunits_media.h"
#include "media_fixture.h"
#include "platform/log_capture.h"

using testing::ElementsAre;

namespace {

// Checks the list and by-index functions for wallpapers, photos, rings, contact images and themes
// as a caller sees them, against files the tests create below a private root. A manager is made by
// the first call that needs it and scans the disk then, so files are laid down before that call,
// and ReleaseManagers comes before a second scan. The lists go into a record the caller owns,
// while the by-index functions count in the manager's own list.
class MediaInterfaceTest : public mediatest::MediaTest {};

TEST_F(MediaInterfaceTest, BadArgumentsAnswerWithoutMakingAManager)
{
    WriteStandardFolderLists();
    Touch("/phone/resource/sysdata/wallpaper/w.png");
    // The capture has to be running before the calls below, or an early load would go unnoticed.
    platform::LogCapture log;
    EXPECT_FALSE(CommonUnits_GetThemeList(nullptr));
    EXPECT_FALSE(CommonUnits_GetWallpaperList(nullptr));
    EXPECT_FALSE(CommonUnits_GetPhotoList(nullptr));
    EXPECT_FALSE(CommonUnits_GetRingFileList(nullptr));
    EXPECT_FALSE(CommonUnits_GetContactImageList(nullptr));
    EXPECT_EQ(CommonUnits_GetWallpaperByIndex(-1), "");
    EXPECT_EQ(CommonUnits_GetPhotoPathByIndex(-1), "");
    EXPECT_EQ(CommonUnits_GetImagePathByIndex(-1), "");
    // A wallpaper manager would have logged its load.
    EXPECT_FALSE(log.contains("MyLoadWallpaperList"));
    // The first valid call makes the manager. Index 0 is the default wallpaper, so the one file on
    // disk has index 1 and the logged size is 2.
    EXPECT_EQ(CommonUnits_GetWallpaperByIndex(1), "/phone/resource/sysdata/wallpaper/w.png");
    EXPECT_TRUE(log.contains("CWallpaperManager::MyLoadWallpaperList size = 2"));
}

TEST_F(MediaInterfaceTest, ListsAppendToWhatTheRecordHolds)
{
    WriteStandardFolderLists();
    Touch("/phone/resource/sysdata/ePhoto/p.png");
    PhotoListData photos;
    photos.m_listPath.push_back("mine");
    ASSERT_TRUE(CommonUnits_GetPhotoList(&photos));
    EXPECT_THAT(photos.m_listPath, ElementsAre("mine", "/phone/resource/sysdata/ePhoto/p.png"));
    // "mine" lives in the caller's record alone, so the photo has index 0 here although it is
    // second in the record.
    EXPECT_EQ(CommonUnits_GetPhotoPathByIndex(0), "/phone/resource/sysdata/ePhoto/p.png");
    EXPECT_EQ(CommonUnits_GetPhotoPathByIndex(1), "");
}

TEST_F(MediaInterfaceTest, ThemesListTheDefaultFirst)
{
    for (const char* theme : {"blue", "default", "red"}) {
        Touch(std::string("/phone/resource/theme/") + theme + "/theme.ini");
    }
    Touch("/phone/resource/theme/readme.txt");  // a file is no theme
    ThemeListData themes;
    themes.m_listPath.push_back("mine");
    ASSERT_TRUE(CommonUnits_GetThemeList(&themes));
    // The default theme moves ahead of the others, which follow by name: default is 0, blue 1, red
    // 2, and 3 is past the end.
    EXPECT_THAT(themes.m_listPath, ElementsAre("mine", "/phone/resource/theme/default", "/phone/resource/theme/blue",
                                               "/phone/resource/theme/red"));
    EXPECT_EQ(CommonUnits_GetThemePathByIndex(0), "/phone/resource/theme/default");
    EXPECT_EQ(CommonUnits_GetThemePathByIndex(2), "/phone/resource/theme/red");
    EXPECT_EQ(CommonUnits_GetThemePathByIndex(3), "");
    EXPECT_EQ(CommonUnits_GetThemePathByIndex(-1), "");
}

TEST_F(MediaInterfaceTest, ThemesWithoutDefaultOrRoot)
{
    // This path is fixed: it is answered although no theme folder exists yet, and again below when
    // only red and blue do.
    EXPECT_EQ(CommonUnits_GetDefThemePath(), "/phone/resource/theme/default");
    ThemeListData none;
    EXPECT_TRUE(CommonUnits_GetThemeList(&none)) << "an unreadable root lists nothing";
    EXPECT_TRUE(none.m_listPath.empty());
    EXPECT_EQ(CommonUnits_GetThemePathByIndex(0), "");

    // Starts afresh, so the empty result above cannot hide the folders made next.
    ReleaseManagers();
    Touch("/phone/resource/theme/red/theme.ini");
    Touch("/phone/resource/theme/blue/theme.ini");
    ThemeListData themes;
    ASSERT_TRUE(CommonUnits_GetThemeList(&themes));
    EXPECT_THAT(themes.m_listPath, ElementsAre("/phone/resource/theme/blue", "/phone/resource/theme/red"));
    EXPECT_EQ(CommonUnits_GetDefThemePath(), "/phone/resource/theme/default");
}

}  // namespace

namespace {

class FactoryRootTest : public mediatest::MediaTest {};

TEST_F(FactoryRootTest, ShippedFolderListsAndMediaAreListed)
{
    std::error_code ec;
    std::filesystem::copy(MEDIA_FACTORY_ROOT, root.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    // The copy reports through ec instead of throwing. Without the files the checks below would
    // mean nothing, so the test stops here.
    ASSERT_FALSE(ec) << ec.message();
    const std::string sound = "/phone/resource/sysdata/sound/";
    EXPECT_THAT(RingList(), ElementsAre(sound + "Ring1.wav", sound + "Ring2.wav", sound + "Ring3.wav",
                                        sound + "Silent.wav"));
    EXPECT_TRUE(CommonUnits_IsRingExist(CommonUnits_GetDefaultRingPath()));
    EXPECT_EQ(CommonUnits_GetDefaultRingFolder(), sound);
    EXPECT_EQ(CommonUnits_GetUserUploadRingFolder(), "/data/userdata/sound/");
    const std::list<std::string> wallpapers = WallpaperList();
    // The size counts the default wallpaper, which comes first. ASSERT guards front(), which must
    // not be called on an empty list.
    ASSERT_EQ(wallpapers.size(), 4u);
    EXPECT_EQ(wallpapers.front(), "/phone/resource/sys-res/image/Default.jpg");
    EXPECT_TRUE(root.exists(wallpapers.front()));
    EXPECT_EQ(PhotoList().size(), 1u);
    ContactImageListData images;
    ASSERT_TRUE(CommonUnits_GetContactImageList(&images));
    EXPECT_EQ(images.m_listPath.size(), 4u);
    ThemeListData themes;
    ASSERT_TRUE(CommonUnits_GetThemeList(&themes));
    ASSERT_FALSE(themes.m_listPath.empty());
    EXPECT_EQ(themes.m_listPath.front(), "/phone/resource/theme/default");
}

}  // namespace
