/*
 * Reads the V40 exchange format, in which contacts are nested inside their group. MyOpen loads the
 * document and checks the contactData root. MyRead then walks the group elements, turning each
 * into a group id and adding its contacts under that id, so a contact needs no group attribute of
 * its own.
 */
#include "Directory/XPortV40.h"

#include "qel/trace.h"

namespace NS_DIRECTORY {

int CXPortV40::Import(const char* path)
{
    return MyOpenAndRead(path);
}

void CXPortV40::MyLogInvalid(const char* path) const
{
    app_log(DIR_LOG_MODULE, APP_LOG_ERR, "CXPortV40::Import [%s] invalid!\n", path != nullptr ? path : "");
}

int CXPortV40::MyOpen(const char* path)
{
    // The path is checked before the model here, so an empty path gives XPORT_FAILED whether or
    // not a model exists.
    if (path == nullptr || *path == '\0') {
        return XPORT_FAILED;
    }
    if (MyModel() == nullptr) {
        return XPORT_NO_MODEL;
    }
    if (!MyLoad(path)) {
        return XPORT_FAILED;
    }
    if (!m_doc.child("contactData")) {
        MyLogInvalid(path);
        return XPORT_FAILED;
    }
    return XPORT_OK;
}

int CXPortV40::MyRead()
{
    for (pugi::xml_node group : m_doc.child("contactData").children("group")) {
        // The inner call is an argument and so finishes first: the group exists before its
        // contacts are added with its id.
        MyImportContacct(group, MyImportGroup(group));
    }
    return XPORT_OK;
}

int CXPortV40::MyImportGroup(pugi::xml_node group)
{
    const std::string name = ReadAttributeOr(group, "sGroupName");
    // These two names are matched exactly, case included, and map to fixed groups, so no group is
    // added and their sGroupRing is not read.
    if (name == "Anonymous") {
        return DIR_GROUP_ALL;
    }
    if (name == "Black List") {
        return DIR_GROUP_BLACKLIST;
    }
    // A group the directory has already (an import that adds) takes the
    // contacts as it is.
    CContactGeneralModel* model = MyModel();
    // -1 stands for "not found" and leads to adding the group. Ids from 0 up count as found, and
    // such a group keeps its own ring, since sGroupRing is read only for a new one.
    const int existing = model != nullptr ? model->MyGName2Id(name) : -1;
    if (existing >= 0) {
        return existing;
    }
    const int added = MyAddGroup(name, ReadAttributeOr(group, "sGroupRing"));
    // If the model refuses the group, its contacts still come in, under all contacts.
    return added >= 0 ? added : DIR_GROUP_ALL;
}

int CXPortV40::MyImportContacct(pugi::xml_node group, int groupId)
{
    for (pugi::xml_node node : group.children("contact")) {
        CContactGeneralModel::ItemData item;
        item.m_strDisplayName = ReadAttributeOr(node, "sLocalRename");
        if (item.m_strDisplayName.empty()) {
            continue;
        }
        item.m_strOfficeNumber = ReadAttributeOr(node, "sOfficeNumber");
        item.m_strMobileNumber = ReadAttributeOr(node, "sMobilNumber");
        item.m_strOtherNumber = ReadAttributeOr(node, "sOtherNumber");
        // Ring and image are taken as plain paths, without the "Config:" style resolving of P5X;
        // unlisted ones become empty.
        item.m_strRing = MyListedRing(ReadAttributeOr(node, "sRingFile"));
        item.m_strDefaultPhoto = MyListedImage(ReadAttributeOr(node, "sImagePath"));
        item.m_nLine = 0;
        item.m_nGroupId = groupId;
        MyAddContact(item);
    }
    return XPORT_OK;
}

}  // namespace NS_DIRECTORY
