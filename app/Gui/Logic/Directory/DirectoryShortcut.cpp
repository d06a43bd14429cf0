/*
 * Keeps a priority-ordered list of shortcut entries read from an XML file and hands out windows of
 * those that may be shown. The single instance loads the file when it is first asked for, and each
 * list request reads it again. Loading keeps disabled entries too, with a priority that sorts them
 * last; the request then filters them out, together with entries whose service is off, before it
 * applies the window.
 */
#include "Directory/DirectoryShortcut.h"

#include <algorithm>
#include <cstdlib>

#include <pugixml.hpp>

#include "Directory/ContactRemoteModel.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

const char* const kFolder = "/config/data/";
const char* const kFile = "favorite_setting.xml";

std::string ShortcutFilePath()
{
    std::string folder = kFolder;
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder + kFile;
}

// Whether the service an entry needs is on.
bool ServiceOn(const std::string& id, bool broadsoft, bool ldap)
{
    // The ids are compared exactly, and one that is not listed here needs no service and counts as
    // on.
    if (id == "broadsoftdirectory" || id == "networkcalllog") {
        return broadsoft;
    }
    if (id == "ldap") {
        return ldap;
    }
    if (id == "remotedirectory") {
        return CContactRemoteModel::GetInstance()->IsRemotePhoneBookConfigured();
    }
    return true;
}

}  // namespace

CDirectoryShortcut* CDirectoryShortcut::s_pInstance = nullptr;

bool CDirectoryShortcut::ItemData::CompareVal(const ItemData* a, const ItemData* b)
{
    return a->m_nPriority < b->m_nPriority;
}

CDirectoryShortcut& CDirectoryShortcut::GetInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new CDirectoryShortcut();
        // The result of the first load is ignored: with an unreadable file the instance still
        // exists and its list is empty.
        s_pInstance->Init();
    }
    return *s_pInstance;
}

void CDirectoryShortcut::ReleaseInstance()
{
    // References from GetInstance and pointers to items end here; a later GetInstance makes a new
    // object and reads the file again.
    if (s_pInstance != nullptr) {
        s_pInstance->Final();
        delete s_pInstance;
        s_pInstance = nullptr;
    }
}

bool CDirectoryShortcut::Init()
{
    return LoadConfigure();
}

bool CDirectoryShortcut::Final()
{
    return ClearVec();
}

bool CDirectoryShortcut::ReloadConfigure()
{
    // Clearing comes first because LoadConfigure appends; calling that alone on a filled list
    // would double the entries. If the load then fails, the list stays empty.
    ClearVec();
    return LoadConfigure();
}

bool CDirectoryShortcut::ClearVec()
{
    m_vecItems.clear();
    return m_vecItems.empty();
}

bool CDirectoryShortcut::LoadConfigure()
{
    pugi::xml_document doc;
    // The load result is not looked at: a missing file leaves the document without the root
    // element, which the next check catches.
    doc.load_file(platform::devicePath(ShortcutFilePath()).c_str());
    pugi::xml_node root = doc.child("root_favorite_set");
    if (!root) {
        app_log(6, APP_LOG_WARNING, "Directory shortcuts: no root_favorite_set in %s\n", ShortcutFilePath().c_str());
        return false;
    }
    for (pugi::xml_node node = root.child("item"); node; node = node.next_sibling("item")) {
        std::unique_ptr<ItemData> item(new ItemData());
        item->m_strIdName = node.attribute("id_name").value();
        item->m_strDisplayName = node.attribute("display_name").value();
        // An entry without "enable" is not shown; an enabled one without
        // "priority" comes first (priority 0).
        if (pugi::xml_attribute enable = node.attribute("enable")) {
            // Only a number equal to 1 enables the entry; a text such as "true" converts to 0.
            item->m_bEnable = atoi(enable.value()) == 1;
        }
        if (item->m_bEnable) {
            if (pugi::xml_attribute priority = node.attribute("priority")) {
                item->m_nPriority = atoi(priority.value());
            }
        } else {
            item->m_nPriority = PRIORITY_HIDDEN;
        }
        m_vecItems.push_back(std::move(item));
    }
    // The stable sort keeps file order among equal priorities. Entries with priorities 2, hidden,
    // none and 2 end up as 0, 2, 2, 65535.
    std::stable_sort(m_vecItems.begin(), m_vecItems.end(),
                     [](const std::unique_ptr<ItemData>& a, const std::unique_ptr<ItemData>& b) {
                         return ItemData::CompareVal(a.get(), b.get());
                     });
    return true;
}

bool CDirectoryShortcut::GetShortcutList(DirShortcutListData* list)
{
    if (list == nullptr) {
        return false;
    }
    // The file is read again first, and the window is taken over the entries
    // shown now, so that later pages reach the later entries.
    ReloadConfigure();
    const bool broadsoft = configParser_GetConfigInt("BSFTActive") == 1;
    const bool ldap = configParser_GetConfigInt("LDAPSwitch") == 1;
    // These pointers refer to items owned by m_vecItems, so the list must not be reloaded while
    // they are in use.
    std::vector<const ItemData*> shown;
    for (const auto& item : m_vecItems) {
        if (item->m_nPriority != PRIORITY_HIDDEN && ServiceOn(item->m_strIdName, broadsoft, ldap)) {
            shown.push_back(item.get());
        }
    }
    int from = 0;
    int to = 0;
    if (!CommonAPI_GetFromAndToIndex(&from, &to, list->m_nIndexFrom, list->m_nCountToGet,
                                     static_cast<int>(shown.size()))) {
        return false;
    }
    int placed = 0;
    // Both ends are inclusive positions in the filtered list: from 2 to 3 appends shown[2] and
    // shown[3], and the count below becomes 2. That count covers this window, not all shown
    // entries.
    for (int i = from; i <= to; ++i) {
        DirShortcutData data;
        data.m_strIdName = shown[i]->m_strIdName;
        list->m_listData.push_back(data);
        ++placed;
    }
    list->m_nTotalCount = placed;
    return true;
}

}  // namespace NS_DIRECTORY
