#include "Directory/XPortV50.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "CommonUnits/commonunits_media.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// The line of a contact: -1 when the attribute is empty or absent.
int ParseLine(const std::string& text)
{
    if (text.empty()) {
        return -1;
    }
    const long value = strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX || value < INT_MIN) {
        return 0;
    }
    return static_cast<int>(value);
}

// The attributes of a contact element the reader takes, each the first of
// its name (what ReadAttributeOr gives), found in one pass; null when absent.
struct ContactAttributes {
    explicit ContactAttributes(const pugi::xml_node& node)
    {
        const struct {
            const char* name;
            const char** value;
        } wanted[] = {
            {"display_name", &displayName},
            {"office_number", &office},
            {"mobile_number", &mobile},
            {"other_number", &other},
            {"ring", &ring},
            {"line", &line},
            {"default_photo", &photo},
            {"selected_photo", &selectedPhoto},
            {"group_id_name", &group},
        };
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            for (const auto& w : wanted) {
                if (*w.value == nullptr && std::strcmp(name, w.name) == 0) {
                    *w.value = a.value();
                    break;
                }
            }
        }
    }
    static const char* Or(const char* value, const char* fallback) { return value != nullptr ? value : fallback; }

    const char* displayName = nullptr;
    const char* office = nullptr;
    const char* mobile = nullptr;
    const char* other = nullptr;
    const char* ring = nullptr;
    const char* line = nullptr;
    const char* photo = nullptr;
    const char* selectedPhoto = nullptr;
    const char* group = nullptr;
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
    if (!MyRoot("root_group") && !MyRoot("root_contact")) {
        MyLogInvalid(path);
        return XPORT_FAILED;
    }
    return XPORT_OK;
}

int CXPortV50::MyRead()
{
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
        item.m_strDisplayName = ContactAttributes::Or(read.displayName, "");
        if (item.m_strDisplayName.empty()) {
            continue;
        }
        item.m_strOfficeNumber = ContactAttributes::Or(read.office, "");
        item.m_strMobileNumber = ContactAttributes::Or(read.mobile, "");
        item.m_strOtherNumber = ContactAttributes::Or(read.other, "");
        item.m_strRing = MyListedRing(ContactAttributes::Or(read.ring, ""));
        item.m_nLine = ParseLine(ContactAttributes::Or(read.line, ""));
        const std::string photo = ContactAttributes::Or(read.photo, "");
        if (!photo.empty()) {
            item.m_strDefaultPhoto = MyListedImage(photo);
        } else {
            item.m_strDefaultPhoto =
                CommonUnits_GetImagePathByIndex(atoi(ContactAttributes::Or(read.selectedPhoto, "0")));
        }
        item.m_nGroupId = MyGroupIdOrAdd(ContactAttributes::Or(read.group, ""));
        MyAddContact(item);
    }
    return XPORT_OK;
}

}  // namespace NS_DIRECTORY
