// Exported media functions: each forwards to the list manager of its kind,
// which is created and loaded by the first call for that kind.
#include "CommonUnits/Media/ContactImageManager.h"
#include "CommonUnits/Media/PhotoFileManager.h"
#include "CommonUnits/Media/RingFileManager.h"
#include "CommonUnits/Media/ThemeManager.h"
#include "CommonUnits/Media/WallpaperManager.h"
#include "CommonUnits/commonunits_media.h"

using NS_CU::CContactImageManager;
using NS_CU::CPhotoFileManager;
using NS_CU::CRingFileManager;
using NS_CU::CThemeManager;
using NS_CU::CWallpaperManager;

// ---- themes
bool CommonUnits_GetThemeList(ThemeListData* list)
{
    // The null test comes first, so a null list returns false without creating or loading the
    // theme manager. The manager appends to the list it is given, so entries the caller left in it
    // stay in front.
    return list != nullptr && CThemeManager::GetInstance()->GetThemeList(list);
}

std::string CommonUnits_GetThemePathByIndex(int index)
{
    // No index check is needed here, because the manager answers a negative or too large index
    // with an empty string.
    return CThemeManager::GetInstance()->GetThemePathByIndex(index);
}

std::string CommonUnits_GetDefThemePath()
{
    return CThemeManager::GetInstance()->GetDefThemePath();
}

// ---- wallpapers
bool CommonUnits_GetWallpaperList(WallPaperListData* list)
{
    // The first call that reaches the wallpaper manager also compares the CurrentWallpaper setting
    // with the loaded list. Even this query can therefore write the setting and send the wallpaper
    // notification.
    return list != nullptr && CWallpaperManager::GetInstance()->GetWallpaperList(list);
}

std::string CommonUnits_GetWallpaperByIndex(int index)
{
    // A negative index is answered before GetInstance, so it does not trigger the first load of
    // the wallpapers.
    if (index < 0) {
        return std::string();
    }
    return CWallpaperManager::GetInstance()->GetWallpaperByIndex(index);
}

std::string CommonUnits_GetDefaultWallpaper()
{
    return CWallpaperManager::GetInstance()->GetDefaultWallpaper();
}

int CommonUnits_AddWallpaper(const std::string& path)
{
    // An empty path gives -1. For other paths the result is whatever the sorted insert into the
    // list returns.
    return CWallpaperManager::GetInstance()->AddWallpaper(path);
}

int CommonUnits_RemoveWallpaper(const std::string& path)
{
    // An empty path and a path that is not in the list give different codes,
    // CU_MEDIA_REMOVE_NO_FOLDER and CU_MEDIA_REMOVE_REFUSED.
    return CWallpaperManager::GetInstance()->RemoveWallpaper(path);
}

bool CommonUnits_IsWallpaperCanRemove(const std::string& path)
{
    return CWallpaperManager::GetInstance()->IsCanRemove(path);
}

// ---- photos
bool CommonUnits_GetPhotoList(PhotoListData* list)
{
    return list != nullptr && CPhotoFileManager::GetInstance()->GetPhotoList(list);
}

std::string CommonUnits_GetPhotoPathByIndex(int index)
{
    // Answered here for the same reason as for wallpapers: a negative index must not cost a scan
    // of the photo folders.
    if (index < 0) {
        return std::string();
    }
    return CPhotoFileManager::GetInstance()->GetPhotoByIndex(index);
}

int CommonUnits_AddPhoto(const std::string& path)
{
    return CPhotoFileManager::GetInstance()->AddPhoto(path);
}

int CommonUnits_RemovePhoto(const std::string& path)
{
    return CPhotoFileManager::GetInstance()->RemovePhoto(path);
}

// ---- ring tones
bool CommonUnits_GetRingFileList(RingFileListData* list)
{
    return list != nullptr && CRingFileManager::GetInstance()->GetRingList(list);
}

std::string CommonUnits_GetRingFileByIndex(int index)
{
    return CRingFileManager::GetInstance()->GetRingByIndex(index);
}

std::string CommonUnits_GetDefaultRingPath()
{
    return CRingFileManager::GetInstance()->GetDefaultRingFile();
}

void CommonUnits_SetDefaultRingPath(int index)
{
    // A negative index selects the first ring, so -1 is passed on as 0. If the list has no entry
    // at the position, the manager keeps the default it had.
    CRingFileManager::GetInstance()->SetDefaultRingFile(index < 0 ? 0 : index);
}

std::string CommonUnits_GetDefaultRingFolder()
{
    return CRingFileManager::GetInstance()->GetDefaultRingFolder();
}

std::string CommonUnits_GetUserUploadRingFolder()
{
    return CRingFileManager::GetInstance()->GetUserUploadRingFolder();
}

int CommonUnits_AddRing(const std::string& path)
{
    return CRingFileManager::GetInstance()->AddRingFile(path);
}

int CommonUnits_RemoveRing(const std::string& path)
{
    // The default ring is refused before the list is searched, so another ring has to be made the
    // default before this one can go.
    return CRingFileManager::GetInstance()->RemoveRingFile(path);
}

bool CommonUnits_IsRingExist(const std::string& path)
{
    // True needs both an entry in the list and a file on disk; a ring file that was copied in but
    // never added gives false.
    return CRingFileManager::GetInstance()->IsRingExist(path);
}

bool CommonUnits_IsRingCanRemove(const std::string& path)
{
    return CRingFileManager::GetInstance()->IsCanRemove(path);
}

// ---- contact images
bool CommonUnits_GetContactImageList(ContactImageListData* list)
{
    return list != nullptr && CContactImageManager::GetInstance()->GetImageList(list);
}

std::string CommonUnits_GetImagePathByIndex(int index)
{
    if (index < 0) {
        return std::string();
    }
    return CContactImageManager::GetInstance()->GetImagePathByIndex(index);
}

std::string CommonUnits_GetDefaultContactImage()
{
    return CContactImageManager::GetInstance()->GetDefaultImage();
}

int CommonUnits_AddContactImage(const std::string& path)
{
    return CContactImageManager::GetInstance()->AddImage(path);
}

int CommonUnits_RemoveContactImage(const std::string& path)
{
    return CContactImageManager::GetInstance()->RemoveImage(path);
}

bool CommonUnits_IsContactImageExist(const std::string& path)
{
    return CContactImageManager::GetInstance()->IsImageExist(path);
}

bool CommonUnits_IsContactImageCanRemove(const std::string& path)
{
    return CContactImageManager::GetInstance()->IsCanRemove(path);
}

// Classifies a real path by the storage area named in it: 1 for sysdata, 2 for vardata, 3 for
// userdata and 0 for the rest. A shown form such as "Config:a.png" contains none of the folder
// names and gives 0, so convert it with CommonUnits_Hide2Real first.
int CommonUnits_GetImageType(const std::string& path)
{
    if (path.empty()) {
        return 0;
    }
    // The folder is searched for anywhere in the text and without its leading slash, so
    // "phone/resource/sysdata/x.png" and "/phone/resource/sysdata/x.png" both give 1. The first
    // match wins, which makes the order of the tests count for a path that holds two of the names.
    if (path.find("phone/resource/sysdata/") != std::string::npos) {
        return 1;
    }
    if (path.find("phone/resource/vardata/") != std::string::npos) {
        return 2;
    }
    if (path.find("data/userdata/") != std::string::npos) {
        return 3;
    }
    // Real paths outside the three areas end here as well: "/phone/resource/default/a.png" gives
    // 0, the same as an empty path.
    return 0;
}
