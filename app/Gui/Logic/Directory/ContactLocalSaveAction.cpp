#include "Directory/ContactLocalSaveAction.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Directory/ContactFiles.h"
#include "Directory/DirectoryDefine.h"
#include "TaskAction/TaskActionDefine.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Thrown inside a load when a file cannot be read at all.
struct ReadFailure : std::exception {
};

void ParseFile(pugi::xml_document& doc, const std::string& path)
{
    const pugi::xml_parse_result parsed =
        doc.load_file(platform::devicePath(path).c_str(), contactfiles::kParseOptions);
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error ||
        parsed.status == pugi::status_out_of_memory) {
        throw ReadFailure();
    }
}

// The value of the element's first "display_name" attribute ("" when it has
// none): the phone writes it first.
const char* DisplayName(const pugi::xml_node& node)
{
    const pugi::xml_attribute first = node.first_attribute();
    if (first && strcmp(first.name(), "display_name") == 0) {
        return first.value();
    }
    return node.attribute("display_name").value();
}

// The display names of the contact elements met so far (exact comparison),
// as they stand in the parsed document. A file in the order of the list
// (names compared without case, as the phone writes it) needs no table: a
// name met before can only be among the current run of names that are equal
// without case. The first name out of that order puts every name met into a
// hash set, which then answers.
class SeenNames {
public:
    explicit SeenNames(const pugi::xml_node& first) : m_first(first) {}

    // True when the name of the element was not met before.
    bool Insert(const pugi::xml_node& node, const char* name)
    {
        if (m_bOrdered && !m_run.empty()) {
            const int order = strcasecmp(m_run.front(), name);
            if (order < 0) {
                m_run.clear();
            } else if (order > 0) {
                m_bOrdered = false;
                for (pugi::xml_node met = m_first; met != node; met = met.next_sibling("contact")) {
                    const char* metName = DisplayName(met);
                    if (*metName != '\0') {
                        m_set.insert(metName);
                    }
                }
            }
        }
        if (!m_bOrdered) {
            return m_set.insert(name).second;
        }
        for (const char* met : m_run) {
            if (strcmp(met, name) == 0) {
                return false;
            }
        }
        m_run.push_back(name);
        return true;
    }

    // True while no name came out of that order: the names kept, each one
    // not before the one kept last (without case), are in the list's order.
    bool Ordered() const { return m_bOrdered; }

private:
    pugi::xml_node m_first;
    bool m_bOrdered = true;
    std::vector<const char*> m_run;
    std::unordered_set<std::string_view> m_set;
};

}  // namespace

CContactLocalSaveAction::CContactLocalSaveAction() : m_bGroupDirty(false), m_bItemDirty(false)
{
    SetRequestType(NS_TA::TA_REQUEST_LOCAL_CONTACT_SAVE);
}

CContactLocalSaveAction::~CContactLocalSaveAction() = default;

bool CContactLocalSaveAction::Exec()
{
    return IsRead() ? Load() : Save();
}

bool CContactLocalSaveAction::Load()
{
    const bool group = LoadGroup();
    const bool item = LoadItem();
    if (group && item) {
        SetTaskActionErrorType(NS_TA::TA_NO_ERROR);
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "CContactLocalSaveAction::Load isGroupSucc[%d] isItemSucc[%d]\n", group,
            item);
    return group && item;
}

