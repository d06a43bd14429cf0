// The display page: backlight and screen-saver keys with their clamping and
// notices, theme and wallpaper writes that notify only on a change, and the
// advertisement videos found in their folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Setting/Display/DisplayController.h"
#include "config/configParser.h"
#include "setting_fixture.h"

namespace NS_SETTING {
// Reaches the private removability check.
struct DisplayControllerProbe {
    // Private access works only while CDisplayController names this struct as a friend, so its
    // name and namespace must stay as they are.
    static bool removable(const CDisplayController& c, const std::string& path) { return c.MyIsWallpaperRemovable(path); }
};
}  // namespace NS_SETTING

namespace {

using NS_SETTING::CDisplayController;
using NS_SETTING::CDisplayModel;
using NS_SETTING::DisplayGeneralData;
using NS_SETTING::ScreenSaverData;
using testing::ElementsAre;
using testing::IsEmpty;

class DisplayTest : public settingtest::SettingTest {
protected:
    void TearDown() override
    {
        // The next test then begins with a new controller instead of one that has state from this
        // test.
        CDisplayController::ReleaseInstance();
        settingtest::SettingTest::TearDown();
    }
    static CDisplayController* display() { return CDisplayController::GetInstance(); }
    // Reduces the notices of one id to their values, in the order of notes(), so a single
    // comparison checks both how many were sent and what they carried.
    std::vector<long> lParams(unsigned int id) const
    {
        std::vector<long> out;
        for (const auto& n : notes(id)) {
            out.push_back(static_cast<long>(n.lParam));
        }
        return out;
    }
    // The text a notice carried, NUL included.
    static std::string extra(const platform::Notification& n)
    {
        // Built from the whole range, not as a C string, because that would stop at the NUL the
        // tests want to see.
        return std::string(n.data.begin(), n.data.end());
    }
};

TEST_F(DisplayTest, BacklightTimeIsClampedAndAnnouncedOnEveryWrite)
{
    // The time is limited to 0 to 1800: -5 becomes 0 and 4000 becomes 1800. The levels -3 and 12
    // go through as they are. The last row repeats 60 to cover a write that changes nothing.
    const struct {
        int active, inactive, time;
        int storedTime;
    } cases[] = {
        {-3, 12, -5, 0}, {5, 1, 4000, 1800}, {8, 2, 1800, 1800}, {8, 2, 0, 0}, {8, 2, 60, 60}, {8, 2, 60, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Cleared in each round, so the single value expected below belongs to this write.
        platform::clearNotifications();
        DisplayGeneralData in;
        in.m_iActiveLevel = c.active;
        in.m_iInactiveLevel = c.inactive;
        in.m_iBacklightTime = c.time;
        display()->SetGeneralData(in);
        EXPECT_EQ(lParams(1315), (std::vector<long>{c.storedTime})) << "also when unchanged";
        DisplayGeneralData out;
        ASSERT_TRUE(display()->GetGeneralData(&out));
        EXPECT_EQ(out.m_iActiveLevel, c.active) << "levels are stored unchanged";
        EXPECT_EQ(out.m_iInactiveLevel, c.inactive);
        EXPECT_EQ(out.m_iBacklightTime, c.storedTime);
    }
    EXPECT_FALSE(display()->GetGeneralData(nullptr));
}

TEST_F(DisplayTest, ScreenSaverTakesOnlyTypesOneAndTwo)
{
    recordWrites();
    // The rows depend on their order: 0 and 3 are refused, so the type stored by the first row, 2,
    // must still be there after them. Intervals are limited to 0 to 1800 even when the type is
    // refused, so -1 gives 0 and 5000 gives 1800.
    const struct {
        int type, interval, timeout;
        int storedType, storedInterval;
        bool typeNoticed;
    } cases[] = {
        {2, 30, 5, 2, 30, true},
        {0, -1, 6, 2, 0, false},
        {3, 5000, 7, 2, 1800, false},
        {1, 1800, 8, 1, 1800, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        platform::clearNotifications();
        writes.clear();
        ScreenSaverData in;
        in.m_iType = c.type;
        in.m_iInterval = c.interval;
        in.m_iTimeout = c.timeout;
        display()->SetScreenSaverData(in);
        // A refused type sends no type notice, while the interval is announced on each write with
        // its limited value.
        EXPECT_EQ(lParams(1316), c.typeNoticed ? std::vector<long>{c.type} : std::vector<long>{});
        EXPECT_EQ(lParams(1317), (std::vector<long>{c.storedInterval}));
        ScreenSaverData out;
        ASSERT_TRUE(display()->GetScreenSaverData(&out));
        EXPECT_EQ(out.m_iType, c.storedType);
        EXPECT_EQ(out.m_iInterval, c.storedInterval);
        EXPECT_EQ(out.m_iTimeout, c.timeout) << "the time-out is written whatever the type";
    }
    EXPECT_FALSE(display()->GetScreenSaverData(nullptr));
}

TEST_F(DisplayTest, ThemeNotifiesOnlyWhenItChanges)
{
    platform::clearNotifications();
    EXPECT_TRUE(display()->SetCurrentTheme("/phone/resource/theme/blue"));
    EXPECT_EQ(display()->GetCurrentTheme(), "/phone/resource/theme/blue");
    ASSERT_EQ(notes(1321).size(), 1u);
    // The notice carries the terminating NUL as part of its data, hence the extra character.
    EXPECT_EQ(extra(notes(1321)[0]), std::string("/phone/resource/theme/blue") + '\0');

    platform::clearNotifications();
    // The result tells whether the theme changed, so the same path again gives false and no
    // notice.
    EXPECT_FALSE(display()->SetCurrentTheme("/phone/resource/theme/blue"));
    EXPECT_THAT(notes(1321), IsEmpty());
}

TEST_F(DisplayTest, WallpaperIsStoredInShownFormAndHandedOutReal)
{
    const std::string real = "/phone/resource/sysdata/wallpaper/sea.jpg";
    platform::clearNotifications();
    EXPECT_TRUE(display()->SetCurrentWallpaper(real));
    // The folder is replaced by a short prefix in the stored key, and the getter turns it back
    // into the real path.
    EXPECT_EQ(configParser_GetConfigString("CurrentWallpaper"), "Resource:sea.jpg");
    EXPECT_EQ(display()->GetCurrentWallpaper(), real);
    ASSERT_EQ(notes(1319).size(), 1u);
    EXPECT_EQ(extra(notes(1319)[0]), real + '\0') << "the path as handed in, with its NUL";

    platform::clearNotifications();
    // The same real path counts as unchanged although the stored text looks different, so old and
    // new must be compared in the same form.
    EXPECT_FALSE(display()->SetCurrentWallpaper(real));
    EXPECT_THAT(notes(1319), IsEmpty());
}

TEST_F(DisplayTest, WallpaperRemovability)
{
    EXPECT_FALSE(NS_SETTING::DisplayControllerProbe::removable(*display(), ""));
    EXPECT_FALSE(NS_SETTING::DisplayControllerProbe::removable(*display(), display()->GetDefaultWallpaper()));
    // No such file is created here, so the answer does not depend on the file being there.
    EXPECT_TRUE(NS_SETTING::DisplayControllerProbe::removable(*display(), "/data/userdata/wallpaper/mine.png"));
}

TEST_F(DisplayTest, VideosOfTheAdvertisementFolder)
{
    // Written in reverse order of name, so the sorted list below does not just follow creation;
    // names starting with a dot are left out.
    root.write("/phone/resource/sysdata/AD/b.mp4", "x");
    root.write("/phone/resource/sysdata/AD/a.mp4", "x");
    root.write("/phone/resource/sysdata/AD/.hidden", "x");
    // Created after the files, since it takes its list from what the folder holds.
    CDisplayModel model;
    EXPECT_THAT(model.Videos(), ElementsAre("a.mp4", "b.mp4"));
    EXPECT_TRUE(model.IsVideoExist("a.mp4"));
    EXPECT_FALSE(model.IsVideoExist("A.mp4")) << "exact names";

    platform::clearNotifications();
    EXPECT_FALSE(model.AddVideo("a.mp4")) << "names are unique";
    EXPECT_THAT(notes(1323), IsEmpty());
    // No c.mp4 exists in the folder; adding works on the list of names alone.
    EXPECT_TRUE(model.AddVideo("c.mp4"));
    EXPECT_TRUE(model.RemoveVideo("a.mp4"));
    EXPECT_FALSE(model.RemoveVideo("a.mp4"));
    EXPECT_THAT(model.Videos(), ElementsAre("b.mp4", "c.mp4"));
    // One notice for the name added and one for the name removed; the refused calls sent none.
    EXPECT_EQ(notes(1323).size(), 2u);

    // Through the controller: 0 for a listed name, 2 for any other.
    platform::clearNotifications();
    EXPECT_EQ(display()->RemoveVideo("nothing.mp4"), 2);
    EXPECT_THAT(notes(1323), IsEmpty());
    // The name is listed once, so the first removal gives 0 and the repeat gives 2 like an unknown
    // name. Of the three calls only the successful one sends a notice.
    EXPECT_EQ(display()->RemoveVideo("b.mp4"), 0);
    EXPECT_EQ(display()->RemoveVideo("b.mp4"), 2);
    EXPECT_EQ(notes(1323).size(), 1u);
    NS_SETTING::VideoListData list;
    EXPECT_FALSE(display()->GetVideoListData(&list)) << "the screens take no video list";
}

TEST_F(DisplayTest, NoVideoFolderGivesNoVideos)
{
    CDisplayModel model;
    // A missing folder counts as an empty one, and removing a name then gives the same 2 as for a
    // name not listed.
    EXPECT_THAT(model.Videos(), IsEmpty());
    EXPECT_EQ(display()->RemoveVideo("a.mp4"), 2);
}

}  // namespace
