// Media file managers: adding, removing (never outside the media folders),
// queries and reloads.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "Backlight/backlight_api.h"
#include "CommonUnits/Media/ContactImageManager.h"
#include "CommonUnits/Media/RingFileManager.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/Status/WatchDog.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "CommonUnits/commonunits_status.h"
#include "config/configParser.h"
#include "media_fixture.h"
#include "platform/loop.h"

using testing::ElementsAre;

namespace {

// Runs the ring, wallpaper, photo and contact-image managers through the same add, remove and list
// checks, then covers what is special to each: the default ring, the current wallpaper,
// contact-image windows and reloads by message. A row of this type holds one manager's functions
// and the answers in which it differs, so that one loop can serve the four. Managers keep their
// list from the first call on; a file created later shows up only after an add, a reload message
// or ReleaseManagers. Removal answers 0 for deleted, 1 for not listed or not permitted, 2 when the
// file could not be deleted and 3 when no configured folder owns the path.
struct Manager {
    const char* name;
    const char* kindFolder;  // below sysdata/, vardata/ and userdata/
    int (*add)(const std::string&);
    int (*remove)(const std::string&);
    bool (*listed)(const std::string&);
    int defaultEntries;  // entries put before the scanned ones
    // What add answers for a path already listed: -1, except for contact images, which answer 0.
    int duplicateAnswer;
    // What remove answers for an empty path: 1 or 3, depending on the manager.
    int emptyRemove;
    int readOnlyRemove;  // a listed file of the built-in folder
};

// Fetches the whole list into a new record on each call, since the list functions append. The
// first call also makes the manager, which some tests use on purpose.
bool RingListed(const std::string& path)
{
    RingFileListData d;
    CommonUnits_GetRingFileList(&d);
    return std::find(d.m_listPath.begin(), d.m_listPath.end(), path) != d.m_listPath.end();
}
bool WallpaperListed(const std::string& path)
{
    WallPaperListData d;
    CommonUnits_GetWallpaperList(&d);
    return std::find(d.m_listPath.begin(), d.m_listPath.end(), path) != d.m_listPath.end();
}
bool PhotoListed(const std::string& path)
{
    PhotoListData d;
    CommonUnits_GetPhotoList(&d);
    return std::find(d.m_listPath.begin(), d.m_listPath.end(), path) != d.m_listPath.end();
}
// Leaves the window fields of the record as constructed, so the answer covers the entries that
// default window takes in.
bool ImageListed(const std::string& path)
{
    ContactImageListData d;
    CommonUnits_GetContactImageList(&d);
    return std::find(d.m_listPath.begin(), d.m_listPath.end(), path) != d.m_listPath.end();
}

// The initialisers follow the field order of Manager. The wallpaper row, for instance, says: one
// default entry, -1 for a duplicate, 3 for removing "", 1 for removing a built-in file.
const Manager kManagers[] = {
    {"ring", "sound", CommonUnits_AddRing, CommonUnits_RemoveRing, RingListed, 0, -1, 1, 1},
    {"wallpaper", "wallpaper", CommonUnits_AddWallpaper, CommonUnits_RemoveWallpaper, WallpaperListed, 1, -1, 3, 1},
    // Photos are deleted from a folder without the write right when the file
    // system lets it.
    {"photo", "ePhoto", CommonUnits_AddPhoto, CommonUnits_RemovePhoto, PhotoListed, 0, -1, 3, 0},
    {"contact image", "contact-image", CommonUnits_AddContactImage, CommonUnits_RemoveContactImage, ImageListed, 1,
     0, 1, 1},
};

class MediaManagersTest : public mediatest::MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        WriteStandardFolderLists();
        // The contact-image manager copies this icon when it is made, so it is set before a test
        // can make one. It is the one default entry in that manager's table row.
        CommonUnits_SetDefaultIcon(CU_DEFAULT_ICON_CONTACT_IMAGE, "/phone/resource/default/none.png");
    }
    void TearDown() override
    {
        // The library goes down first, then the singletons it may have started, and the fixture's
        // own part last. Tests that already called CommonUnits_Final run it a second time here.
        CommonUnits_Final();
        NS_CU::CStatusManager::ReleaseInstance();
        CWatchDog::DestoryWatchDogThread();
        backlight_UnInit();
        MediaTest::TearDown();
    }
    // Gives a path in the built-in folder: for the ring row, "z.x" becomes
    // /phone/resource/sysdata/sound/z.x.
    static std::string Builtin(const Manager& m, const std::string& name)
    {
        return std::string("/phone/resource/sysdata/") + m.kindFolder + "/" + name;
    }
    // Gives a path in the user folder, which is writable: for the ring row, "b.x" becomes
    // /data/userdata/sound/b.x.
    static std::string User(const Manager& m, const std::string& name)
    {
        return std::string("/data/userdata/") + m.kindFolder + "/" + name;
    }
};

