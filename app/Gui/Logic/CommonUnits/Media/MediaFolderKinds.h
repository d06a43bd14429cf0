// Folders of each kind of media file, and the fixed files of the media lists.
#pragma once

#include <string>

#include "CommonUnits/Media/MediaFolderList.h"

namespace NS_CU {

const MediaKindFolders kRingFolders = {"phone/resource/sysdata/sound/", "phone/resource/vardata/sound/",
                                       "data/userdata/sound/"};
const MediaKindFolders kWallpaperFolders = {"phone/resource/sysdata/wallpaper/",
                                            "phone/resource/vardata/wallpaper/", "data/userdata/wallpaper/"};
const MediaKindFolders kPhotoFolders = {"phone/resource/sysdata/ePhoto/", "phone/resource/vardata/ePhoto/",
                                        "data/userdata/ePhoto/"};
const MediaKindFolders kContactImageFolders = {"phone/resource/sysdata/contact-image/",
                                               "phone/resource/vardata/contact-image/",
                                               "data/userdata/contact-image/"};

// folder + name, with "/" put between them only when the folder lacks one.
inline std::string MediaPath_Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// The same path in normal form, or the path itself when it has none.
inline std::string MediaPath_NormalOrSelf(const std::string& path)
{
    std::string normalised;
    return MediaPath_Normalise(path, normalised) ? normalised : path;
}

// Whether two paths name the same file: equal as given or in normal form.
inline bool MediaPath_Same(const std::string& a, const std::string& b)
{
    return a == b || MediaPath_NormalOrSelf(a) == MediaPath_NormalOrSelf(b);
}

}  // namespace NS_CU