bool CContactLocalSaveAction::LoadGroup()
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::LoadGroup begin\n");
    m_listGroup.clear();
    if (!m_bGroupDirty) {
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::LoadGroup GroupFile[%s]\n",
            m_strGroupFilePath.c_str());
    try {
        pugi::xml_document doc;
        ParseFile(doc, m_strGroupFilePath);
        pugi::xml_node root = doc.child(contactfiles::kGroupRoot);
        if (!root) {
            SetTaskActionErrorType(NS_TA::TA_EMPTY_FILE);
            return false;
        }
        CContactGeneralModel::GroupData all;
        CContactGeneralModel::GroupData black;
        std::unordered_set<std::string> seen;
        for (pugi::xml_node node = root.child("group"); node; node = node.next_sibling("group")) {
            CContactGeneralModel::GroupData group;
            contactfiles::ReadGroup(node, group);
            if (group.m_strDisplayName.empty() || !seen.insert(group.m_strDisplayName).second) {
                continue;
            }
            if (group.m_nId == DIR_GROUP_ALL) {
                all = group;
            } else if (group.m_nId == DIR_GROUP_BLACKLIST) {
                black = group;
            } else {
                m_listGroup.push_back(group);
            }
        }
        m_listGroup.sort(CompareGroup);  // std::list::sort is stable
        if (m_listGroup.size() > 49) {
            m_listGroup.pop_back();
        }
        if (all.m_nId == -1) {
            all.m_nId = DIR_GROUP_ALL;
            all.m_strDisplayName = "All Contacts";
            all.m_strRing.clear();
            all.m_bReadOnly = true;
        }
        m_listGroup.push_front(all);
        if (m_listGroup.size() > 49) {
            m_listGroup.pop_back();
        }
        if (black.m_nId == -1) {
            black.m_nId = DIR_GROUP_BLACKLIST;
            black.m_strDisplayName = "Blacklist";
            black.m_strRing.clear();
            black.m_bReadOnly = true;
        }
        m_listGroup.push_back(black);
    } catch (...) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "CContactLocalSaveAction::LoadGroup Fail to load file[%s]\n",
                m_strGroupFilePath.c_str());
        m_listGroup.clear();
        SetTaskActionErrorType(NS_TA::TA_FILE_OPEN_FAILED);
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::LoadGroup end\n");
    return true;
}

bool CContactLocalSaveAction::LoadItem()
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::LoadItem begin\n");
    // The list read before (a job read again) goes once the new one is
    // made: freed first, its memory would go back to the system only to be
    // asked for again at once.
    ItemList before;
    before.swap(m_listItem);
    if (!m_bItemDirty) {
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::LoadItem File[%s]\n",
            m_strItemFilePath.c_str());
    try {
        pugi::xml_document doc;
        ParseFile(doc, m_strItemFilePath);
        pugi::xml_node root = doc.child(contactfiles::kContactRoot);
        if (!root) {
            SetTaskActionErrorType(NS_TA::TA_EMPTY_FILE);
            return false;
        }
        SeenNames seen(root.child("contact"));
        for (pugi::xml_node node = root.child("contact"); node; node = node.next_sibling("contact")) {
            const char* name = DisplayName(node);
            if (*name == '\0' || !seen.Insert(node, name)) {
                continue;
            }
            m_listItem.emplace_back();
            contactfiles::ReadContact(node, m_listItem.back());
        }
        // A file the phone wrote is in order already (a stable sort would
        // leave it as it is); the names met tell so while they kept it.
        if (!seen.Ordered() && !std::is_sorted(m_listItem.begin(), m_listItem.end(), CompareItem)) {
            m_listItem.sort(CompareItem);  // std::list::sort is stable
        }
    } catch (...) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "CContactLocalSaveAction::LoadItem Fail to load file[%s]\n",
                m_strItemFilePath.c_str());
        m_listItem.clear();
        SetTaskActionErrorType(NS_TA::TA_FILE_OPEN_FAILED);
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::LoadItem end\n");
    return true;
}

bool CContactLocalSaveAction::Save()
{
    const bool group = SaveGroup();
    const bool item = SaveItem();
    if (group && item) {
        SetTaskActionErrorType(NS_TA::TA_NO_ERROR);
    }
    return group && item;
}

bool CContactLocalSaveAction::SaveGroup()
{
    if (!m_bGroupDirty) {
        return false;
    }
    bool outOfMemory = false;
    const bool saved =
        contactfiles::SaveRecords(m_listGroup, contactfiles::kGroupRoot, m_strGroupFilePath, &contactfiles::FileText::AddGroup, outOfMemory);
    if (outOfMemory) {
        SetTaskActionErrorType(NS_TA::TA_NO_RESOURCE);
    }
    return saved;
}

bool CContactLocalSaveAction::SaveItem()
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactLocalSaveAction::SaveItem()\n");
    if (!m_bItemDirty) {
        return false;
    }
    bool outOfMemory = false;
    const bool saved =
        contactfiles::SaveRecords(m_listItem, contactfiles::kContactRoot, m_strItemFilePath, &contactfiles::FileText::AddContact, outOfMemory);
    if (outOfMemory) {
        SetTaskActionErrorType(NS_TA::TA_NO_RESOURCE);
    }
    return saved;
}

}  // namespace NS_DIRECTORY