TEST_F(MediaManagersTest, AddAnswersThePositionAndRefusesDuplicates)
{
    for (const Manager& m : kManagers) {
        SCOPED_TRACE(m.name);
        // Positions are counted from here, behind the default entry if there is one. For
        // wallpapers first is 1: b.x gets 1, z.x gets 1 and pushes b.x to 2, /tmp/a.x gets 3, and
        // a.x gets 2, between z.x and b.x. None of these files is on disk; adding does not ask for
        // that.
        const int first = m.defaultEntries;
        EXPECT_EQ(m.add(""), -1);
        EXPECT_EQ(m.add(User(m, "b.x")), first);
        EXPECT_EQ(m.add(Builtin(m, "z.x")), first) << "the built-in folder sorts first";
        EXPECT_EQ(m.add(User(m, "b.x")), m.duplicateAnswer);
        EXPECT_EQ(m.add("/tmp/a.x"), first + 2) << "outside every folder: last";
        EXPECT_EQ(m.add(User(m, "a.x")), first + 1);
        EXPECT_TRUE(m.listed(User(m, "b.x")));
    }
    // Four different paths went in: z.x, a.x, b.x and /tmp/a.x. Rings have no default entry that
    // would add to the count.
    RingFileListData rings;
    CommonUnits_GetRingFileList(&rings);
    EXPECT_EQ(rings.m_listPath.size(), 4u) << "the duplicate is listed once";
}

TEST_F(MediaManagersTest, RemoveCodesPerManager)
{
    for (const Manager& m : kManagers) {
        SCOPED_TRACE(m.name);
        Touch(User(m, "gone.x"));
        Touch(User(m, "kept.x"));
        Touch(Builtin(m, "builtin.x"));
        Touch("/tmp/outside.x");
        WriteStandardFolderLists();
        m.add("/tmp/outside.x");  // first call: the manager scans its folders
        ASSERT_TRUE(m.listed(User(m, "kept.x")));
        // Deleted behind the manager's back after its scan, so gone.x is listed but missing, which
        // is the case that answers 2.
        unlink(root.file(User(m, "gone.x")).c_str());

        EXPECT_EQ(m.remove(""), m.emptyRemove);
        EXPECT_EQ(m.remove(User(m, "never-listed.x")), 1);

        // A successful removal takes away both the file and the list entry, so a second attempt
        // finds nothing listed and answers 1.
        EXPECT_EQ(m.remove(User(m, "kept.x")), 0);
        EXPECT_FALSE(root.exists(User(m, "kept.x")));
        EXPECT_FALSE(m.listed(User(m, "kept.x")));
        EXPECT_EQ(m.remove(User(m, "kept.x")), 1) << "no longer listed";

        EXPECT_EQ(m.remove(User(m, "gone.x")), 2) << "the file is missing";
        // A failed deletion keeps the entry, so the list still names a file that does not exist.
        EXPECT_TRUE(m.listed(User(m, "gone.x")));

        EXPECT_EQ(m.remove(Builtin(m, "builtin.x")), m.readOnlyRemove);
        // The file must survive just where removal was refused: photos answer 0 and lose it, the
        // other three answer 1 and keep it.
        EXPECT_EQ(root.exists(Builtin(m, "builtin.x")), m.readOnlyRemove != 0);

        // The path is listed, yet no configured folder owns it. Both the file and the entry stay.
        EXPECT_EQ(m.remove("/tmp/outside.x"), 3);
        EXPECT_TRUE(root.exists("/tmp/outside.x"));
        EXPECT_TRUE(m.listed("/tmp/outside.x"));
    }
}

