/*
 * Reads the P5X exchange format into the contact model. MyOpen loads the document and checks for
 * its contactData root, and MyRead then adds the groups before the contacts. Elements without a
 * name are skipped, and a refused group or contact does not stop the import, as the results of the
 * add calls are not looked at.
 */
#include "Directory/XPortP5X.h"

#include <cstdlib>

#include "CommonUnits/commonunits_media.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

int CXPortP5X::Import(const char* path)
{
    return MyOpenAndRead(path);
}

void CXPortP5X::MyLogInvalid(const char* path) const
{
    app_log(DIR_LOG_MODULE, APP_LOG_ERR, "CXPortP5X::Import, invalid file (%s)\n", path != nullptr ? path : "");
}

int CXPortP5X::MyOpen(const char* path)
{
    // The model is checked before the path, so without a model the result is XPORT_NO_MODEL even
    // for an empty path.
    if (MyModel() == nullptr) {
        return XPORT_NO_MODEL;
    }
    if (path == nullptr || *path == '\0' || !MyLoad(path)) {
        return XPORT_FAILED;
    }
    if (!m_doc.child("contactData")) {
        MyLogInvalid(path);
        return XPORT_FAILED;
    }
    return XPORT_OK;
}

int CXPortP5X::MyRead()
{
    pugi::xml_node data = m_doc.child("contactData");
    // Groups go first because they carry the rings: a contact naming a group not yet there would
    // have MyGroupIdOrAdd create it without one. A missing element gives an empty pugixml node,
    // whose loops run zero times.
    MyImportGroup(data.child("groupinfo"));
    MyImportContact(data.child("group"));
    return XPORT_OK;
}

int CXPortP5X::MyImportGroup(pugi::xml_node groupInfo)
{
    for (pugi::xml_node node : groupInfo.children("group")) {
        const std::string name = ReadAttributeOr(node, "name");
        if (name.empty()) {
            continue;
        }
        MyAddGroup(name, ReadAttributeOr(node, "Ring"));
    }
    return XPORT_OK;
}

int CXPortP5X::MyImportContact(pugi::xml_node group)
{
    for (pugi::xml_node node : group.children("contact")) {
        CContactGeneralModel::ItemData item;
        item.m_strDisplayName = ReadAttributeOr(node, "sDisplayName");
        if (item.m_strDisplayName.empty()) {
            continue;
        }
        item.m_strOfficeNumber = ReadAttributeOr(node, "sOfficeNumber");
        item.m_strMobileNumber = ReadAttributeOr(node, "sMobilNumber");
        item.m_strOtherNumber = ReadAttributeOr(node, "sOtherNumber");
        const std::string ring = ReadAttributeOr(node, "sRing");
        // "Config:a.wav" first becomes the path of a.wav in the user upload ring folder;
        // MyListedRing then blanks it unless the media lists hold it.
        item.m_strRing = MyListedRing(ResolveImportedRingPath(ring.c_str()));
        const std::string photo =
            CommonUnits_GetImagePathByIndex(atoi(ReadAttributeOr(node, "photoSelect", "0").c_str()));
        // The default image is used only when the index yields no path. A path that is found but
        // not listed leaves the photo empty.
        item.m_strDefaultPhoto = photo.empty() ? CommonUnits_GetDefaultContactImage() : MyListedImage(photo);
        const std::string groupName = ReadAttributeOr(node, "group");
        // An empty group name means all contacts and is kept away from MyGroupIdOrAdd, which would
        // look for or add a group of that name.
        item.m_nGroupId = groupName.empty() ? DIR_GROUP_ALL : MyGroupIdOrAdd(groupName);
        item.m_nLine = 0;
        item.m_nSelectedPhoto = 0;
        MyAddContact(item);
    }
    return XPORT_OK;
}

}  // namespace NS_DIRECTORY
