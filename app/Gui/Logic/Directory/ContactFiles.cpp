/*
 * Turns contact and group records into XML text and back. On the way in, ReadGroup and ReadContact
 * fill a record from a parsed node and turn shown file paths into real ones; on the way out,
 * FileText converts them back and lays the bytes down by hand, escaped as pugixml would. A
 * FileText is used in a fixed order: construct it with the root name, add the records, call Finish
 * once, then pass the text to SaveText. The StoredText helpers bring names and numbers into the
 * blank-squeezed form that kParseOptions yields for plain spaces.
 */
#include "Directory/ContactFiles.h"

#include <algorithm>
#include <charconv>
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
// The added flag makes the parser trim attribute values and squeeze runs of white space to one
// space. IsStoredText and Squeezed follow the same rule for spaces, so changing the flag means
// changing them too.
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

// text = value, for the short texts of a contact (the record's own buffer
// taken as it is).
void SetText(std::string& text, const char* value)
{
    // Clearing and appending lets the string reuse memory it already holds. The value must not
    // point into text itself, as its bytes would be gone before the append.
    text.clear();
    text.append(value);
}

// path = RealPath(shown, kind), with no string made for an empty one.
void SetRealPath(std::string& path, const char* shown, PHFileType kind)
{
    if (*shown == '\0') {
        path.clear();
    } else {
        path = RealPath(shown, kind);
    }
}

}  // namespace

std::string DataPath(const std::string& name)
{
    return std::string(kDataFolder) + name;
}

