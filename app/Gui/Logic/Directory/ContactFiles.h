// The formats of the two local contact files, shared by the model (main
// thread) and the background job (worker thread). Only pure functions of
// their arguments: the path conversions and the keypad string only read.
#pragma once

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

// Reads one element into a reset record (absent attributes keep the reset
// values; ring and photo become real paths; the keypad key is recomputed).
void ReadGroup(const pugi::xml_node& node, CContactGeneralModel::GroupData& group);
void ReadContact(const pugi::xml_node& node, CContactGeneralModel::ItemData& item);
// Appends one element in the file's attribute order (shown paths).
void WriteGroup(pugi::xml_node& root, const CContactGeneralModel::GroupData& group);
void WriteContact(pugi::xml_node& root, const CContactGeneralModel::ItemData& item);

// A document with the declaration and the root element; false when the root
// cannot be made.
bool NewDocument(pugi::xml_document& doc, const char* rootName, pugi::xml_node& root);
// Saves the document (tab indent) atomically to the device path.
bool SaveDocument(const pugi::xml_document& doc, const std::string& path,
                  platform::Durability durability = platform::Durability::kSynced);

}  // namespace contactfiles
}  // namespace NS_DIRECTORY
