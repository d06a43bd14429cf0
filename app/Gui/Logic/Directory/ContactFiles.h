// The formats of the two local contact files, shared by the model (main
// thread) and the background job (worker thread). Only pure functions of
// their arguments: the path conversions and the keypad string only read.
#pragma once

#include <memory>
#include <new>
#include <string>

#include <pugixml.hpp>

#include "Directory/ContactGeneralModel.h"
#include "qel/paths.h"

namespace NS_DIRECTORY {
namespace contactfiles {

extern const char* const kDataFolder;        // "/config/data/"
extern const char* const kGroupFileName;     // "contact_group_list.xml"
extern const char* const kContactFileName;   // "contact_list.xml"
extern const char* const kExchangeFileName;  // "contact_xported.xml"
extern const char* const kGroupRoot;         // "root_group"
extern const char* const kContactRoot;       // "root_contact"
// Parse options: default plus whitespace-normalised attribute values.
extern const unsigned int kParseOptions;

// "/config/data/" + name.
std::string DataPath(const std::string& name);

// A name or number as the files give it back (their attribute values are
// read whitespace-normalised): blanks (space, tab, CR, LF) around it removed
// and every run of them inside made one space. Texts enter the model in this
// form, so that what is kept in memory is what the next start reads.
std::string StoredText(const std::string& text);
// True when the text is in that form already (StoredText gives it back).
bool IsStoredText(const std::string& text);
// text = StoredText(text).
void MakeStoredText(std::string& text);
// The record with its name and numbers in that form.
ContactGeneralItemData StoredContact(const ContactGeneralItemData& contact);

// strtol(text, nullptr, 10), read here when the text starts with up to nine
// digits (a number that fits a long of 32 bits), by the library otherwise.
long ReadLong(const char* text);
// atoi(text), the same way.
int ReadInt(const char* text);

// The attributes of a contact element, of the files and of the exchange
// format.
enum ContactAttribute {
    CA_NONE,
    CA_DISPLAY_NAME,
    CA_OFFICE_NUMBER,
    CA_MOBILE_NUMBER,
    CA_OTHER_NUMBER,
    CA_LINE,
    CA_RING,
    CA_GROUP_ID,  // "group_id_name": an id in the files, a group name in an exchange file
    CA_DEFAULT_PHOTO,
    CA_SELECTED_PHOTO,
    CA_FAVOURITE,
};
// The attribute by its name (CA_NONE for any other name, "name_index" too):
// the first one or two letters leave one name to compare.
ContactAttribute ContactAttributeOf(const char* name);

// Reads one element into a reset record (absent attributes keep the reset
// values; ring and photo become real paths; the keypad key is recomputed).
void ReadGroup(const pugi::xml_node& node, CContactGeneralModel::GroupData& group);
void ReadContact(const pugi::xml_node& node, CContactGeneralModel::ItemData& item);
// The text of a group or contact file, made straight from the records: byte
// for byte what pugixml saves (tab indent) of a document holding the
// declaration (version "1.0", encoding "utf-8"), the root element and one
// element per record with the file's attributes in their order (paths in
// their shown form). Nothing of the records is kept.
class FileText {
public:
    // records: how many are to come (room is made for them).
    FileText(const char* rootName, size_t records);
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    void AddGroup(const CContactGeneralModel::GroupData& group);
    void AddContact(const CContactGeneralModel::ItemData& item);
    // The whole text, the root element closed; nothing is added after it.
    const std::string& Finish();

private:
    // Where the next element is written, with room for n bytes; MyDone
    // appends what was written there up to end.
    char* MyRoom(size_t n);
    void MyDone(const char* end) { m_text.append(m_room.data(), static_cast<size_t>(end - m_room.data())); }

    std::string m_text;
    std::string m_room;
    std::string m_strRoot;
    bool m_bEmpty = true;
};

// Writes the text atomically to the device path.
bool SaveText(const std::string& text, const std::string& path,
              platform::Durability durability = platform::Durability::kSynced);

// A record of a list that holds records or owns them.
template <typename Record>
const Record& RecordOf(const Record& record)
{
    return record;
}
template <typename Record>
const Record& RecordOf(const std::unique_ptr<Record>& record)
{
    return *record;
}

// Writes the text of the records (add is FileText::AddGroup or AddContact)
// with the root rootName atomically to the device path: true when it is
// written; false when not, outOfMemory then telling whether there was no
// memory for the text.
template <typename Records, typename Record>
bool SaveRecords(const Records& records, const char* rootName, const std::string& path,
                 void (FileText::*add)(const Record&), bool& outOfMemory)
{
    outOfMemory = false;
    try {
        FileText text(rootName, records.size());
        for (const auto& record : records) {
            (text.*add)(RecordOf(record));
        }
        return SaveText(text.Finish(), path);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return false;
    }
}
// Saves the document (tab indent) atomically to the device path.
bool SaveDocument(const pugi::xml_document& doc, const std::string& path,
                  platform::Durability durability = platform::Durability::kSynced);

}  // namespace contactfiles
}  // namespace NS_DIRECTORY
