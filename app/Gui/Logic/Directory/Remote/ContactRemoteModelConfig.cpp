// The remote phonebook list file /config/data/remote_phonebook_list.xml: a
// display name and up to five phonebooks, read into exactly five slots.
#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "Directory/ContactRemoteModel.h"
#include "Directory/Remote/ContactRemoteParsers.h"
#include "common/commonapi.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Reads the list of remote phonebooks into slots in memory and answers queries about them.
// MyLoadDataFromConfigXml empties the slots, has MyPreLoadConfigure create or replace a missing or
// rootless file, then parses the file again and fills m_vecConfig. The queries look a slot up by
// index or by URL and give neutral answers while the vector is empty. A URL holding the search
// mark is kept twice: cut after the mark as the key, and whole for the download. Loading and
// clearing the slots take m_lock, since clearing deletes the objects the vector points to.
const char* const kListFolder = "/config/data/";
const char* const kRootName = "root_remote_phonebook";
const char* const kSearchMark = "search.php";
const size_t kSlotCount = 5;

// The test is whether the file can be read, so the whole content is fetched and thrown away.
bool FileExists(const std::string& path)
{
    std::string content;
    return platform::readFile(path, content);
}

// Phonebook URLs may carry a user and password: a list the phone makes is
// readable by its owner alone.
const unsigned int kListFileMode = platform::kSecretFileMode;

// The file's document; false when it does not load.
bool LoadList(const std::string& path, pugi::xml_document& doc)
{
    std::string content;
    if (!platform::readFile(path, content)) {
        return false;
    }
    // load_buffer parses a copy of its own, so content may go out of scope while doc lives on.
    return static_cast<bool>(doc.load_buffer(content.data(), content.size(), REMOTE_XML_PARSE_OPTIONS));
}

}  // namespace

bool CContactRemoteModel::MyPreLoadConfigure(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    if (!FileExists(path)) {
        return MyCreateConfigure(path);
    }
    pugi::xml_document doc;
    // The result is left aside because the root element decides: pugixml keeps what it parsed
    // before an error, so a list damaged after its root opened still counts as usable.
    LoadList(path, doc);
    if (doc.child(kRootName)) {
        return true;
    }
    // Unusable: kept beside for whoever configured it, then made anew. A new
    // copy is as private as the list it copies.
    std::string old;
    platform::readFile(path, old);
    struct stat st;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600. When stat fails,
    // the owner-only mode is the fallback.
    const unsigned int copyMode =
        stat(platform::devicePath(path).c_str(), &st) == 0 ? st.st_mode & 0777 : kListFileMode;
    if (!platform::writeFileAtomic(path + ".bad", old, platform::Durability::kSynced, copyMode)) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "remote phonebook list unusable, copy not kept\n");
    } else {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "remote phonebook list unusable, kept as %s.bad\n", path.c_str());
    }
    return MyCreateConfigure(path);
}

// Writes a list with the current display name and five blank items. The result tells whether the
// file was written.
bool CContactRemoteModel::MyCreateConfigure(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child(kRootName);
    root.append_attribute("display_name") = m_strDisplayName.c_str();
    for (size_t i = 0; i < kSlotCount; ++i) {
        pugi::xml_node item = root.append_child("item");
        item.append_attribute("name") = "";
        item.append_attribute("url") = "";
    }
    std::ostringstream out;
    doc.save(out, "\t");
    // The folder has to exist before the file can be written; if it cannot be made, no write is
    // tried.
    const bool saved =
        platform::makeParentDirs(platform::devicePath(path)) &&
        platform::writeFileAtomic(path, out.str(), platform::Durability::kSynced, kListFileMode);
    if (!saved) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "remote phonebook list not written: %s\n", path.c_str());
    }
    return saved;
}