TEST_F(MediaManagersTest, RemovalNeverDeletesOutsideTheMediaFolders)
{
    const std::string victim = "/config/victim.cfg";
    for (const Manager& m : kManagers) {
        SCOPED_TRACE(m.name);
        Touch(victim);
        Touch(User(m, "present.x"));
        // ".." leading out of the writable user folder.
        const std::string climbing = User(m, "../../../config/victim.cfg");
        // Adding takes the path as it stands; the refusal comes at removal. The three ".." steps
        // cancel data, userdata and the kind folder, which leaves /config/victim.cfg, owned by no
        // folder, hence 3.
        EXPECT_GE(m.add(climbing), 0);
        EXPECT_EQ(m.remove(climbing), 3);
        // A sub-folder of the user folder that is a link to another place.
        ASSERT_EQ(symlink(root.file("/config").c_str(), root.file(User(m, "link")).c_str()), 0);
        // Read as text this path lies in the user folder, so it is not refused with 3. The link
        // has to be noticed on the file system, and the answer is 2.
        const std::string linked = User(m, "link/victim.cfg");
        EXPECT_GE(m.add(linked), 0);
        EXPECT_EQ(m.remove(linked), 2);
        // ".." after that link leads on from where the link points (here the
        // root), not back into the user folder: neither file is deleted.
        Touch(User(m, "twin.x"));
        Touch("/twin.x");
        // Shortening the text would give twin.x in the user folder, while the file system arrives
        // at /twin.x. Both files exist, so a deletion by either reading would show.
        const std::string beyondLink = User(m, "link/../twin.x");
        EXPECT_GE(m.add(beyondLink), 0);
        EXPECT_EQ(m.remove(beyondLink), 2);
        EXPECT_TRUE(root.exists(User(m, "twin.x")));
        EXPECT_TRUE(root.exists("/twin.x"));
        // A folder is never deleted, even an empty one.
        mkdir(root.file(User(m, "sub")).c_str(), 0755);
        EXPECT_GE(m.add(User(m, "sub")), 0);
        EXPECT_EQ(m.remove(User(m, "sub")), 2);
        EXPECT_TRUE(root.exists(User(m, "sub")));
        EXPECT_TRUE(root.exists(victim));
        // A ".." that stays inside the folder is fine.
        Touch(User(m, "inside.x"));
        // The folder sub made above exists, so sub/.. leads back to the user folder and inside.x
        // is found there and deleted.
        const std::string inside = User(m, "sub/../inside.x");
        m.add(inside);
        EXPECT_EQ(m.remove(inside), 0);
        EXPECT_FALSE(root.exists(User(m, "inside.x")));
    }
}

TEST_F(MediaManagersTest, FolderItemsThatWouldOwnEveryPathOwnNothing)
{
    Touch("/config/victim.cfg");
    // Three ways to write a folder that would cover the whole root: no path, "/" alone, and ".."
    // steps that cancel more than the path holds. Each has can_write set, so the write right is
    // not what stops the deletion.
    for (const char* item : {"<Item can_read=\"1\" can_write=\"1\"/>", "<Item path=\"/\" can_write=\"1\"/>",
                             "<Item path=\"data/../../\" can_write=\"1\"/>"}) {
        SCOPED_TRACE(item);
        // The folder list is read when the manager is made, so each item needs a new one.
        ReleaseManagers();
        WriteFolderList("ring_file_list.xml", "RootRing", std::string("<Folder filter=\"*\">") + item + "</Folder>");
        // Position 0 shows that the item brought no scanned files into the list.
        EXPECT_EQ(CommonUnits_AddRing("/config/victim.cfg"), 0);
        // The path is listed now, so 3 means that the item does not count as its owner.
        EXPECT_EQ(CommonUnits_RemoveRing("/config/victim.cfg"), 3);
        EXPECT_TRUE(root.exists("/config/victim.cfg"));
    }
}

