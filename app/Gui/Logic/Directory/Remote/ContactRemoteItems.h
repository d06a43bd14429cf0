// The items of a remote phonebook page: what a tree node points to. A menu
// links to a further page, a unit is an entry (a name with numbers), a hot
// key is a soft key that links to a further page, a page key is a paging
// link.
#pragma once

#include <list>
#include <string>

namespace NS_DIRECTORY {

enum RemoteItemKind {
    REMOTE_ITEM_BASE = 0,
    REMOTE_ITEM_MENU = 1,
    REMOTE_ITEM_UNIT = 2,
    REMOTE_ITEM_HOTKEY = 3,
};

class ContactRemoteItemBase {
public:
    virtual ~ContactRemoteItemBase() = default;
    virtual void Reset() = 0;
    int GetType() const { return m_nType; }

protected:
    explicit ContactRemoteItemBase(int type = REMOTE_ITEM_BASE) : m_nType(type) {}
    ContactRemoteItemBase(const ContactRemoteItemBase&) = default;
    ContactRemoteItemBase& operator=(const ContactRemoteItemBase&) = default;

    int m_nType;
};

// An item that links to a page: a name and the page's URL.
class ContactRemoteLinkItem : public ContactRemoteItemBase {
public:
    void Reset() override
    {
        m_strName.clear();
        m_strUrl.clear();
    }

    std::string m_strName;
    std::string m_strUrl;

protected:
    explicit ContactRemoteLinkItem(int type) : ContactRemoteItemBase(type) {}
    ContactRemoteLinkItem(const ContactRemoteLinkItem&) = default;
    ContactRemoteLinkItem& operator=(const ContactRemoteLinkItem&) = default;
};

class ContactRemoteMenu : public ContactRemoteLinkItem {
public:
    ContactRemoteMenu() : ContactRemoteLinkItem(REMOTE_ITEM_MENU) {}
};

class ContactRemoteUnit : public ContactRemoteItemBase {
public:
    ContactRemoteUnit() : ContactRemoteItemBase(REMOTE_ITEM_UNIT) {}
    void Reset() override
    {
        m_strName.clear();
        m_listNumber.clear();
    }

    std::string m_strName;
    std::list<std::string> m_listNumber;  // in document order
};

class ContactRemoteHotKey : public ContactRemoteLinkItem {
public:
    ContactRemoteHotKey() : ContactRemoteLinkItem(REMOTE_ITEM_HOTKEY) {}
};

// A paging link ("previous-page", "next-page"). It carries kind 0: it is
// told apart by its class (Base2PageKey).
class ContactRemotePageKey : public ContactRemoteLinkItem {
public:
    ContactRemotePageKey() : ContactRemoteLinkItem(REMOTE_ITEM_BASE) {}
};

// The item as that class when its kind says so; none otherwise.
ContactRemoteMenu* Base2Menu(ContactRemoteItemBase* item);
const ContactRemoteMenu* Base2Menu(const ContactRemoteItemBase* item);
ContactRemoteUnit* Base2Unit(ContactRemoteItemBase* item);
const ContactRemoteUnit* Base2Unit(const ContactRemoteItemBase* item);
ContactRemoteHotKey* Base2HotKey(ContactRemoteItemBase* item);
const ContactRemoteHotKey* Base2HotKey(const ContactRemoteItemBase* item);
// The item when it is a page key (by its class); none otherwise.
ContactRemotePageKey* Base2PageKey(ContactRemoteItemBase* item);
const ContactRemotePageKey* Base2PageKey(const ContactRemoteItemBase* item);

// A copy of the item of the same class (none for none).
ContactRemoteItemBase* CloneRemoteItem(const ContactRemoteItemBase* item);

}  // namespace NS_DIRECTORY
