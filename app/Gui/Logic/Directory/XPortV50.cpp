/*
 * Reads the V50 exchange format into the contact model. The group and contact roots are located by
 * MyRoot, at the top level or inside a wrapper element, and MyOpen accepts a file that has at
 * least one of them. MyRead adds groups first, then contacts. The attributes of a contact are
 * collected in one pass as pointers into m_doc, so the document must stay unchanged while they are
 * in use.
 */
#include "Directory/XPortV50.h"

#include <climits>

#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactFiles.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// The line of a contact: -1 when the attribute is empty or absent.
int ParseLine(const char* text)
{
    // Three outcomes: empty text gives -1, a number outside int gives 0, the rest is taken as
    // read. Where long is wider than int, "2147483648" is one above INT_MAX and gives 0.
    if (*text == '\0') {
        return -1;
    }
    const long value = contactfiles::ReadLong(text);
    if (value > INT_MAX || value < INT_MIN) {
        return 0;
    }
    return static_cast<int>(value);
}

// The attributes of a contact element the reader takes, each the first of
// its name (what ReadAttributeOr gives), found in one pass; null when absent.
struct ContactAttributes {
    // Stores pointers, not copies; they belong to the document and end with it.
    explicit ContactAttributes(const pugi::xml_node& node)
    {
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            // The slot is a reference into the array, so the assignment below fills the array
            // itself. The null test keeps the first of repeated attributes. The array ends at
            // CA_FAVOURITE, so a higher attribute value would need a larger array.
            const char*& slot = values[contactfiles::ContactAttributeOf(a.name())];
            if (slot == nullptr) {
                slot = a.value();
            }
        }
    }
    // The value, or fallback when the element has no such attribute.
    const char* Or(contactfiles::ContactAttribute attribute, const char* fallback) const
    {
        // An attribute that is present but empty gives "", not the fallback, because pugixml
        // returns an empty string for it and not null.
        return values[attribute] != nullptr ? values[attribute] : fallback;
    }

    // By attribute; the slot of CA_NONE takes every other name.
    const char* values[contactfiles::CA_FAVOURITE + 1] = {};
};

}  // namespace

int CXPortV50::Import(const char* path)
{
    return MyOpenAndRead(path);
}

void CXPortV50::MyLogInvalid(const char* path) const
{
    app_log(DIR_LOG_MODULE, APP_LOG_ERR, "CXPortV50::Import, [%s] invalid!\n", path != nullptr ? path : "");
}

pugi::xml_node CXPortV50::MyRoot(const char* name) const
{
    // The top level wins over the wrapper. Each root is searched for on its own, so one may stand
    // at the top and the other inside kx_contact. When neither place has it, the node is empty.
    pugi::xml_node node = m_doc.child(name);
    if (!node) {
        if (pugi::xml_node wrapper = m_doc.child("kx_contact")) {
            node = wrapper.child(name);
        }
    }
    return node;
}

int CXPortV50::MyOpen(const char* path)
{
    if (path == nullptr || *path == '\0') {
        return XPORT_EMPTY_PATH;
    }
    if (MyModel() == nullptr) {
        return XPORT_NO_MODEL;
    }
    if (!MyLoad(path)) {
        return XPORT_FAILED;
    }
    // One root is enough: a file with only contacts or only groups is accepted, and the import
    // loop of the absent root runs zero times.
    if (!MyRoot("root_group") && !MyRoot("root_contact")) {
        MyLogInvalid(path);
        return XPORT_FAILED;
    }
    return XPORT_OK;
}

int CXPortV50::MyRead()
{
    // Groups come first so that contacts find them with their rings; a contact's unknown group
    // would be created without one.
    const int groups = MyImportGroup(MyRoot("root_group"));
    if (groups != XPORT_OK) {
        return groups;
    }
    return MyImportContact(MyRoot("root_contact"));
}

int CXPortV50::MyImportGroup(pugi::xml_node root)
{
    if (MyModel() == nullptr) {
        return XPORT_NO_MODEL;
    }
    for (pugi::xml_node node : root.children("group")) {
        const std::string name = ReadAttributeOr(node, "display_name");
        if (name.empty()) {
            continue;
        }
        MyAddGroup(name, ReadAttributeOr(node, "ring"));
    }
    return XPORT_OK;
}

int CXPortV50::MyImportContact(pugi::xml_node root)
{
    if (MyModel() == nullptr) {
        return XPORT_NO_MODEL;
    }
    for (pugi::xml_node node : root.children("contact")) {
        const ContactAttributes read(node);
        CContactGeneralModel::ItemData item;
        item.m_strDisplayName = read.Or(contactfiles::CA_DISPLAY_NAME, "");
        if (item.m_strDisplayName.empty()) {
            continue;
        }
        item.m_strOfficeNumber = read.Or(contactfiles::CA_OFFICE_NUMBER, "");
        item.m_strMobileNumber = read.Or(contactfiles::CA_MOBILE_NUMBER, "");
        item.m_strOtherNumber = read.Or(contactfiles::CA_OTHER_NUMBER, "");
        item.m_strRing = MyListedRing(read.Or(contactfiles::CA_RING, ""));
        // Passing "" for an absent line makes ParseLine treat absent and empty alike, both -1.
        item.m_nLine = ParseLine(read.Or(contactfiles::CA_LINE, ""));
        const char* photo = read.Or(contactfiles::CA_DEFAULT_PHOTO, "");
        // An explicit photo path excludes the index: if it is not listed the photo stays empty and
        // CA_SELECTED_PHOTO is not consulted. The path found by index is stored without the list
        // check.
        if (*photo != '\0') {
            item.m_strDefaultPhoto = MyListedImage(photo);
        } else {
            item.m_strDefaultPhoto =
                CommonUnits_GetImagePathByIndex(contactfiles::ReadInt(read.Or(contactfiles::CA_SELECTED_PHOTO, "0")));
        }
        // Despite the attribute's name, its value is looked up as a group name, not as a numeric
        // id.
        item.m_nGroupId = MyGroupIdOrAdd(read.Or(contactfiles::CA_GROUP_ID, ""));
        MyAddContact(item);
    }
    return XPORT_OK;
}

}  // namespace NS_DIRECTORY
