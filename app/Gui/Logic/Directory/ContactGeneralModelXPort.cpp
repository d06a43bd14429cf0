// The local directory written as a V50 exchange file.
#include "Directory/ContactFiles.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/XPortBase.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

// Builds the whole document in memory and writes it in one go at the end, so a failed write is
// what returns false. Both lists are written in their current order and are not changed.
bool CContactGeneralModel::ExportContactAndGroup(std::string path)
{
    if (path.empty()) {
        path = GetDefaultExchangeFilePath();
    }
    pugi::xml_document doc;
    // pugixml writes nodes in the order they were appended, so the declaration has to go in before
    // the two roots.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node groups = doc.append_child(contactfiles::kGroupRoot);
    for (const auto& group : m_listGroup) {
        // The group's id is left out, so display_name is what ties a contact's group_id_name below
        // to its group.
        pugi::xml_node node = groups.append_child("group");
        node.append_attribute("display_name") = group->m_strDisplayName.c_str();
        node.append_attribute("ring") = group->m_strRing.c_str();
    }
    pugi::xml_node contacts = doc.append_child(contactfiles::kContactRoot);
    for (const auto& item : m_listContact) {
        pugi::xml_node node = contacts.append_child("contact");
        node.append_attribute("display_name") = item->m_strDisplayName.c_str();
        node.append_attribute("office_number") = item->m_strOfficeNumber.c_str();
        node.append_attribute("mobile_number") = item->m_strMobileNumber.c_str();
        node.append_attribute("other_number") = item->m_strOtherNumber.c_str();
        node.append_attribute("line") = std::to_string(item->m_nLine).c_str();
        node.append_attribute("ring") = item->m_strRing.c_str();
        // When no group has the contact's id, group_id_name is written as an empty text and the
        // contact is still exported.
        const GroupData* group = MyFindGroupById(item->m_nGroupId);
        node.append_attribute("group_id_name") = group != nullptr ? group->m_strDisplayName.c_str() : "";
        node.append_attribute("default_photo") = item->m_strDefaultPhoto.c_str();
        node.append_attribute("is_favorate") = item->m_bFavorate ? "1" : "0";
    }
    if (!contactfiles::SaveDocument(doc, path)) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "Local contact: cannot write the exchange file %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace NS_DIRECTORY
