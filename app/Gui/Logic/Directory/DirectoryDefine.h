// Records, limits and message ids of the local directory (libContactsCore).
#pragma once

#include <list>
#include <string>

namespace NS_DIRECTORY {

// Log module of the local directory.
enum { DIR_LOG_MODULE = 6 };

// Notifications to the screens.
enum {
    DIR_NOTIFY_CONTACT_CHANGED = 1720,   // local contacts or their presentation changed
    DIR_NOTIFY_SHORTCUT_CHANGED = 1721,  // the directory shortcut list changed
    DIR_NOTIFY_RELOAD = 1722,            // lParam 1: contact-file reload started, 2: finished
};
enum { DIR_RELOAD_STARTED = 1, DIR_RELOAD_FINISHED = 2 };

// Thread timer of the deferred save of both contact files (a fixed id).
enum { DIR_SAVE_TIMER_ID = 83179 };
// A save that failed is tried again this often.
enum { DIR_SAVE_RETRY_MS = 5000 };

// Fixed groups.
enum { DIR_GROUP_ALL = 0, DIR_GROUP_BLACKLIST = 1 };

}  // namespace NS_DIRECTORY

// One contact as the screens and the other directories see it.
struct ContactGeneralItemData {
    ContactGeneralItemData() { Reset(); }
    ContactGeneralItemData(const ContactGeneralItemData&) = default;
    ContactGeneralItemData& operator=(const ContactGeneralItemData&) = default;
    ~ContactGeneralItemData() = default;
    void Reset()
    {
        m_strDisplayName.clear();
        m_strGroupName.clear();
        m_strOfficeNumber.clear();
        m_strMobileNumber.clear();
        m_strOtherNumber.clear();
        m_strRing.clear();
        m_strDefaultPhoto.clear();
        m_nLine = 0;
        m_nSelectedPhoto = 0;
    }

    std::string m_strDisplayName;
    std::string m_strGroupName;  // the display name of the contact's group
    std::string m_strOfficeNumber;
    std::string m_strMobileNumber;
    std::string m_strOtherNumber;
    std::string m_strRing;          // real path
    std::string m_strDefaultPhoto;  // real path
    int m_nLine;
    int m_nSelectedPhoto;
};

// One group.
struct ContactGroupData {
    ContactGroupData() { Reset(); }
    ContactGroupData(const ContactGroupData&) = default;
    ContactGroupData& operator=(const ContactGroupData&) = default;
    ~ContactGroupData() = default;
    void Reset()
    {
        m_strDisplayName.clear();
        m_strRing.clear();
    }

    std::string m_strDisplayName;
    std::string m_strRing;
};

// One group in short lists.
struct ContactGroupSimpleData {
    ContactGroupSimpleData() { Reset(); }
    ContactGroupSimpleData(const ContactGroupSimpleData&) = default;
    ContactGroupSimpleData& operator=(const ContactGroupSimpleData&) = default;
    ~ContactGroupSimpleData() = default;
    void Reset()
    {
        m_strDisplayName.clear();
        m_nGroupId = -1;
    }

    std::string m_strDisplayName;
    int m_nGroupId;
};

// One entry of a directory menu: the local store fills the id, the title and
// the click action.
struct MenuItemData {
    MenuItemData() { Reset(); }
    MenuItemData(const MenuItemData&) = default;
    MenuItemData& operator=(const MenuItemData&) = default;
    ~MenuItemData() = default;
    void Reset()
    {
        m_strIdName.clear();
        m_strDisplayName.clear();
        m_strIcon.clear();
        m_strSelectedIcon.clear();
        m_strClickAction.clear();
        m_strLongClickAction.clear();
        m_strExtra.clear();
        m_bEnable = true;
    }

    std::string m_strIdName;
    std::string m_strDisplayName;
    std::string m_strIcon;
    std::string m_strSelectedIcon;
    std::string m_strClickAction;
    std::string m_strLongClickAction;
    std::string m_strExtra;
    bool m_bEnable;
};

// One page of a local contact search: the hits of the window (appended),
// the key as typed, the window asked for and the number of all hits.
struct ContactGeneralSearchItemListData {
    ContactGeneralSearchItemListData() { Reset(); }
    ContactGeneralSearchItemListData(const ContactGeneralSearchItemListData&) = default;
    ContactGeneralSearchItemListData& operator=(const ContactGeneralSearchItemListData&) = default;
    ~ContactGeneralSearchItemListData() = default;
    void Reset()
    {
        m_listData.clear();
        m_strSearchKey.clear();
        m_nIndexFrom = 0;
        m_nCountToGet = 0;
        m_nTotalCount = 0;
    }

    std::list<ContactGeneralItemData> m_listData;
    std::string m_strSearchKey;
    int m_nIndexFrom;
    int m_nCountToGet;
    int m_nTotalCount;
};

// One directory shortcut (its id name) and a page of them.
struct DirShortcutData {
    DirShortcutData() { Reset(); }
    void Reset() { m_strIdName.clear(); }
    std::string m_strIdName;
};
struct DirShortcutListData {
    std::list<DirShortcutData> m_listData;
    int m_nIndexFrom = 0;
    int m_nCountToGet = 0;
    int m_nTotalCount = 0;  // shortcuts placed in the list
};

// The records of the remote phonebook's searches and rows.
#include "Directory/Remote/ContactRemoteRecords.h"

// List records of the list queries: the caller sets the window (begin index
// and count), the query appends the entries of the window and sets the total.
struct ContactGeneralItemListData {
    std::list<ContactGeneralItemData> m_listData;
    int m_nIndexFrom = 0;
    int m_nCountToGet = 0;
    int m_nTotalCount = 0;
};
struct ContactGroupListData {
    std::list<ContactGroupData> m_listData;
    int m_nIndexFrom = 0;
    int m_nCountToGet = 0;
    int m_nTotalCount = 0;
};
struct ContactGroupSimpleListData {
    std::list<ContactGroupSimpleData> m_listData;
    int m_nIndexFrom = 0;
    int m_nCountToGet = 0;
    int m_nTotalCount = 0;
};
