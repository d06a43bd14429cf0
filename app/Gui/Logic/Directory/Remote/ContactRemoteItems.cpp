/*
 * Turns a base item pointer into the concrete class behind it, and copies items whose class the
 * caller does not know. Menus, units and hot keys are told by their stored kind, page keys by a
 * dynamic_cast, because their kind is the plain base value. Copying tries these conversions in
 * turn and runs the copy constructor of the one that matches.
 */
#include "Directory/Remote/ContactRemoteItems.h"

#include <new>

namespace NS_DIRECTORY {

namespace {
template <class Item, int kKind, class Base>
Item* ByKind(Base* item)
{
    // The static_cast checks nothing at run time, so kKind must be the kind that Item's
    // constructor sets.
    return item != nullptr && item->GetType() == kKind ? static_cast<Item*>(item) : nullptr;
}
}  // namespace

ContactRemoteMenu* Base2Menu(ContactRemoteItemBase* item)
{
    return ByKind<ContactRemoteMenu, REMOTE_ITEM_MENU>(item);
}
const ContactRemoteMenu* Base2Menu(const ContactRemoteItemBase* item)
{
    return ByKind<const ContactRemoteMenu, REMOTE_ITEM_MENU>(item);
}
ContactRemoteUnit* Base2Unit(ContactRemoteItemBase* item)
{
    return ByKind<ContactRemoteUnit, REMOTE_ITEM_UNIT>(item);
}
const ContactRemoteUnit* Base2Unit(const ContactRemoteItemBase* item)
{
    return ByKind<const ContactRemoteUnit, REMOTE_ITEM_UNIT>(item);
}
ContactRemoteHotKey* Base2HotKey(ContactRemoteItemBase* item)
{
    return ByKind<ContactRemoteHotKey, REMOTE_ITEM_HOTKEY>(item);
}
const ContactRemoteHotKey* Base2HotKey(const ContactRemoteItemBase* item)
{
    return ByKind<const ContactRemoteHotKey, REMOTE_ITEM_HOTKEY>(item);
}
ContactRemotePageKey* Base2PageKey(ContactRemoteItemBase* item)
{
    return dynamic_cast<ContactRemotePageKey*>(item);
}
const ContactRemotePageKey* Base2PageKey(const ContactRemoteItemBase* item)
{
    return dynamic_cast<const ContactRemotePageKey*>(item);
}

// The caller owns the copy. A null result can also mean that the allocation failed.
ContactRemoteItemBase* CloneRemoteItem(const ContactRemoteItemBase* item)
{
    if (const ContactRemoteUnit* unit = Base2Unit(item)) {
        return new (std::nothrow) ContactRemoteUnit(*unit);
    }
    if (const ContactRemoteMenu* menu = Base2Menu(item)) {
        return new (std::nothrow) ContactRemoteMenu(*menu);
    }
    if (const ContactRemoteHotKey* hotKey = Base2HotKey(item)) {
        return new (std::nothrow) ContactRemoteHotKey(*hotKey);
    }
    if (const ContactRemotePageKey* key = Base2PageKey(item)) {
        return new (std::nothrow) ContactRemotePageKey(*key);
    }
    return nullptr;
}

}  // namespace NS_DIRECTORY
