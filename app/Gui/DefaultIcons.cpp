// Default icons and style images registered at start-up.
#include "DefaultIcons.h"

#include <QString>

#include <string>

#include "CallLog/calllog_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/directory_api.h"
#include "Setting/setting_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "ui/menu.h"
#include "ui/pxcache.h"

namespace {

// Hands fixed pairs of index and image path to the image cache and to six library setters. A table
// holds the pairs of one receiver and a Register function walks it from top to bottom, so adding
// or changing an icon means editing a table, not a function. The functions share no state and do
// not depend on one another's order. The index is a plain int so that one struct serves the
// different enum types; the cast back happens at the call.
struct IconPair {
    // Number the receiver knows the picture by, not the position in the table. It is cast to the
    // receiver's enum without a range check.
    int index;
    // Points to a string literal, which lives as long as the program, so the pointer stays valid
    // after the registering call returns.
    const char* path;
};

// The first pair has index 1 and the second 15: the order of the rows carries no meaning, because
// the index travels with its path. The indexes are unique, so no row overrides another.
const IconPair kStyleImages[] = {
    {1, "/phone/resource/theme/P70Image/common/arrows/combox_icon.png"},
    {15, "/phone/resource/theme/P70Image/common/widget/option_background.png"},
    {16, "/phone/resource/theme/P70Image/common/widget/option_selected.png"},
    {2, "/phone/resource/theme/P70Image/common/widget/radio_on.png"},
    {3, "/phone/resource/theme/P70Image/common/widget/radio_off.png"},
    {14, "/phone/resource/theme/P70Image/common/menu/menu_cover.png"},
    {7, "/phone/resource/theme/P70Image/common/arrows/scroll_up.png"},
    {8, "/phone/resource/theme/P70Image/common/arrows/scroll_down.png"},
    {6, "/phone/resource/theme/P70Image/common/scroll/scroll_bar.png"},
    {9, "/phone/resource/theme/P70Image/common/scroll/scroll_block.png"},
};

// A table with one row still goes through the loop, so a second icon needs one more row and no new
// code.
const IconPair kCommonUnitsIcons[] = {
    {CU_DEFAULT_ICON_CONTACT_IMAGE, "/phone/resource/theme/P70Image/common/contacts/default_contact_image.png"},
};

// The rows must use constants of the Setting library. As the index is an int, a constant of
// another library would compile and end up cast to the wrong meaning.
const IconPair kSettingIcons[] = {
    {SETTING_ICON_MESSAGE_IN_UNREAD, "/phone/resource/theme/P70Image/common/general/message_in_unread.png"},
    {SETTING_ICON_MESSAGE_IN_READ, "/phone/resource/theme/P70Image/common/general/message_in_read.png"},
    {SETTING_ICON_MESSAGE_OUT_DRAFT, "/phone/resource/theme/P70Image/common/general/message_out_draft.png"},
    {SETTING_ICON_MESSAGE_OUT_SENDING, "/phone/resource/theme/P70Image/common/general/message_out_sending.png"},
    {SETTING_ICON_MESSAGE_OUT_SENT, "/phone/resource/theme/P70Image/common/general/message_out_sent.png"},
};

const IconPair kCallLogIcons[] = {
    {CALLLOG_ICON_DIALED, "/phone/resource/theme/P70Image/common/icon/call_out.png"},
    {CALLLOG_ICON_MISSED, "/phone/resource/theme/P70Image/common/icon/missedcall_big.png"},
    {CALLLOG_ICON_RECEIVED, "/phone/resource/theme/P70Image/common/icon/call_in.png"},
    {CALLLOG_ICON_FORWARDED, "/phone/resource/theme/P70Image/common/icon/forward_big.png"},
};

const IconPair kDirectoryIcons[] = {
    {DIRECTORY_ICON_CONTACT, "/phone/resource/theme/P70Image/common/contacts/contact_icon.png"},
    {DIRECTORY_ICON_GROUP, "/phone/resource/theme/P70Image/common/contacts/contact_group.png"},
    {DIRECTORY_ICON_PHOTO, "/phone/resource/theme/P70Image/common/contacts/default_photo.png"},
};

// The XB_ICON_NONE row has an empty path and is passed on like the others; the loop does not
// filter it.
const IconPair kXmlBrowserIcons[] = {
    {XB_ICON_FORWARD, "/phone/resource/xml_pic/FWD-Icon.png"},
    {XB_ICON_DND, "/phone/resource/xml_pic/DND.png"},
    {XB_ICON_TEXT_MESSAGE, "/phone/resource/xml_pic/TextMessage.png"},
    {XB_ICON_NOTE, "/phone/resource/xml_pic/note.png"},
    {XB_ICON_WARNING, "/phone/resource/xml_pic/warning.png"},
    {XB_ICON_NONE, ""},
};

// Indexes 7 and 18 to 21 have no default icon.
const IconPair kMenuIcons[] = {
    {0, "/phone/resource/theme/P70Image/common/menu/menu_local_directory.png"},
    {1, "/phone/resource/theme/P70Image/common/menu/menu_xmlphonebook.png"},
    {2, "/phone/resource/theme/P70Image/common/menu/menu_broadsoft_directory.png"},
    {3, "/phone/resource/theme/P70Image/common/menu/menu_ldap_phonebook.png"},
    {4, "/phone/resource/theme/P70Image/common/menu/menu_uc_contact.png"},
    {5, "/phone/resource/theme/P70Image/common/menu/menu_local_call_log.png"},
    {6, "/phone/resource/theme/P70Image/common/menu/menu_broadsoft_call_log.png"},
    {8, "/phone/resource/theme/P70Image/common/menu/menu_call_forward.png"},
    {9, "/phone/resource/theme/P70Image/common/menu/menu_call_waiting.png"},
    {10, "/phone/resource/theme/P70Image/common/menu/menu_aa.png"},
    {11, "/phone/resource/theme/P70Image/common/menu/menu_dss.png"},
    {12, "/phone/resource/theme/P70Image/common/menu/menu_dnd.png"},
    {13, "/phone/resource/theme/P70Image/common/menu/menu_intercom.png"},
    {14, "/phone/resource/theme/P70Image/common/menu/menu_anonymous.png"},
    {15, "/phone/resource/theme/P70Image/common/menu/menu_advanced.png"},
    {16, "/phone/resource/theme/P70Image/common/menu/menu_broadsoft_directory.png"},
    {17, "/phone/resource/theme/P70Image/common/menu/menu_broadsoft_call_log.png"},
    {22, "/phone/resource/theme/P70Image/common/menu/"},
};

}  // namespace

