// Folder-list files: folders, sort letters, rights, the upload folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommonUnits/Media/RingFileManager.h"
#include "CommonUnits/commonunits_media.h"
#include "media_fixture.h"

using testing::ElementsAre;

namespace {

class FolderListTest : public mediatest::MediaTest {};

TEST_F(FolderListTest, SortedListingUsesFolderOrderThenUnsignedBytes)
{
    WriteFolderList("ring_file_list.xml", "RootRing",
                    "<Folder filter=\"*.wav\">\n"
                    "  <Item path=\"Resource:\" can_read=\"1\" can_write=\"0\"/>\n"
                    "  <Item path=\"Config:\" can_read=\"1\" can_write=\"1\"/>\n"
                    "</Folder>\n");
    // Mixed case, a number that sorts as text, a name with a byte above 127
    // (it must sort after every ASCII name), and a file the filter leaves out.
    for (const char* name : {"ring1.wav", "Ring2.wav", "Ring10.wav", "\xC3\x84rger.wav", "Zed.WAV", "notes.txt"}) {
        Touch(std::string("/phone/resource/sysdata/sound/") + name);
    }
    Touch("/data/userdata/sound/b.wav");
    Touch("/data/userdata/sound/.hidden.wav");

    EXPECT_EQ(CommonUnits_AddRing("/tmp/x.wav"), 6);  // outside every folder: last
    EXPECT_THAT(RingList(), ElementsAre("/phone/resource/sysdata/sound/Ring10.wav",
                                        "/phone/resource/sysdata/sound/Ring2.wav",
                                        "/phone/resource/sysdata/sound/Zed.WAV",
                                        "/phone/resource/sysdata/sound/ring1.wav",
                                        "/phone/resource/sysdata/sound/\xC3\x84rger.wav",
                                        "/data/userdata/sound/b.wav", "/tmp/x.wav"));
    EXPECT_EQ(CommonUnits_GetDefaultRingFolder(), "/phone/resource/sysdata/sound/");
}

TEST_F(FolderListTest, TwentySeventhFolderSortsAfterPathsOutsideEveryFolder)
{
    std::string items;
    for (int i = 1; i <= 27; ++i) {
        items += "<Item path=\"f" + std::to_string(i) + "/\" can_read=\"0\" can_write=\"1\"/>\n";
    }
    WriteFolderList("ring_file_list.xml", "RootRing", "<Folder filter=\"*\">\n" + items + "</Folder>\n");
    EXPECT_EQ(CommonUnits_AddRing("/f27/a.wav"), 0);  // "[_"
    EXPECT_EQ(CommonUnits_AddRing("/f26/a.wav"), 0);  // "Z_", like a path in no folder
    EXPECT_EQ(CommonUnits_AddRing("/a/x.wav"), 0);    // "Z_/a" < "Z_/f26"
    EXPECT_EQ(CommonUnits_AddRing("/f1/a.wav"), 0);   // "A_"
    EXPECT_THAT(RingList(), ElementsAre("/f1/a.wav", "/a/x.wav", "/f26/a.wav", "/f27/a.wav"));
}

TEST_F(FolderListTest, ItemsAreReadInDocumentOrderWithTheirPathsResolved)
{
    WriteFolderList("ring_file_list.xml", "RootRing",
                    "<Other path=\"skipped/\" can_read=\"1\"/>\n"
                    "<Folder filter=\"*\">\n"
                    "  <Before path=\"skipped/\" can_read=\"1\" can_write=\"1\"/>\n"
                    "  <Item path=\"xConfig:y\" can_read=\"true\" can_write=\"1\"/>\n"  // the Config folder
                    "  <Note path=\"tmp/ring/\" can_read=\"1\" can_write=\"0\"/>\n"     // counts as a folder
                    "  <Item path=\"Config:Resource:\" can_read=\"1\" can_write=\"2\"/>\n"  // Resource wins
                    "</Folder>\n"
                    "<Folder filter=\"*\"><Item path=\"ignored/\" can_read=\"1\"/></Folder>\n"
                    "<Import><Item path=\"Booked:\"/></Import>\n");
    Touch("/tmp/ring/t.wav");
    Touch("/phone/resource/sysdata/sound/s.wav");
    Touch("/data/userdata/sound/c.wav");  // its folder is not readable ("true" is not 1)
    Touch("/skipped/k.wav");

    EXPECT_THAT(RingList(), ElementsAre("/tmp/ring/t.wav", "/phone/resource/sysdata/sound/s.wav"));
    // Sort letters: Config A_, tmp/ring B_, Resource C_; "skipped" is no folder.
    EXPECT_EQ(CommonUnits_AddRing("/data/userdata/sound/c.wav"), 0);
    EXPECT_EQ(CommonUnits_AddRing("/skipped/k.wav"), 3);
    // Rights: "2" is not 1; the first folder whose write right is unset holds
    // the built-in rings.
    EXPECT_TRUE(CommonUnits_IsRingCanRemove("/data/userdata/sound/c.wav"));
    EXPECT_FALSE(CommonUnits_IsRingCanRemove("/phone/resource/sysdata/sound/s.wav"));
    EXPECT_EQ(CommonUnits_GetDefaultRingFolder(), "/tmp/ring/");
    // Only "Config:" is resolved in the upload folder.
    EXPECT_EQ(CommonUnits_GetUserUploadRingFolder(), "/Booked:");
}

TEST_F(FolderListTest, UploadFolder)
{
    struct Case {
        const char* import;
        const char* folder;
    } cases[] = {
        {"<Import filter=\"*\"><Item path=\"Config:\"/></Import>", "/data/userdata/sound/"},
        {"<Import filter=\"*\"/>", "/"},
        {"", "/"},
    };
    for (const Case& c : cases) {
        ReleaseManagers();
        WriteFolderList("ring_file_list.xml", "RootRing", std::string("<Folder filter=\"*\"/>") + c.import);
        EXPECT_EQ(CommonUnits_GetUserUploadRingFolder(), c.folder) << c.import;
        EXPECT_EQ(CommonUnits_GetDefaultRingFolder(), "") << "a Folder without items has no folders";
    }
}

TEST_F(FolderListTest, MissingOrBrokenFileLeavesNoFolders)
{
    struct Case {
        const char* content;  // nullptr: no file
    } cases[] = {{nullptr}, {"<RootRing><Folder"}, {"<RootWallpaper><Folder filter=\"*\"/></RootWallpaper>"}};
    for (const Case& c : cases) {
        ReleaseManagers();
        if (c.content != nullptr) {
            root.write("/phone/resource/mediafile/ring_file_list.xml", c.content);
        }
        Touch("/phone/resource/sysdata/sound/Ring2.wav");
        EXPECT_TRUE(RingList().empty());
        // Adds still work (every key sorts as outside); a listed path lies in no folder.
        EXPECT_EQ(CommonUnits_AddRing("/phone/resource/sysdata/sound/Ring2.wav"), 0);
        EXPECT_EQ(CommonUnits_RemoveRing("/phone/resource/sysdata/sound/Ring2.wav"), 3);
        EXPECT_TRUE(root.exists("/phone/resource/sysdata/sound/Ring2.wav"));
        EXPECT_EQ(CommonUnits_GetUserUploadRingFolder(), "/");
    }
}

TEST_F(FolderListTest, AChangedFileIsReadOnlyWhenTheManagerIsMadeAgain)
{
    WriteFolderList("ring_file_list.xml", "RootRing", "<Folder filter=\"*\"><Item path=\"Config:\" can_read=\"1\"/></Folder>");
    Touch("/data/userdata/sound/a.wav");
    Touch("/tmp/ring/b.wav");
    EXPECT_THAT(RingList(), ElementsAre("/data/userdata/sound/a.wav"));
    WriteFolderList("ring_file_list.xml", "RootRing", "<Folder filter=\"*\"><Item path=\"tmp/ring/\" can_read=\"1\"/></Folder>");
    QEL_MsgQueueHelper::msgObject reload(0x10007, 53, 0);
    EXPECT_EQ(NS_CU::CRingFileManager::GetInstance()->OnConfigChange(reload), 1);
    EXPECT_THAT(RingList(), ElementsAre("/data/userdata/sound/a.wav"));
    ReleaseManagers();
    EXPECT_THAT(RingList(), ElementsAre("/tmp/ring/b.wav"));
}

}  // namespace
