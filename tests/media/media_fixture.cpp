/*
 * Gives each media test managers that start from nothing: the singletons are released around every
 * test and made again on first use. A manager reads its folder-list file when it is made and keeps
 * the result, so a test writes the lists before its first query, and calls ReleaseManagers()
 * before it expects a changed list to count. Results are fetched through the public CommonUnits
 * calls.
 */
#include "media_fixture.h"

#include "CommonUnits/Media/ContactImageManager.h"
#include "CommonUnits/Media/PhotoFileManager.h"
#include "CommonUnits/Media/RingFileManager.h"
#include "CommonUnits/Media/ThemeManager.h"
#include "CommonUnits/Media/WallpaperManager.h"
#include "CommonUnits/commonunits_media.h"
#include "platform/loop.h"

namespace mediatest {

void MediaTest::SetUp()
{
    ReleaseManagers();
}

void MediaTest::TearDown()
{
    ReleaseManagers();
    // Handles messages still waiting, so that none is left over for the next test.
    platform::runUntilIdle();
}

void MediaTest::ReleaseManagers()
{
    NS_CU::CRingFileManager::ReleaseInstance();
    NS_CU::CWallpaperManager::ReleaseInstance();
    NS_CU::CPhotoFileManager::ReleaseInstance();
    NS_CU::CContactImageManager::ReleaseInstance();
    NS_CU::CThemeManager::ReleaseInstance();
}

void MediaTest::WriteFolderList(const std::string& file, const std::string& root, const std::string& body)
{
    // this-> is needed because the parameter root, the XML element's name, hides the fixture's
    // root directory.
    this->root.write("/phone/resource/mediafile/" + file,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n" + body + "</" + root + ">\n");
}

void MediaTest::WriteStandardFolderLists()
{
    // The order of the items matters: listings sort by folder position first, so Resource files
    // come before Booked and Config ones whatever their names. Import makes the Config folder the
    // upload target.
    const std::string folders =
        "<Folder filter=\"*\">\n"
        "  <Item path=\"Resource:\" can_read=\"1\" can_write=\"0\" short_name=\"Resource\"/>\n"
        "  <Item path=\"Booked:\" can_read=\"1\" can_write=\"1\" short_name=\"Booked\"/>\n"
        "  <Item path=\"Config:\" can_read=\"1\" can_write=\"1\" short_name=\"Config\"/>\n"
        "</Folder>\n"
        "<Import filter=\"*\"><Item path=\"Config:\"/></Import>\n";
    WriteFolderList("ring_file_list.xml", "RootRing", folders);
    WriteFolderList("wallpaper_file_list.xml", "RootWallpaper", folders);
    WriteFolderList("photo_file_list.xml", "RootPhoto", folders);
    WriteFolderList("contact_image_file_list.xml", "RootContactImage", folders);
}

void MediaTest::Touch(const std::string& path)
{
    // The content is a placeholder, not real media; only the path is meant to count.
    root.write(path, "media");
}

std::list<std::string> MediaTest::RingList()
{
    // A new data object for each call keeps entries of an earlier listing out of the result.
    RingFileListData data;
    CommonUnits_GetRingFileList(&data);
    return data.m_listPath;
}

std::list<std::string> MediaTest::WallpaperList()
{
    WallPaperListData data;
    CommonUnits_GetWallpaperList(&data);
    return data.m_listPath;
}

std::list<std::string> MediaTest::PhotoList()
{
    PhotoListData data;
    CommonUnits_GetPhotoList(&data);
    return data.m_listPath;
}

}  // namespace mediatest
