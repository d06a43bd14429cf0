// Media resources of libPhoneUtil: media file kinds and the shown form of
// their paths, and the store of default icons.
#pragma once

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
