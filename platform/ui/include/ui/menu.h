// Menu library of the screens framework: the default icon of each menu entry.
// The stand-in journals every call and keeps the last path of an index.
#pragma once

#include <string>

enum EMenuDefaultIconType : int {
    MENU_ICON_LOCAL_DIRECTORY = 0,
    MENU_ICON_FOLDER = 22,  // the folder of the menu icons
};

void Menu_SetDefaultIcon(EMenuDefaultIconType type, const std::string& path);

namespace platform {
namespace ui {
// The path set for a menu icon index ("" when none).
std::string menuDefaultIcon(int type);
}  // namespace ui
}  // namespace platform
