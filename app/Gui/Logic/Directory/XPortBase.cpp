/*
 * Moves contacts and groups between exchange files and the directory model, leaving the opening
 * and reading of a file to MyOpen and MyRead. Import runs in a fixed order: optional limit check,
 * open, clearing of old entries, read, then marking the model dirty, so a file that fails the
 * check or the opening leaves the old entries in place. A document already parsed for format
 * detection can be handed over through UseParsed, and MyLoad then takes it instead of reading the
 * file again. The remaining helpers bring names, numbers, rings and pictures into stored form
 * before they reach the model.
 */
#include "Directory/XPortBase.h"

#include <cstring>
#include <exception>
#include <utility>

#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactFiles.h"
#include "common/commonapi.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Longest part of a ring reference taken.
const size_t kMaxRingPart = 255;

bool IsBlank(char c)
{
    // Compared by hand so that the result does not depend on the locale and bytes above 127 simply
    // count as non-blank.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A file name that stays inside the folder it is joined to.
bool IsPlainFileName(const std::string& name)
{
    // Any ".." refuses the name, even inside a longer one: "a..wav" fails just as "../a.wav" does.
    return !name.empty() && name.size() <= kMaxRingPart && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

const std::string& GetDefaultExchangeFilePath()
{
    // Built on the first call and kept until the program ends, so Import may hold on to its
    // c_str().
    static const std::string path = std::string(contactfiles::kDataFolder) + contactfiles::kExchangeFileName;
    return path;
}

// The fallback serves only a missing node or attribute: an attribute that is present but empty
// gives an empty string. A null fallback counts as empty.
std::string ReadAttributeOr(const pugi::xml_node& node, const char* name, const char* fallback)
{
    if (node) {
        if (pugi::xml_attribute attribute = node.attribute(name)) {
            return attribute.value();
        }
    }
    return fallback != nullptr ? fallback : "";
}

// Turns a "prefix:file" reference into a path in one of two ring folders. "Config: a.wav b" has
// its colon at 6, skips the blank at 7 and takes 8 to 12, giving "a.wav" in the user upload
// folder. The result is empty when the reference is refused.
std::string ResolveImportedRingPath(const char* reference)
{
    if (reference == nullptr || *reference == '\0') {
        return std::string();
    }
    const std::string text = reference;
    // prefix: everything before the first ':' (at least one character);
    // file: the next run of non-blank characters after it.
    const size_t colon = text.find(':');
    std::string file;
    if (colon != std::string::npos && colon > 0) {
        size_t begin = colon + 1;
        while (begin < text.size() && IsBlank(text[begin])) {
            ++begin;
        }
        size_t end = begin;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        file = text.substr(begin, end - begin);
    }
    // Without a usable prefix and file ("a.wav", ":a.wav" or "Config: ") the whole text is taken
    // as a ring path, and kept only if that ring exists. The folder branch below makes no such
    // check.
    if (file.empty()) {
        return CommonUnits_IsRingExist(text) ? text : std::string();
    }
    const std::string prefix = text.substr(0, colon);
    if (prefix.size() > kMaxRingPart || !IsPlainFileName(file)) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: ring reference refused\n");
        return std::string();
    }
    // The match is exact and case-sensitive; every other prefix means the default folder. The
    // prefix only selects and never becomes part of the path.
    std::string folder =
        prefix == "Config" ? CommonUnits_GetUserUploadRingFolder() : CommonUnits_GetDefaultRingFolder();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder + file;
}

// Fills doc and tells the format from its top elements. CONTACT_FILE_UNKNOWN stands both for a
// file that did not load and for one with unfamiliar elements.
int ParseExchangeFile(const char* path, pugi::xml_document& doc)
{
    if (path == nullptr || *path == '\0' ||
        !doc.load_file(platform::devicePath(path).c_str(), contactfiles::kParseOptions)) {
        return CONTACT_FILE_UNKNOWN;
    }
    // The format as CommonAPI_ParseContactFileType tells it from the file:
    // its parse (the default options) and the import's (whitespace of
    // attribute values normalised as well) fail alike and give the same
    // elements.
    const pugi::xml_node wrapper = doc.child("kx_contact");
    // Without a wrapper element, wrapper is a null node whose child() is null too, so it needs no
    // test. These names are tried before contactData and win if both occur.
    if (doc.child("root_group") || doc.child("root_contact") || wrapper.child("root_group") ||
        wrapper.child("root_contact")) {
        return CONTACT_FILE_V50;
    }
    if (const pugi::xml_node data = doc.child("contactData")) {
        return data.child("groupinfo") ? CONTACT_FILE_P5X : CONTACT_FILE_V40;
    }
    return CONTACT_FILE_UNKNOWN;
}

CXPortBase::~CXPortBase() = default;

// The document must have parsed without error, since MyLoad accepts it unchecked. The path must be
// the same text MyLoad will get; a null or empty one means the document is never reused.
void CXPortBase::UseParsed(const char* path, pugi::xml_document&& doc)
{
    m_doc = std::move(doc);
    m_strParsedPath = path != nullptr ? path : "";
}

int CXPortBase::Import(const char* path, bool keepContacts, bool keepGroups, bool check)
{
    if (path == nullptr || *path == '\0') {
        path = GetDefaultExchangeFilePath().c_str();
    }
    if (check) {
        CContactGeneralModel* model = MyModel();
        const int verdict =
            model != nullptr
                ? CommonAPI_CanContactFileImported(path, model->GetMaxGroupCount(), model->GetMaxContactCount(),
                                                   model->GetMaxBlackCount())
                : CommonAPI_CanContactFileImported(path, 0, 0, 0);
        // The verdict goes back to the caller unchanged, so a non-zero result of Import may be a
        // check code rather than an XPORT one.
        if (verdict != 0) {
            app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: %s does not fit the directory (%d)\n", path,
                    verdict);
            return verdict;
        }
    }
    const int opened = MyOpen(path);
    if (opened != XPORT_OK) {
        return opened;
    }
    BeforeImport(keepContacts, keepGroups);
    int result = XPORT_FAILED;
    try {
        result = MyRead();
    } catch (const std::exception&) {
        // Entries read before the exception stay in the model, and AfterImport still runs for them
        // although the import reports failure.
        MyLogInvalid(path);
        result = XPORT_FAILED;
    }
    AfterImport();
    return result;
}