TEST_F(MediaManagersTest, DefaultRingIsNeverRemoved)
{
    Touch("/data/userdata/sound/a.wav");
    Touch("/data/userdata/sound/b.wav");
    // This default is answered although Ring1.wav is not on disk here; only a.wav (index 0) and
    // b.wav (index 1) are.
    EXPECT_EQ(CommonUnits_GetDefaultRingPath(), "/phone/resource/sysdata/sound/Ring1.wav");
    CommonUnits_SetDefaultRingPath(2);  // only two rings: nothing changes
    EXPECT_EQ(CommonUnits_GetDefaultRingPath(), "/phone/resource/sysdata/sound/Ring1.wav");
    CommonUnits_SetDefaultRingPath(-5);  // counts as 0
    EXPECT_EQ(CommonUnits_GetDefaultRingPath(), "/data/userdata/sound/a.wav");
    // a.wav lies in the writable user folder. It is refused only because it has just become the
    // default ring.
    EXPECT_FALSE(CommonUnits_IsRingCanRemove("/data/userdata/sound/a.wav"));
    EXPECT_EQ(CommonUnits_RemoveRing("/data/userdata/sound/a.wav"), 1);
    // Nor under another spelling of its path.
    CommonUnits_AddRing("/data/userdata/sound/./a.wav");
    EXPECT_EQ(CommonUnits_RemoveRing("/data/userdata/sound/./a.wav"), 1);
    EXPECT_TRUE(root.exists("/data/userdata/sound/a.wav"));
    EXPECT_TRUE(CommonUnits_IsRingCanRemove("/data/userdata/sound/b.wav"));
    EXPECT_TRUE(CommonUnits_IsRingCanRemove("/tmp/x.wav")) << "no folder: removal answers 3";
    // The file does not exist; the missing write right of the built-in folder is enough for the
    // refusal.
    EXPECT_FALSE(CommonUnits_IsRingCanRemove("/phone/resource/sysdata/sound/x.wav"));
}

TEST_F(MediaManagersTest, RingQueries)
{
    Touch("/phone/resource/sysdata/sound/Ring1.wav");
    Touch("/data/userdata/sound/u.wav");
    EXPECT_TRUE(CommonUnits_IsRingExist("/data/userdata/sound/u.wav")) << "the first call loads the list";
    EXPECT_FALSE(CommonUnits_IsRingExist("/data/userdata/sound/./u.wav")) << "listed under this exact path only";
    // Leaves the entry in the list. IsRingExist wants both the entry and the file, while
    // GetRingFileByIndex below still answers the path from the list alone.
    unlink(root.file("/data/userdata/sound/u.wav").c_str());
    EXPECT_FALSE(CommonUnits_IsRingExist("/data/userdata/sound/u.wav")) << "listed but gone from disk";
    EXPECT_EQ(CommonUnits_GetRingFileByIndex(0), "/phone/resource/sysdata/sound/Ring1.wav");
    EXPECT_EQ(CommonUnits_GetRingFileByIndex(1), "/data/userdata/sound/u.wav");
    EXPECT_EQ(CommonUnits_GetRingFileByIndex(2), "");
    EXPECT_EQ(CommonUnits_GetRingFileByIndex(-1), "");
    // The lookup compares full paths, so a bare file name finds nothing even though that ring is
    // listed.
    EXPECT_EQ(NS_CU::CRingFileManager::GetInstance()->GetIndexByName("Ring1.wav"), -1);
}