void RegisterStyleImages()
{
    for (const IconPair& p : kStyleImages) {
        // The cache takes a QString, so the path is converted here; the library setters below take
        // the char pointer as it stands.
        myPxCache::RegisterImage(p.index, QString::fromUtf8(p.path));
    }
}

void RegisterCommonUnitsDefaultIcons()
{
    for (const IconPair& p : kCommonUnitsIcons) {
        // C++ does not convert an int to an enum by itself, hence the cast here and in the loops
        // below. It checks nothing: the table must hold values of this very enum.
        CommonUnits_SetDefaultIcon(static_cast<ECommonUnitsDefaultIconType>(p.index), p.path);
    }
}

void RegisterSettingDefaultIcons()
{
    for (const IconPair& p : kSettingIcons) {
        Setting_SetDefaultIcon(static_cast<ESettingDefaultIconType>(p.index), p.path);
    }
}

void RegisterCallLogDefaultIcons()
{
    for (const IconPair& p : kCallLogIcons) {
        CallLog_SetDefaultIcon(static_cast<ECallLogDefaultIconType>(p.index), p.path);
    }
}

void RegisterDirectoryDefaultIcons()
{
    for (const IconPair& p : kDirectoryIcons) {
        Directory_SetDefaultIcon(static_cast<EDirectoryDefaultIconType>(p.index), p.path);
    }
}

void RegisterXmlBrowserDefaultIcons()
{
    for (const IconPair& p : kXmlBrowserIcons) {
        xmlbrowser_SetDefaultIcon(static_cast<EXMLBrowserDefaultIconType>(p.index), p.path);
    }
}

void RegisterMenuDefaultIcons()
{
    // Walks the rows, not a range of numbers, so an index missing from the table, such as 7,
    // causes no call and the library keeps what it has for it.
    for (const IconPair& p : kMenuIcons) {
        Menu_SetDefaultIcon(static_cast<EMenuDefaultIconType>(p.index), p.path);
    }
}

void RegisterApplicationDefaultIcons() {}