// Unlike Import, this neither checks limits nor clears old entries nor marks the model dirty; that
// is left to the caller.
int CXPortBase::MyOpenAndRead(const char* path)
{
    const int opened = MyOpen(path);
    if (opened != XPORT_OK) {
        return opened;
    }
    try {
        return MyRead();
    } catch (const std::exception&) {
        MyLogInvalid(path);
        return XPORT_FAILED;
    }
}

bool CXPortBase::MyLoad(const char* path)
{
    m_strPath = path != nullptr ? path : "";
    if (!m_strParsedPath.empty() && m_strParsedPath == m_strPath) {
        // The handed-over document serves a single load; a second load of the same path reads the
        // file again.
        m_strParsedPath.clear();
        return true;  // parsed without error when its format was asked
    }
    m_strParsedPath.clear();
    m_doc.reset();
    const pugi::xml_parse_result parsed =
        m_doc.load_file(platform::devicePath(m_strPath).c_str(), contactfiles::kParseOptions);
    if (!parsed) {
        MyLogInvalid(m_strPath.c_str());
        return false;
    }
    return true;
}

bool CXPortBase::BeforeImport(bool keepContacts, bool keepGroups)
{
    CContactGeneralModel* model = MyModel();
    if (model == nullptr) {
        return false;
    }
    if (!keepContacts) {
        model->MyClearContactList();
    }
    // The default group is created again right after the clearing, so that it exists before MyRead
    // adds anything.
    if (!keepGroups) {
        model->MyClearGroupList();
        model->MyCreateDefaultGroup();
    }
    return true;
}