// Reads short plain numbers without a library call. Nine digits reach at most 999,999,999, which
// fits even a 32-bit long, so the loop needs no overflow test.
long ReadLong(const char* text)
{
    long value = 0;
    int digits = 0;
    const char* p = text;
    while (digits < 9 && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    // Whatever the loop can't settle goes to strtol from the start: a sign, leading white space,
    // no digits, or a tenth digit. "12x" stays here and gives 12; "-1" and "1234567890" take the
    // slow way.
    if (digits == 0 || (*p >= '0' && *p <= '9')) {
        return strtol(text, nullptr, 10);
    }
    return value;
}

int ReadInt(const char* text)
{
    return static_cast<int>(ReadLong(text));  // what atoi gives
}

namespace {

// Whether name is the literal, whose first byte it is known to have: the
// rest compared here, up to the first byte that differs (name is never read
// past its end).
template <size_t N>
inline bool IsName(const char* name, const char (&literal)[N])
{
    // Starts at 1 because the caller's switch has matched byte 0, and runs up to and including the
    // literal's NUL, so a longer name is refused: "lines" differs from "line" at index 4. A
    // shorter name differs at its own NUL, which ends the loop.
    for (size_t i = 1; i < N; ++i) {
        if (name[i] != literal[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// ContactAttributeOf, inlined into the reading of an element.
inline ContactAttribute AttributeOf(const char* name)
{
    // The first byte picks the candidate; only 'd' and 'o' have two, told apart by the second
    // byte. Reading that byte is within bounds even for the name "d", where it is the NUL and
    // IsName then fails. A new attribute sharing a first letter needs a further split here.
    switch (name[0]) {
    case 'd':
        return name[1] == 'i' ? (IsName(name, "display_name") ? CA_DISPLAY_NAME : CA_NONE)
                              : (IsName(name, "default_photo") ? CA_DEFAULT_PHOTO : CA_NONE);
    case 'o':
        return name[1] == 'f' ? (IsName(name, "office_number") ? CA_OFFICE_NUMBER : CA_NONE)
                              : (IsName(name, "other_number") ? CA_OTHER_NUMBER : CA_NONE);
    case 'm':
        return IsName(name, "mobile_number") ? CA_MOBILE_NUMBER : CA_NONE;
    case 'l':
        return IsName(name, "line") ? CA_LINE : CA_NONE;
    case 'r':
        return IsName(name, "ring") ? CA_RING : CA_NONE;
    case 'g':
        return IsName(name, "group_id_name") ? CA_GROUP_ID : CA_NONE;
    case 's':
        return IsName(name, "selected_photo") ? CA_SELECTED_PHOTO : CA_NONE;
    case 'i':
        return IsName(name, "is_favorate") ? CA_FAVOURITE : CA_NONE;
    default:
        return CA_NONE;  // name_index is derived: recomputed from the name, never read
    }
}

}  // namespace

ContactAttribute ContactAttributeOf(const char* name)
{
    return AttributeOf(name);
}

bool IsStoredText(const std::string& text)
{
    // A blank at the start counts as one after another.
    bool blank = true;
    for (char c : text) {
        // The cast matters where char is signed: bytes of 128 and above, as in UTF-8 names, would
        // otherwise be negative and miss this quick branch.
        if (static_cast<unsigned char>(c) > ' ') {
            blank = false;  // most bytes: one comparison
        } else if (c == ' ') {
            if (blank) {
                return false;
            }
            blank = true;
        } else if (c == '\t' || c == '\r' || c == '\n') {
            // These are refused even singly, since the stored form has only the space as a blank.
            // Other control bytes count as text.
            return false;
        } else {
            blank = false;
        }
    }
    // A blank still pending after the loop is a trailing space, so "Ann " is not stored form. The
    // empty text also ends with the flag set, from its initial value, but is accepted.
    return !blank || text.empty();
}

namespace {

// The stored form made anew (of a text not in it).
std::string Squeezed(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // A gap is only remembered here and written before the next text byte. Leading blanks
            // are forgotten because out is still empty, trailing ones because no byte follows: "
            // Ann \t Lee " becomes "Ann Lee".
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

}  // namespace

void MakeStoredText(std::string& text)
{
    // Text already in stored form is left untouched, so the usual case costs one scan and no new
    // string.
    if (!IsStoredText(text)) {
        text = Squeezed(text);
    }
}

std::string StoredText(const std::string& text)
{
    return IsStoredText(text) ? text : Squeezed(text);
}

// Only the name and the three numbers are squeezed; the other fields come from the copy as they
// are.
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
    // Attributes missing from the node leave their fields as Reset set them, so nothing of a
    // previously read group lingers in a reused record.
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
        // Exactly "1" marks the group read-only; other values, "true" included, do not.
        group.m_bReadOnly = std::string(a.value()) == "1";
    }
}

// The attributes may come in any order and unknown ones are skipped. If one is repeated the last
// value stays, whereas ReadGroup, which looks attributes up by name, takes the first.
void ReadContact(const pugi::xml_node& node, CContactGeneralModel::ItemData& item)
{
    item.Reset();
    // One pass over the attributes (a contact has eleven).
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        switch (AttributeOf(a.name())) {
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
            SetRealPath(item.m_strRing, a.value(), PHFILE_RING);
            break;
        case CA_GROUP_ID:
            item.m_nGroupId = ReadInt(a.value());
            break;
        case CA_DEFAULT_PHOTO:
            SetRealPath(item.m_strDefaultPhoto, a.value(), PHFILE_CONTACT_IMAGE);
            break;
        case CA_SELECTED_PHOTO:
            item.m_nSelectedPhoto = ReadInt(a.value());
            break;
        case CA_FAVOURITE: {
            const char* value = a.value();
            item.m_bFavorate = value[0] == '1' && value[1] == '\0';  // the value is "1"
            break;
        }
        case CA_NONE:
            break;
        }
    }
    // Done after the loop because display_name may stand anywhere among the attributes; without
    // one, the key is made from the name as Reset left it.
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strDisplayName);
}

namespace {

// The literal's bytes at out; the end of them.
template <size_t N>
inline char* Put(char* out, const char (&literal)[N])
{
    // N counts the literal's NUL, which is not copied. Nothing checks the space left: the caller
    // must have asked MyRoom for enough.
    memcpy(out, literal, N - 1);
    return out + N - 1;
}

// Most bytes an attribute value of that many bytes takes escaped.
inline size_t EscapedRoom(const std::string& value)
{
    // The longest escape, "&quot;", turns one byte into six; the numeric form takes five.
    return value.size() * 6;
}

// The bytes that pugixml escapes in an attribute value: '&', '<', '"' and
// every byte below 32 (as two decimal digits); NUL ends the value.
struct EscapedBytes {
    constexpr EscapedBytes() : escaped()
    {
        // Byte 0 is marked as well, though it is not escaped: that is how PutValue's loop notices
        // the end of the value.
        for (int c = 0; c < 32; ++c) {
            escaped[c] = true;
        }
        escaped[static_cast<unsigned char>('&')] = true;
        escaped[static_cast<unsigned char>('<')] = true;
        escaped[static_cast<unsigned char>('"')] = true;
    }
    bool escaped[256];
};
constexpr EscapedBytes kEscaped;

// The attribute value as pugixml writes it.
char* PutValue(char* out, const std::string& value)
{
    // There is no length test: the terminating NUL of c_str() leads into the switch and returns. A
    // NUL inside the value therefore cuts it off there.
    for (const char* p = value.c_str();; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!kEscaped.escaped[c]) {
            *out++ = static_cast<char>(c);
            continue;
        }
        switch (c) {
        case '\0':
            return out;
        case '&':
            out = Put(out, "&amp;");
            break;
        case '<':
            out = Put(out, "&lt;");
            break;
        case '"':
            out = Put(out, "&quot;");
            break;
        // Only bytes 1 to 31 get here, so two digits are enough: a tab (9) becomes "&#09;" and a
        // line feed (10) "&#10;".
        default:
            *out++ = '&';
            *out++ = '#';
            *out++ = static_cast<char>('0' + c / 10);
            *out++ = static_cast<char>('0' + c % 10);
            *out++ = ';';
            break;
        }
    }
}

// Most bytes a number takes.
const size_t kNumberRoom = 11;

char* PutNumber(char* out, int value)
{
    if (value >= 0 && value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    // The longest int, "-2147483648", has 11 characters, so the conversion always fits in
    // kNumberRoom. No NUL is written; the returned pointer is where the next bytes go.
    return std::to_chars(out, out + kNumberRoom, value).ptr;
}

}  // namespace

FileText::FileText(const char* rootName, size_t records) : m_strRoot(rootName)
{
    // A contact takes some 200 bytes.
    m_text.reserve(128 + records * 224);
    // The fixed text of the header takes 42 bytes of the 64; the root name is counted separately.
    char* out = MyRoom(64 + m_strRoot.size());
    out = Put(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<");
    out = std::copy(m_strRoot.begin(), m_strRoot.end(), out);
    MyDone(Put(out, ">\n"));
}

// The buffer only grows and is reused for each record. Growing may move it and makes earlier
// pointers invalid, so a record asks once, for its largest possible size, before writing its first
// byte.
char* FileText::MyRoom(size_t n)
{
    if (m_room.size() < n) {
        m_room.resize(std::max<size_t>(n, 1024));
    }
    return &m_room[0];
}

void FileText::AddGroup(const CContactGeneralModel::GroupData& group)
{
    m_bEmpty = false;
    // Converted before the room is requested, because the shown path is what gets written and may
    // differ in length from the real one.
    const std::string ring = ShownPath(group.m_strRing, PHFILE_RING);
    // The fixed text of a group is 60 bytes, so the 64 leave hardly any spare: another attribute
    // needs a larger figure here.
    char* out = MyRoom(64 + kNumberRoom + EscapedRoom(group.m_strDisplayName) + EscapedRoom(ring));
    out = Put(out, "\t<group id_name=\"");
    out = PutNumber(out, group.m_nId);
    out = Put(out, "\" display_name=\"");
    out = PutValue(out, group.m_strDisplayName);
    out = Put(out, "\" ring=\"");
    out = PutValue(out, ring);
    MyDone(group.m_bReadOnly ? Put(out, "\" read_only=\"1\" />\n") : Put(out, "\" read_only=\"0\" />\n"));
}

void FileText::AddContact(const CContactGeneralModel::ItemData& item)
{
    m_bEmpty = false;
    const std::string ring = ShownPath(item.m_strRing, PHFILE_RING);
    const std::string photo = ShownPath(item.m_strDefaultPhoto, PHFILE_CONTACT_IMAGE);
    // The fixed text comes to 177 bytes, within the 256. The three numbers are the line, the group
    // id and the selected photo; each text written below must have its EscapedRoom in this sum.
    char* out = MyRoom(256 + 3 * kNumberRoom + EscapedRoom(item.m_strDisplayName) +
                       EscapedRoom(item.m_strOfficeNumber) + EscapedRoom(item.m_strMobileNumber) +
                       EscapedRoom(item.m_strOtherNumber) + EscapedRoom(ring) + EscapedRoom(photo) +
                       EscapedRoom(item.m_strNameIndex));
    out = Put(out, "\t<contact display_name=\"");
    out = PutValue(out, item.m_strDisplayName);
    out = Put(out, "\" office_number=\"");
    out = PutValue(out, item.m_strOfficeNumber);
    out = Put(out, "\" mobile_number=\"");
    out = PutValue(out, item.m_strMobileNumber);
    out = Put(out, "\" other_number=\"");
    out = PutValue(out, item.m_strOtherNumber);
    out = Put(out, "\" line=\"");
    out = PutNumber(out, item.m_nLine);
    out = Put(out, "\" ring=\"");
    out = PutValue(out, ring);
    out = Put(out, "\" group_id_name=\"");
    out = PutNumber(out, item.m_nGroupId);
    out = Put(out, "\" default_photo=\"");
    out = PutValue(out, photo);
    out = Put(out, "\" selected_photo=\"");
    out = PutNumber(out, item.m_nSelectedPhoto);
    out = item.m_bFavorate ? Put(out, "\" is_favorate=\"1\" name_index=\"")
                           : Put(out, "\" is_favorate=\"0\" name_index=\"");
    out = PutValue(out, item.m_strNameIndex);
    MyDone(Put(out, "\" />\n"));
}

// To be called once, after the last record, since every call appends an ending. The reference
// points into this object and is good only while it lives.
const std::string& FileText::Finish()
{
    if (m_bEmpty) {
        // "<root>\n" becomes "<root />\n".
        m_text.resize(m_text.size() - 2);
        m_text.append(" />\n");
    } else {
        m_text.append("</").append(m_strRoot).append(">\n");
    }
    return m_text;
}

bool SaveText(const std::string& text, const std::string& path, platform::Durability durability)
{
    return platform::writeFileAtomic(path, text, durability);
}

bool SaveDocument(const pugi::xml_document& doc, const std::string& path, platform::Durability durability)
{
    // Straight into the text of the file.
    struct TextWriter : pugi::xml_writer {
        // Collects the pieces pugixml hands over, so the whole document is in memory before the
        // file is written in one step.
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } out;
    // Tab indentation matches the layout FileText produces, and encoding_auto means UTF-8 when
    // saving.
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return platform::writeFileAtomic(path, out.text, durability);
}

}  // namespace contactfiles
}  // namespace NS_DIRECTORY
