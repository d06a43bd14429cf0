#include "Directory/ContactFiles.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "CommonUnits/commonunits_media.h"
#include "qel/paths.h"

namespace NS_DIRECTORY {
namespace contactfiles {

const char* const kDataFolder = "/config/data/";
const char* const kGroupFileName = "contact_group_list.xml";
const char* const kContactFileName = "contact_list.xml";
const char* const kExchangeFileName = "contact_xported.xml";
const char* const kGroupRoot = "root_group";
const char* const kContactRoot = "root_contact";
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;  // 0xF4

namespace {

std::string RealPath(const char* shown, PHFileType kind)
{
    std::string path = shown;
    return CommonUnits_Hide2Real(path, kind);
}

std::string ShownPath(const std::string& real, PHFileType kind)
{
    std::string path = real;
    return CommonUnits_Real2Hide(path, kind);
}

}  // namespace

std::string DataPath(const std::string& name)
{
    return std::string(kDataFolder) + name;
}

std::string StoredText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out.push_back(' ');
            blank = false;
        }
        out.push_back(c);
    }
    return out;
}

ContactGeneralItemData StoredContact(const ContactGeneralItemData& contact)
{
    ContactGeneralItemData stored(contact);
    stored.m_strDisplayName = StoredText(contact.m_strDisplayName);
    stored.m_strOfficeNumber = StoredText(contact.m_strOfficeNumber);
    stored.m_strMobileNumber = StoredText(contact.m_strMobileNumber);
    stored.m_strOtherNumber = StoredText(contact.m_strOtherNumber);
    return stored;
}

void ReadGroup(const pugi::xml_node& node, CContactGeneralModel::GroupData& group)
{
    group.Reset();
    if (pugi::xml_attribute a = node.attribute("id_name")) {
        group.m_nId = atoi(a.value());
    }
    if (pugi::xml_attribute a = node.attribute("display_name")) {
        group.m_strDisplayName = a.value();
    }
    if (pugi::xml_attribute a = node.attribute("ring")) {
        group.m_strRing = RealPath(a.value(), PHFILE_RING);
    }
    if (pugi::xml_attribute a = node.attribute("read_only")) {
        group.m_bReadOnly = std::string(a.value()) == "1";
    }
}

void ReadContact(const pugi::xml_node& node, CContactGeneralModel::ItemData& item)
{
    item.Reset();
    // One pass over the attributes (a contact has eleven).
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        if (strcmp(name, "display_name") == 0) {
            item.m_strDisplayName = a.value();
        } else if (strcmp(name, "office_number") == 0) {
            item.m_strOfficeNumber = a.value();
        } else if (strcmp(name, "mobile_number") == 0) {
            item.m_strMobileNumber = a.value();
        } else if (strcmp(name, "other_number") == 0) {
            item.m_strOtherNumber = a.value();
        } else if (strcmp(name, "line") == 0) {
            item.m_nLine = atoi(a.value());
        } else if (strcmp(name, "ring") == 0) {
            item.m_strRing = RealPath(a.value(), PHFILE_RING);
        } else if (strcmp(name, "group_id_name") == 0) {
            item.m_nGroupId = atoi(a.value());
        } else if (strcmp(name, "default_photo") == 0) {
            item.m_strDefaultPhoto = RealPath(a.value(), PHFILE_CONTACT_IMAGE);
        } else if (strcmp(name, "selected_photo") == 0) {
            item.m_nSelectedPhoto = atoi(a.value());
        } else if (strcmp(name, "is_favorate") == 0) {
            item.m_bFavorate = strcmp(a.value(), "1") == 0;
        }
        // name_index is derived: recomputed from the name below, never read.
    }
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strDisplayName);
}

void WriteGroup(pugi::xml_node& root, const CContactGeneralModel::GroupData& group)
{
    pugi::xml_node node = root.append_child("group");
    node.append_attribute("id_name") = std::to_string(group.m_nId).c_str();
    node.append_attribute("display_name") = group.m_strDisplayName.c_str();
    node.append_attribute("ring") = ShownPath(group.m_strRing, PHFILE_RING).c_str();
    node.append_attribute("read_only") = group.m_bReadOnly ? "1" : "0";
}

void WriteContact(pugi::xml_node& root, const CContactGeneralModel::ItemData& item)
{
    pugi::xml_node node = root.append_child("contact");
    node.append_attribute("display_name") = item.m_strDisplayName.c_str();
    node.append_attribute("office_number") = item.m_strOfficeNumber.c_str();
    node.append_attribute("mobile_number") = item.m_strMobileNumber.c_str();
    node.append_attribute("other_number") = item.m_strOtherNumber.c_str();
    node.append_attribute("line") = std::to_string(item.m_nLine).c_str();
    node.append_attribute("ring") = ShownPath(item.m_strRing, PHFILE_RING).c_str();
    node.append_attribute("group_id_name") = std::to_string(item.m_nGroupId).c_str();
    node.append_attribute("default_photo") = ShownPath(item.m_strDefaultPhoto, PHFILE_CONTACT_IMAGE).c_str();
    node.append_attribute("selected_photo") = std::to_string(item.m_nSelectedPhoto).c_str();
    node.append_attribute("is_favorate") = item.m_bFavorate ? "1" : "0";
    node.append_attribute("name_index") = item.m_strNameIndex.c_str();
}

bool NewDocument(pugi::xml_document& doc, const char* rootName, pugi::xml_node& root)
{
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    root = doc.append_child(rootName);
    return static_cast<bool>(root);
}

bool SaveDocument(const pugi::xml_document& doc, const std::string& path, platform::Durability durability)
{
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return platform::writeFileAtomic(path, out.str(), durability);
}

}  // namespace contactfiles
}  // namespace NS_DIRECTORY
