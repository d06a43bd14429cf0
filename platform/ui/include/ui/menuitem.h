// Items of the menu controller's settings pages.
#pragma once

#include <list>
#include <string>

namespace NS_MENU {

// One item of a settings page, as the page file names it.
struct MenuItemData {
    std::string m_strIdName;           // the item's id name
    std::string m_strDisplayName;      // the shown name
    std::string m_strIconName;         // the icon
    std::string m_strClickAction;      // what selecting it does, e.g. "OpenPage(network.xml)"
    std::string m_strLongClickAction;  // what a long press does
    int m_iUserLevel = 0;              // the lowest user mode that sees it
};

// The item list of one page; it belongs to the menu controller.
typedef std::list<MenuItemData> MenuItemList;

}  // namespace NS_MENU