TEST_F(MediaManagersTest, WallpaperListStartsWithTheDefaultAndKeepsTheCurrentOneValid)
{
    Touch("/phone/resource/sysdata/wallpaper/w1.png");
    Touch("/data/userdata/wallpaper/w2.png");
    // Has to be set before the list is first loaded, because the load checks the current
    // wallpaper. No gone.png exists, so the check must fall back to the default.
    configParser_SetConfigString("CurrentWallpaper", "Config:gone.png");
    platform::clearNotifications();

    EXPECT_THAT(WallpaperList(), ElementsAre("/phone/resource/sys-res/image/Default.jpg",
                                             "/phone/resource/sysdata/wallpaper/w1.png",
                                             "/data/userdata/wallpaper/w2.png"));
    EXPECT_EQ(CommonUnits_GetWallpaperByIndex(0), CommonUnits_GetDefaultWallpaper());
    EXPECT_EQ(CommonUnits_GetWallpaperByIndex(2), "/data/userdata/wallpaper/w2.png");
    // The current wallpaper was not listed: the default took its place.
    EXPECT_EQ(configParser_GetConfigString("CurrentWallpaper"), "Default:Default.jpg");
    ASSERT_EQ(platform::notificationCount(1319), 1);
    const std::vector<unsigned char> data = platform::notifications().back().data;
    // The path has 41 characters; the length 42 takes the terminating zero into the expected
    // string, which the notification also carries.
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("/phone/resource/sys-res/image/Default.jpg", 42));
    EXPECT_EQ(data.size(), 42u) << "with its terminating zero";

    // Removing a path that is not listed runs the same check.
    configParser_SetConfigString("CurrentWallpaper", "Config:w2.png");
    platform::clearNotifications();
    // Nothing is removed, but the current wallpaper is checked all the same. It is listed, so it
    // stays and no notification goes out.
    EXPECT_EQ(CommonUnits_RemoveWallpaper("/data/userdata/wallpaper/none.png"), 1);
    EXPECT_EQ(platform::notificationCount(1319), 0) << "Config:w2.png is listed";
    EXPECT_EQ(CommonUnits_RemoveWallpaper("/data/userdata/wallpaper/w2.png"), 0);
    // With w2.png gone, the current wallpaper is no longer listed and the default replaces it.
    // Over both removals that is announced once.
    EXPECT_EQ(CommonUnits_RemoveWallpaper("/data/userdata/wallpaper/w2.png"), 1);
    EXPECT_EQ(configParser_GetConfigString("CurrentWallpaper"), "Default:Default.jpg");
    EXPECT_EQ(platform::notificationCount(1319), 1);
    // The default wallpaper lies in no configured folder.
    EXPECT_EQ(CommonUnits_RemoveWallpaper(CommonUnits_GetDefaultWallpaper()), 3);
    EXPECT_FALSE(CommonUnits_IsWallpaperCanRemove(CommonUnits_GetDefaultWallpaper()));
}

