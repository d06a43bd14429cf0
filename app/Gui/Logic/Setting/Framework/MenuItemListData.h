// One settings page's menu as the menu controller hands it out: the page's
// click action and the controller's item list. The list and its items belong
// to the menu controller; this record never frees them. Header-only, so that
// the screens framework hands it out without linking the settings library.
#pragma once

#include <string>

#include "ui/menuitem.h"

struct MenuItemListData {
    std::string m_strClickAction;         // the page's click action; "" after Reset()
    NS_MENU::MenuItemList* m_pItemList;   // the menu controller's list; null after Reset()

    MenuItemListData() : m_pItemList(nullptr) { Reset(); }
    ~MenuItemListData() = default;  // the item list is the menu controller's
    MenuItemListData(const MenuItemListData& other)
        : m_strClickAction(other.m_strClickAction), m_pItemList(other.m_pItemList)
    {
    }
    MenuItemListData& operator=(const MenuItemListData& other)
    {
        if (this != &other) {
            m_strClickAction = other.m_strClickAction;
            m_pItemList = other.m_pItemList;
        }
        return *this;
    }

    void Reset()
    {
        m_strClickAction.clear();
        m_pItemList = nullptr;
    }
    // A page: an item list and a click action.
    bool IsValid() const { return m_pItemList != nullptr && !m_strClickAction.empty(); }
};
