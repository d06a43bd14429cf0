// Media resources of libPhoneUtil: the lists of ring tones, wallpapers,
// photos, contact images and themes on disk, media file kinds and the shown
// form of their paths, the keypad key string of a name, and the store of
// default icons. Called on the main thread "app_phoneCore".
#pragma once

#include <list>
#include <string>

// Kind of a media file. Any other value is no kind: the path conversions
// leave such a path as it is.
enum PHFileType : int {
    PHFILE_NONE = 0,
    PHFILE_CONTACT_IMAGE = 1,
    PHFILE_PHOTO = 2,
    PHFILE_RING = 3,
    PHFILE_WALLPAPER = 4,
};

// Shown form of a media path: the folder of a file directly inside one of
// the media folders of its kind becomes a short prefix ("Resource:",
// "Booked:", "Config:", "Default:"), e.g. /data/userdata/sound/a.wav (ring)
// becomes Config:a.wav. The path is rewritten in place and a copy returned.
// A path that is not directly inside a media folder of the kind, whose file
// name is "." or "..", or of no kind, stays unchanged.
std::string CommonUnits_Real2Hide(std::string& path, PHFileType kind);
// Real path of a shown form: the leading prefix becomes the media folder of
// the kind (Config:a.wav, ring: /data/userdata/sound/a.wav). Rewritten in
// place, a copy returned. The path stays unchanged when it starts with no
// prefix of the kind, when the kind is none, and when the name after the
// prefix has a ".." component (it would leave the media folder).
std::string CommonUnits_Hide2Real(std::string& path, PHFileType kind);

// Keys of the default-icon store. Only the default contact image is used by
// the phone; any other value is a free key.
enum ECommonUnitsDefaultIconType : int {
    CU_DEFAULT_ICON_CONTACT_IMAGE = 0,
};

// Stores a path under a key, replacing an earlier one.
void CommonUnits_SetDefaultIcon(ECommonUnitsDefaultIconType type, const std::string& path);
// The path stored under a key; "" when nothing was stored.
std::string CommonUnits_GetDefaultIcon(ECommonUnitsDefaultIconType type);

// ---- media lists
// List records: the caller owns them; the list functions append real paths
// and never clear what the record holds already.
struct RingFileListData {
    std::list<std::string> m_listPath;
};
struct WallPaperListData {
    std::list<std::string> m_listPath;
};
struct PhotoListData {
    std::list<std::string> m_listPath;
};
struct ThemeListData {
    std::list<std::string> m_listPath;
};
// Contact images come in a window: m_nIndexFrom and m_nCount choose the
// positions wanted (count 0 or below: up to the end of the list).
struct ContactImageListData {
    std::list<std::string> m_listPath;
    int m_nIndexFrom = 0;
    int m_nCount = 0;
};

// Result codes of the remove functions.
enum {
    CU_MEDIA_REMOVED = 0,           // the file is deleted and unlisted
    CU_MEDIA_REMOVE_REFUSED = 1,    // not listed, the default, or the folder is not writable
    CU_MEDIA_REMOVE_FAILED = 2,     // the file could not be deleted; it stays listed
    CU_MEDIA_REMOVE_NO_FOLDER = 3,  // no media folder holds the path
};

// Themes: the folders under /phone/resource/theme/, "default" first.
bool CommonUnits_GetThemeList(ThemeListData* list);
std::string CommonUnits_GetThemePathByIndex(int index);
std::string CommonUnits_GetDefThemePath();

// Wallpapers; position 0 is the default wallpaper.
bool CommonUnits_GetWallpaperList(WallPaperListData* list);
std::string CommonUnits_GetWallpaperByIndex(int index);
std::string CommonUnits_GetDefaultWallpaper();
int CommonUnits_AddWallpaper(const std::string& path);
int CommonUnits_RemoveWallpaper(const std::string& path);
bool CommonUnits_IsWallpaperCanRemove(const std::string& path);

// Photos.
bool CommonUnits_GetPhotoList(PhotoListData* list);
std::string CommonUnits_GetPhotoPathByIndex(int index);
int CommonUnits_AddPhoto(const std::string& path);
int CommonUnits_RemovePhoto(const std::string& path);

// Ring tones.
bool CommonUnits_GetRingFileList(RingFileListData* list);
std::string CommonUnits_GetRingFileByIndex(int index);
std::string CommonUnits_GetDefaultRingPath();
// A negative index counts as 0.
void CommonUnits_SetDefaultRingPath(int index);
std::string CommonUnits_GetDefaultRingFolder();
std::string CommonUnits_GetUserUploadRingFolder();
int CommonUnits_AddRing(const std::string& path);
int CommonUnits_RemoveRing(const std::string& path);
bool CommonUnits_IsRingExist(const std::string& path);
bool CommonUnits_IsRingCanRemove(const std::string& path);

// Contact images; position 0 is the default image (an index of 0 or below
// gives "": take the default from CommonUnits_GetDefaultContactImage).
bool CommonUnits_GetContactImageList(ContactImageListData* list);
std::string CommonUnits_GetImagePathByIndex(int index);
std::string CommonUnits_GetDefaultContactImage();
int CommonUnits_AddContactImage(const std::string& path);
int CommonUnits_RemoveContactImage(const std::string& path);
bool CommonUnits_IsContactImageExist(const std::string& path);
bool CommonUnits_IsContactImageCanRemove(const std::string& path);

// Folder family of a path: 1 built-in (".../phone/resource/sysdata/..."),
// 2 booked ("phone/resource/vardata/"), 3 user ("data/userdata/"), else 0.
int CommonUnits_GetImageType(const std::string& path);

// ---- keypad search
// Key string of a UTF-8 name: the keypad digit of each letter (both cases;
// a-, o- and u-umlaut on the key of their base letter), '0' for a space; every
// other character is kept as its UTF-8 bytes (ASCII digits, "*", "#", "+"
// included; no byte of another character is a digit, so no name in another
// script matches typed digits by accident), and a byte that starts no
// character gives '?': the key string is valid UTF-8 for any name.
std::string CommonUnits_ToKeyString(const std::string& text);