TEST_F(MediaManagersTest, ContactImagesComeInWindowsWithTheDefaultFirst)
{
    // Replaces the icon from SetUp while no manager exists yet. The next
    // CommonUnits_GetDefaultContactImage makes the manager and copies this path.
    CommonUnits_SetDefaultIcon(CU_DEFAULT_ICON_CONTACT_IMAGE, "/phone/resource/default/contact.png");
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        Touch(std::string("/data/userdata/contact-image/") + name);
    }
    EXPECT_EQ(CommonUnits_GetDefaultContactImage(), "/phone/resource/default/contact.png");
    CommonUnits_SetDefaultIcon(CU_DEFAULT_ICON_CONTACT_IMAGE, "/later.png");
    EXPECT_EQ(CommonUnits_GetDefaultContactImage(), "/phone/resource/default/contact.png") << "copied at creation";

    // The full list is the default at 0, then a.png, b.png and c.png at 1 to 3. A window from 0
    // with count 3 therefore ends at b.png.
    ContactImageListData window;
    window.m_nIndexFrom = 0;
    window.m_nCount = 3;
    ASSERT_TRUE(CommonUnits_GetContactImageList(&window));
    EXPECT_THAT(window.m_listPath, ElementsAre("/phone/resource/default/contact.png",
                                               "/data/userdata/contact-image/a.png",
                                               "/data/userdata/contact-image/b.png"));
    ContactImageListData tail;
    tail.m_listPath.push_back("kept");
    // From 2 only two entries are left, so a count of 10 is cut to b.png and c.png, appended
    // behind "kept".
    tail.m_nIndexFrom = 2;
    tail.m_nCount = 10;
    ASSERT_TRUE(CommonUnits_GetContactImageList(&tail));
    EXPECT_THAT(tail.m_listPath, ElementsAre("kept", "/data/userdata/contact-image/b.png",
                                             "/data/userdata/contact-image/c.png"));
    ContactImageListData beyond;
    // The four entries end at index 3, so a window that starts at 4 is refused instead of coming
    // back empty.
    beyond.m_nIndexFrom = 4;
    EXPECT_FALSE(CommonUnits_GetContactImageList(&beyond));

    // Index 0 is the default image, and this function answers "" for it although the list above
    // does include it.
    EXPECT_EQ(CommonUnits_GetImagePathByIndex(0), "");
    EXPECT_EQ(CommonUnits_GetImagePathByIndex(1), "/data/userdata/contact-image/a.png");
    EXPECT_TRUE(CommonUnits_IsContactImageExist("/data/userdata/contact-image/a.png"));
    // The default contact image answers 1, whereas the default wallpaper answers 3.
    EXPECT_EQ(CommonUnits_RemoveContactImage("/phone/resource/default/contact.png"), 1);
    EXPECT_FALSE(CommonUnits_IsContactImageCanRemove("/phone/resource/default/contact.png"));
    EXPECT_TRUE(CommonUnits_IsContactImageCanRemove("/data/userdata/contact-image/a.png"));
}

TEST_F(MediaManagersTest, GroupsTheDispatcherDoesNotServeMakeNoList)
{
    CommonUnits_TurnOffStatusMgr();
    CommonUnits_Init();
    const QEL_THREAD_HANDLE main = msgGetThreadByName("app_phoneCore");
    // Groups 53 and 86 are left out because they do make a list. Group 88 is included: it reloads
    // contact images and must not touch rings or wallpapers.
    for (QEL_WPARAM group : {0, 3, 11, 37, 54, 57, 88, 97, 1000}) {
        msgPostMsgToThread(main, 0x10007, group, 1);
    }
    // Posted messages are handled only while the loop runs, so checks made before this would prove
    // nothing.
    platform::runUntilIdle();
    // A list made now sees files that are new now: none was made above.
    Touch("/data/userdata/sound/late.wav");
    Touch("/data/userdata/wallpaper/late.png");
    EXPECT_TRUE(RingListed("/data/userdata/sound/late.wav"));
    EXPECT_TRUE(WallpaperListed("/data/userdata/wallpaper/late.png"));

    // Groups 53 and 86 do make the list when it does not exist yet.
    ReleaseManagers();
    msgPostMsgToThread(main, 0x10007, 53, 0);
    msgPostMsgToThread(main, 0x10007, 86, 0);
    platform::runUntilIdle();
    // Created after the two messages were handled. The lists were scanned at that point, so these
    // files must be absent from them.
    Touch("/data/userdata/sound/later.wav");
    Touch("/data/userdata/wallpaper/later.png");
    EXPECT_FALSE(RingListed("/data/userdata/sound/later.wav"));
    EXPECT_FALSE(WallpaperListed("/data/userdata/wallpaper/later.png"));
    CommonUnits_Final();
}

