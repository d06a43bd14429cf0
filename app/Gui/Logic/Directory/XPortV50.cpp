#include "Directory/XPortV50.h"

#include <climits>
#include <cstdlib>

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
        CContactGeneralModel::ItemData item;
        item.m_strDisplayName = ReadAttributeOr(node, "display_name");
        if (item.m_strDisplayName.empty()) {
            continue;
        }
        item.m_strOfficeNumber = ReadAttributeOr(node, "office_number");
        item.m_strMobileNumber = ReadAttributeOr(node, "mobile_number");
        item.m_strOtherNumber = ReadAttributeOr(node, "other_number");
        item.m_strRing = MyListedRing(ReadAttributeOr(node, "ring"));
        item.m_nLine = ParseLine(ReadAttributeOr(node, "line"));
        const std::string photo = ReadAttributeOr(node, "default_photo");
        if (!photo.empty()) {
            item.m_strDefaultPhoto = MyListedImage(photo);
        } else {
            item.m_strDefaultPhoto =
                CommonUnits_GetImagePathByIndex(atoi(ReadAttributeOr(node, "selected_photo", "0").c_str()));
        }
        item.m_nGroupId = MyGroupIdOrAdd(ReadAttributeOr(node, "group_id_name"));
        MyAddContact(item);
    }
    return XPORT_OK;
}

}  // namespace NS_DIRECTORY