bool CContactRemoteModel::MyLoadDataFromConfigXml(const std::string& fileName)
{
    // Cleared before anything can fail, so after a false return there are no slots rather than
    // stale ones.
    MyClearConfigVector();
    const std::string path = kListFolder + fileName;
    MyPreLoadConfigure(path);
    pugi::xml_document doc;
    LoadList(path, doc);
    pugi::xml_node root = doc.child(kRootName);
    if (!root) {
        return false;
    }
    m_strDisplayName = root.attribute("display_name").value();
    // Page jobs on the workers read the slots under the model lock.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Items past the fifth are ignored. With seven items the first five are taken; with two, the
    // loop below adds three blank slots.
    for (pugi::xml_node item = root.child("item"); item && m_vecConfig.size() < kSlotCount;
         item = item.next_sibling("item")) {
        RemoteConfigItem* slot = new RemoteConfigItem();
        slot->m_strName = item.attribute("name").value();
        slot->m_strUrl = item.attribute("url").value();
        // For a URL ending in search.php?q=#SEARCH the slot's m_strUrl ends at search.php, and
        // m_strFullUrl keeps the query with its placeholder for RepalceUrl.
        const size_t mark = slot->m_strUrl.find(kSearchMark);
        if (mark != std::string::npos) {
            slot->m_bIsSearch = true;
            slot->m_strFullUrl = slot->m_strUrl;
            slot->m_strUrl.erase(mark + strlen(kSearchMark));
        }
        m_vecConfig.push_back(slot);
    }
    while (m_vecConfig.size() < kSlotCount) {
        m_vecConfig.push_back(new RemoteConfigItem());
    }
    return true;
}

// Deletes the slots, so a pointer obtained from Slot must not be used after this call.
bool CContactRemoteModel::MyClearConfigVector()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (RemoteConfigItem* slot : m_vecConfig) {
        delete slot;
    }
    m_vecConfig.clear();
    return true;
}

// Any index outside the vector gives nullptr, which the callers turn into false or an empty
// string. The vector keeps ownership of the slot returned.
const CContactRemoteModel::RemoteConfigItem* CContactRemoteModel::Slot(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_vecConfig.size()) {
        return nullptr;
    }
    return m_vecConfig[static_cast<size_t>(index)];
}

// Five after a successful load, blank slots included, and zero after a failed one.
int CContactRemoteModel::GetTotalConfigurableItemCount() const
{
    return static_cast<int>(m_vecConfig.size());
}

bool CContactRemoteModel::IsItemConfigured(int index) const
{
    const RemoteConfigItem* slot = Slot(index);
    // Either a name or a URL is enough; padding slots have neither.
    return slot != nullptr && (!slot->m_strName.empty() || !slot->m_strUrl.empty());
}

bool CContactRemoteModel::IsRemotePhoneBookConfigured() const
{
    for (size_t i = 0; i < m_vecConfig.size(); ++i) {
        if (IsItemConfigured(static_cast<int>(i))) {
            return true;
        }
    }
    return false;
}

std::string CContactRemoteModel::GetConfiguredItemName(int index) const
{
    const RemoteConfigItem* slot = Slot(index);
    return slot != nullptr ? slot->m_strName : std::string();
}

// For a search phonebook this is the URL cut after the mark, the form that IsSearchContact and
// GetFulUrl compare with.
std::string CContactRemoteModel::GetConfiguredItemUrl(int index) const
{
    const RemoteConfigItem* slot = Slot(index);
    return slot != nullptr ? slot->m_strUrl : std::string();
}

// Appends to names without clearing it. Unnamed slots are skipped, so positions are not slot
// indexes: with slots 0 and 2 named, the second name belongs to slot 2.
bool CContactRemoteModel::GetConfiguredList(std::list<std::string>* names) const
{
    if (names == nullptr) {
        return false;
    }
    for (const RemoteConfigItem* slot : m_vecConfig) {
        if (!slot->m_strName.empty()) {
            names->push_back(slot->m_strName);
        }
    }
    return true;
}

std::string CContactRemoteModel::GetDisplayName() const
{
    return m_strDisplayName;
}

bool CContactRemoteModel::IsSearchType(const std::string& clickAction) const
{
    // An id that names no slot makes Slot return nullptr, and the answer is false.
    const RemoteConfigItem* slot = Slot(CommonAPI_ParseIdByClickAction(clickAction, "remote_phonebook_x"));
    return slot != nullptr && slot->m_bIsSearch;
}

bool CContactRemoteModel::IsSearchContact(const std::string& url) const
{
    for (const RemoteConfigItem* slot : m_vecConfig) {
        if (slot->m_strUrl == url) {
            return slot->m_bIsSearch;
        }
    }
    return false;
}

// Turns the cut URL of a search slot back into the whole one, placeholders included. A URL that
// matches no slot is returned unchanged.
std::string CContactRemoteModel::GetFulUrl(const std::string& url) const
{
    for (const RemoteConfigItem* slot : m_vecConfig) {
        if (slot->m_strUrl == url) {
            return slot->m_strFullUrl;
        }
    }
    return url;
}

}  // namespace NS_DIRECTORY
