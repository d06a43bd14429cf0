// Import and export of the contact exchange file. An importer reads and
// checks the whole file before it touches the directory: a file that cannot
// be imported leaves contacts and groups as they were.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "Directory/ContactGeneralModel.h"

namespace NS_DIRECTORY {

// Result codes of import and export; any other non-zero value is the code of
// the size check (CommonAPI_CanContactFileImported), passed on unchanged.
enum {
    XPORT_OK = 0,
    XPORT_FAILED = 1,      // no importer for the file, unreadable or rootless file, failed export
    XPORT_EMPTY_PATH = 7,  // empty path given to the V50 reader
    XPORT_NO_MODEL = 17,   // the local contact model does not exist
};

// "/config/data/contact_xported.xml".
const std::string& GetDefaultExchangeFilePath();
// The attribute's value when the node is not empty and has it (an empty
// value too), else the fallback.
std::string ReadAttributeOr(const pugi::xml_node& node, const char* name, const char* fallback = "");
// The ring file a ring reference of the older exchange format names:
// "Config:<file>" in the user upload ring folder, "<other prefix>:<file>" in
// the default ring folder; a reference without a file part is used as it
// stands when it is a listed ring. "" when nothing usable is named: a null or
// empty reference, a file part with '/', '\\' or "..", a part over 255 bytes.
std::string ResolveImportedRingPath(const char* reference);
// Parses the exchange file (a device path) into doc with the import's parse
// options; its format (CONTACT_FILE_*) as CommonAPI_ParseContactFileType
// gives it for the file, read from that document, CONTACT_FILE_UNKNOWN when
// it does not parse. The import reads the file once: an importer takes the
// document over.
int ParseExchangeFile(const char* path, pugi::xml_document& doc);

class CXPortBase {
public:
    CXPortBase() = default;
    CXPortBase(const CXPortBase&) = delete;
    CXPortBase& operator=(const CXPortBase&) = delete;
    virtual ~CXPortBase();

    // Imports the file (null or empty: the default exchange file): with check,
    // the size check first; then the file is read and checked; only then are
    // the contacts (keepContacts false) and groups (keepGroups false) cleared
    // and the file's added; both files are saved. A result code.
    virtual int Import(const char* path, bool keepContacts, bool keepGroups, bool check);
    // The format's reader: reads and checks the file, then adds what it holds
    // to the directory as it is.
    virtual int Import(const char* path) = 0;

    // Clears what is not kept (the fixed groups made again); nothing without
    // a model.
    bool BeforeImport(bool keepContacts, bool keepGroups);
    // Marks both lists changed: both files are written and the screens told.
    // False when a file could not be written (it is tried again later).
    bool AfterImport();
    // Writes the whole directory to the file in the V50 format: 0, or 1 when
    // there is no model or the file was not written.
    int Export(const char* path);
    // Takes over the document that ParseExchangeFile made of the file at
    // path: the next load of that path is this document.
    void UseParsed(const char* path, pugi::xml_document&& doc);

protected:
    // Reads the file and checks its format's root elements; 0 when its
    // contents can be added.
    virtual int MyOpen(const char* path) = 0;
    // Adds the groups and contacts of the opened file.
    virtual int MyRead() = 0;
    // Logs that the file could not be read.
    virtual void MyLogInvalid(const char* path) const = 0;

    int MyOpenAndRead(const char* path);
    // Parses the file into m_doc; false when it is not XML.
    bool MyLoad(const char* path);

    static CContactGeneralModel* MyModel() { return CContactGeneralModel::PeekInstance(); }
    // Adds a group with a new id; the id, or -1 when the model refuses it.
    static int MyAddGroup(const std::string& name, const std::string& shownRing);
    // The id of the group with that name, else of a new group with that name
    // and no ring, else 0 (all contacts).
    static int MyGroupIdOrAdd(const std::string& name);
    // Adds the contact (keypad key string, not a favourite), taking the
    // record over; false when the model refuses it.
    static bool MyAddContact(CContactGeneralModel::ItemData& item);
    // A ring or contact image of the file, as a real path, kept only when the
    // media lists hold it ("" otherwise).
    static std::string MyListedRing(std::string path);
    static std::string MyListedImage(std::string path);

    pugi::xml_document m_doc;
    std::string m_strPath;
    // The path whose document m_doc holds already ("" when none).
    std::string m_strParsedPath;
};

}  // namespace NS_DIRECTORY
