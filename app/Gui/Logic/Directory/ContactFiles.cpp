#include "Directory/ContactFiles.h"

#include <cstdlib>
#include <cstring>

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
    if (*shown == '\0') {
        return std::string();  // no path is the same in both forms
    }
    std::string path = shown;
    return CommonUnits_Hide2Real(path, kind);
}

std::string ShownPath(const std::string& real, PHFileType kind)
{
    std::string path = real;
    if (path.empty()) {
        return path;
    }
    return CommonUnits_Real2Hide(path, kind);
}

// atoi: a number of up to 18 digits is read here (it cannot overflow), any
// other text by the library.
int ReadInt(const char* text)
{
    long value = 0;
    int digits = 0;
    const char* p = text;
    while (digits < 18 && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 0 || (*p >= '0' && *p <= '9')) {
        return atoi(text);
    }
    return static_cast<int>(value);
}

// text = value, for the short texts of a contact (the record's own buffer
// taken as it is).
void SetText(std::string& text, const char* value)
{
    text.clear();
    text.append(value);
}

// The attributes of a contact element.
enum ContactAttribute {
    CA_NONE,
    CA_DISPLAY_NAME,
    CA_OFFICE_NUMBER,
    CA_MOBILE_NUMBER,
    CA_OTHER_NUMBER,
    CA_LINE,
    CA_RING,
    CA_GROUP_ID,
    CA_DEFAULT_PHOTO,
    CA_SELECTED_PHOTO,
    CA_FAVOURITE,
};

// The attribute by its name: the first letter leaves one or two names to
// compare.
ContactAttribute ContactAttributeOf(const char* name)
{
    switch (name[0]) {
    case 'd':
        return strcmp(name, "display_name") == 0    ? CA_DISPLAY_NAME
               : strcmp(name, "default_photo") == 0 ? CA_DEFAULT_PHOTO
                                                    : CA_NONE;
    case 'o':
        return strcmp(name, "office_number") == 0  ? CA_OFFICE_NUMBER
               : strcmp(name, "other_number") == 0 ? CA_OTHER_NUMBER
                                                   : CA_NONE;
    case 'm':
        return strcmp(name, "mobile_number") == 0 ? CA_MOBILE_NUMBER : CA_NONE;
    case 'l':
        return strcmp(name, "line") == 0 ? CA_LINE : CA_NONE;
    case 'r':
        return strcmp(name, "ring") == 0 ? CA_RING : CA_NONE;
    case 'g':
        return strcmp(name, "group_id_name") == 0 ? CA_GROUP_ID : CA_NONE;
    case 's':
        return strcmp(name, "selected_photo") == 0 ? CA_SELECTED_PHOTO : CA_NONE;
    case 'i':
        return strcmp(name, "is_favorate") == 0 ? CA_FAVOURITE : CA_NONE;
    default:
        return CA_NONE;  // name_index is derived: recomputed from the name, never read
    }
}

}  // namespace

std::string DataPath(const std::string& name)
{
    return std::string(kDataFolder) + name;
}

bool IsStoredText(const std::string& text)
{
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
        return false;
    }
    bool blank = false;
    for (char c : text) {
        if (c == '\t' || c == '\r' || c == '\n' || (c == ' ' && blank)) {
            return false;
        }
        blank = c == ' ';
    }
    return true;
}

void MakeStoredText(std::string& text)
{
    if (!IsStoredText(text)) {
        text = StoredText(text);
    }
}

std::string StoredText(const std::string& text)
{
    if (IsStoredText(text)) {
        return text;
    }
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
        switch (ContactAttributeOf(a.name())) {
        case CA_DISPLAY_NAME:
            SetText(item.m_strDisplayName, a.value());
            break;
        case CA_OFFICE_NUMBER:
            SetText(item.m_strOfficeNumber, a.value());
            break;
        case CA_MOBILE_NUMBER:
            SetText(item.m_strMobileNumber, a.value());
            break;
        case CA_OTHER_NUMBER:
            SetText(item.m_strOtherNumber, a.value());
            break;
        case CA_LINE:
            item.m_nLine = ReadInt(a.value());
            break;
        case CA_RING:
            item.m_strRing = RealPath(a.value(), PHFILE_RING);
            break;
        case CA_GROUP_ID:
            item.m_nGroupId = ReadInt(a.value());
            break;
        case CA_DEFAULT_PHOTO:
            item.m_strDefaultPhoto = RealPath(a.value(), PHFILE_CONTACT_IMAGE);
            break;
        case CA_SELECTED_PHOTO:
            item.m_nSelectedPhoto = ReadInt(a.value());
            break;
        case CA_FAVOURITE:
            item.m_bFavorate = strcmp(a.value(), "1") == 0;
            break;
        case CA_NONE:
            break;
        }
    }
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strDisplayName);
}

void WriteGroup(pugi::xml_node& root, const CContactGeneralModel::GroupData& group)
{
    pugi::xml_node node = root.append_child("group");
    node.append_attribute("id_name") = group.m_nId;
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
    node.append_attribute("line") = item.m_nLine;
    node.append_attribute("ring") = ShownPath(item.m_strRing, PHFILE_RING).c_str();
    node.append_attribute("group_id_name") = item.m_nGroupId;
    node.append_attribute("default_photo") = ShownPath(item.m_strDefaultPhoto, PHFILE_CONTACT_IMAGE).c_str();
    node.append_attribute("selected_photo") = item.m_nSelectedPhoto;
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
    // Straight into the text of the file.
    struct TextWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return platform::writeFileAtomic(path, out.text, durability);
}

}  // namespace contactfiles
}  // namespace NS_DIRECTORY