TEST_F(MediaManagersTest, ReloadOnEachGroup)
{
    CommonUnits_TurnOffStatusMgr();
    CommonUnits_Init();  // creates the contact-image list, registers the dispatcher
    // Called only to make the ring list, as the next line does for wallpapers, so that the files
    // created afterwards are unknown to both.
    RingListed("");
    WallpaperListed("");
    Touch("/data/userdata/sound/new.wav");
    Touch("/data/userdata/wallpaper/new.png");
    Touch("/data/userdata/contact-image/new.png");
    // Not listed yet, which matters below: announcing it must work without a reload, and a reload
    // must list it before checking it.
    configParser_SetConfigString("CurrentWallpaper", "Config:new.png");
    const QEL_THREAD_HANDLE main = msgGetThreadByName("app_phoneCore");

    // Other groups change nothing.
    for (QEL_WPARAM group : {3, 52, 54, 87, 89}) {
        msgPostMsgToThread(main, 0x10007, group, 1);
    }
    platform::runUntilIdle();
    EXPECT_FALSE(RingListed("/data/userdata/sound/new.wav"));
    EXPECT_FALSE(WallpaperListed("/data/userdata/wallpaper/new.png"));
    EXPECT_FALSE(ImageListed("/data/userdata/contact-image/new.png"));

    // Rings reload even with lParam 0, unlike wallpapers below.
    msgPostMsgToThread(main, 0x10007, 53, 0);
    platform::runUntilIdle();
    EXPECT_TRUE(RingListed("/data/userdata/sound/new.wav"));

    // Wallpaper with lParam 0: the current wallpaper is announced, no reload.
    platform::clearNotifications();
    msgPostMsgToThread(main, 0x10007, 86, 0);
    platform::runUntilIdle();
    EXPECT_FALSE(WallpaperListed("/data/userdata/wallpaper/new.png"));
    ASSERT_EQ(platform::notificationCount(1319), 1);
    const std::vector<unsigned char> data = platform::notifications().back().data;
    // Comparing as a C string relies on the zero that ends the data. The stored Config:new.png is
    // announced as its full path.
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "/data/userdata/wallpaper/new.png");
    // Any other lParam reloads.
    msgPostMsgToThread(main, 0x10007, 86, 1);
    platform::runUntilIdle();
    EXPECT_TRUE(WallpaperListed("/data/userdata/wallpaper/new.png"));
    EXPECT_EQ(configParser_GetConfigString("CurrentWallpaper"), "Config:new.png") << "listed now: kept";

    // Contact images reload with lParam 0 too.
    msgPostMsgToThread(main, 0x10007, 88, 0);
    platform::runUntilIdle();
    EXPECT_TRUE(ImageListed("/data/userdata/contact-image/new.png"));

    // After the library's teardown group 88 reaches nobody here.
    CommonUnits_Final();
    Touch("/data/userdata/contact-image/later.png");
    msgPostMsgToThread(main, 0x10007, 88, 0);
    platform::runUntilIdle();
    // Registering works here because the library's teardown has freed the pair of message number
    // and handler.
    EXPECT_TRUE(QelMsgHandler_RegisterMsgHandle(0x10007, 0x10007, &NS_CU::CContactImageManager::OnMessage))
        << "the contact-image handler is gone";
    // Takes back the registration made for the check, so that it does not outlive this test.
    QelMsgHandler_UnregisterMsgHandle(0x10007, 0x10007, &NS_CU::CContactImageManager::OnMessage);
    QEL_MsgQueueHelper::msgObject msg(0x10007, 88, 0);
    // Calling the handler directly after the teardown must still be possible; it answers 0.
    EXPECT_EQ(NS_CU::CContactImageManager::OnMessage(msg), 0);
}

TEST_F(MediaManagersTest, ImageTypeByFolderFamily)
{
    // The folder is looked for anywhere in the path, so the leading "x" does not matter. In the
    // fifth case both vardata and userdata occur, and 2 shows that vardata is tested before
    // userdata.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"/phone/resource/sysdata/contact-image/a.png", 1},
        {"x/phone/resource/vardata/a.png", 2},
        {"/data/userdata/contact-image/a.png", 3},
        {"/phone/resource/vardata/data/userdata/a.png", 2},  // the first test that matches decides
        {"/tmp/a.png", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUnits_GetImageType(c.first), c.second) << c.first;
    }
}

}  // namespace
