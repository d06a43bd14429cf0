// List of the screen themes.
#include "CommonUnits/Media/ThemeManager.h"

#include "CommonUnits/Media/MediaFolderKinds.h"
#include "common/commonapi.h"

namespace {

const char* const kThemeRoot = "/phone/resource/theme/";

}  // namespace

namespace NS_CU {

CThemeManager* CThemeManager::m_pInst = nullptr;

// Has to be set before MyInit runs, as loading compares each folder with it to find the theme that
// goes first.
CThemeManager::CThemeManager() : m_strDefaultTheme(MediaPath_Join(kThemeRoot, "default")) {}

CThemeManager* CThemeManager::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CThemeManager;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CThemeManager::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

int CThemeManager::MyInit()
{
    return MyLoadThemeList();
}

int CThemeManager::MyFinal()
{
    return MyUnLoadThemeList();
}

int CThemeManager::MyLoadThemeList()
{
    std::list<std::string> folders;
    // A failed search returns 0 with the list untouched; GetInstance does not look at this result
    // and hands out a manager without themes.
    if (!CommonAPI_FindDirectoryInDirectory(&folders, kThemeRoot, true)) {
        return 0;
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        // The list owns these objects through plain pointers; MyUnLoadThemeList deletes them.
        // Loading does not clear the list, so a reload has to unload first or every theme appears
        // twice.
        ThemeData* data = new ThemeData;
        data->m_strPath = folder;
        // Puts the default theme at index 0 wherever the search found it: folders a, default, b
        // are listed as default, a, b. The texts must match exactly. If the folder is not found,
        // index 0 is simply the first theme found.
        if (folder == m_strDefaultTheme) {
            m_listTheme.push_front(data);
        } else {
            m_listTheme.push_back(data);
        }
    }
    return 1;
}

int CThemeManager::MyUnLoadThemeList()
{
    for (ThemeData* data : m_listTheme) {
        delete data;
    }
    m_listTheme.clear();
    return 1;
}

bool CThemeManager::GetThemeList(ThemeListData* list)
{
    if (list == nullptr) {
        return false;
    }
    for (const ThemeData* data : m_listTheme) {
        list->m_listPath.push_back(data->m_strPath);
    }
    return true;
}

std::string CThemeManager::GetThemePathByIndex(int index)
{
    // Bounds are checked first, so an empty list gives an empty string for any index.
    if (index < 0 || index >= static_cast<int>(m_listTheme.size())) {
        return std::string();
    }
    int count = 0;
    for (const ThemeData* data : m_listTheme) {
        if (data->m_strPath.empty()) {
            continue;
        }
        // A std::list has no index access, so entries are counted from the front: with default, a,
        // b, index 1 returns a.
        if (count == index) {
            return data->m_strPath;
        }
        ++count;
    }
    return std::string();
}

std::string CThemeManager::GetDefThemePath() const
{
    // This is the fixed path, returned even when no such folder was found in the search.
    return m_strDefaultTheme;
}

}  // namespace NS_CU