bool CXPortBase::AfterImport()
{
    CContactGeneralModel* model = MyModel();
    if (model == nullptr) {
        return false;
    }
    model->MySetGroupDirty(true);
    model->MySetContactDirty(true);
    // The flags are read back just after being set: one that is still set means its list has not
    // been saved.
    const bool saved = !model->MyGetGroupDirty() && !model->MyGetContactDirty();
    if (!saved) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "Local contact: imported contacts not yet saved\n");
    }
    return saved;
}

int CXPortBase::Export(const char* path)
{
    CContactGeneralModel* model = MyModel();
    if (model == nullptr) {
        return XPORT_FAILED;
    }
    return model->ExportContactAndGroup(path != nullptr ? path : "") ? XPORT_OK : XPORT_FAILED;
}

// Gives the new group's id, or -1 without a model or id generator or when the insertion fails. A
// ring that is not listed is dropped, but the group is still added.
int CXPortBase::MyAddGroup(const std::string& name, const std::string& shownRing)
{
    CContactGeneralModel* model = MyModel();
    if (model == nullptr || !model->m_pIdGenerator) {
        return -1;
    }
    CContactGeneralModel::GroupData group;
    group.Reset();
    group.m_strDisplayName = contactfiles::StoredText(name);
    group.m_strRing = MyListedRing(shownRing);
    group.m_bReadOnly = false;
    group.m_nId = model->m_pIdGenerator->GenId();
    if (model->MyInsertGroup(group, false) < 0) {
        return -1;
    }
    return group.m_nId;
}

int CXPortBase::MyGroupIdOrAdd(const std::string& name)
{
    CContactGeneralModel* model = MyModel();
    if (model == nullptr) {
        return DIR_GROUP_ALL;
    }
    // The lookup uses the stored form of the name, converting only when needed. MyAddGroup below
    // gets the raw name because it converts it itself.
    const int id = contactfiles::IsStoredText(name) ? model->MyGName2Id(name)
                                                    : model->MyGName2Id(contactfiles::StoredText(name));
    if (id >= 0) {
        return id;
    }
    const int added = MyAddGroup(name, std::string());
    return added >= 0 ? added : DIR_GROUP_ALL;
}

// Converts the item's texts in place and moves the item into the model, so the caller must not
// rely on its contents afterwards.
bool CXPortBase::MyAddContact(CContactGeneralModel::ItemData& item)
{
    CContactGeneralModel* model = MyModel();
    if (model == nullptr) {
        return false;
    }
    contactfiles::MakeStoredText(item.m_strDisplayName);
    contactfiles::MakeStoredText(item.m_strOfficeNumber);
    contactfiles::MakeStoredText(item.m_strMobileNumber);
    contactfiles::MakeStoredText(item.m_strOtherNumber);
    if (item.m_strDisplayName.empty()) {
        return false;  // a name of blanks alone (written as references) is no name
    }
    // Must follow the conversion above, so that the index is built from the name as it is stored.
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strDisplayName);
    item.m_bFavorate = false;
    return model->MyInsertContactNoCheckGroup(std::move(item), false) >= 0;
}

std::string CXPortBase::MyListedRing(std::string path)
{
    if (path.empty()) {
        return path;
    }
    // Rewrites the by-value copy in place, so the existence test and the returned path both use
    // the converted form.
    CommonUnits_Hide2Real(path, PHFILE_RING);
    if (!CommonUnits_IsRingExist(path)) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: imported ring [%s] is no listed ring\n", path.c_str());
        return std::string();
    }
    return path;
}

std::string CXPortBase::MyListedImage(std::string path)
{
    if (path.empty()) {
        return path;
    }
    CommonUnits_Hide2Real(path, PHFILE_CONTACT_IMAGE);
    if (!CommonUnits_IsContactImageExist(path)) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: imported image [%s] is no listed image\n",
                path.c_str());
        return std::string();
    }
    return path;
}

}  // namespace NS_DIRECTORY
