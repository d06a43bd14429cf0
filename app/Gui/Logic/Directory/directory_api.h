// Local directory.
#pragma once

#include <string>

// Default icons of the directory screens, by index.
enum EDirectoryDefaultIconType : int {
    DIRECTORY_ICON_CONTACT = 0,
    DIRECTORY_ICON_GROUP = 1,
    DIRECTORY_ICON_PHOTO = 2,
};
// Stores the path under the index, replacing an earlier one.
void Directory_SetDefaultIcon(EDirectoryDefaultIconType type, const std::string& path);
// The path stored under the index; "" when none.
std::string Directory_GetDefaultIcon(EDirectoryDefaultIconType type);
