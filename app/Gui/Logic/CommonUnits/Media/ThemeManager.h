// List of the screen themes: the folders under the theme root, "default" first.
#pragma once

#include <list>
#include <string>

#include "CommonUnits/commonunits_media.h"

namespace NS_CU {

class CThemeManager {
public:
    struct ThemeData {
        ThemeData() { Reset(); }
        void Reset() { m_strPath.clear(); }
        std::string m_strPath;  // full path of the theme folder
    };

    static CThemeManager* GetInstance();
    static void ReleaseInstance();

    bool GetThemeList(ThemeListData* list);
    std::string GetThemePathByIndex(int index);
    std::string GetDefThemePath() const;

private:
    CThemeManager();
    ~CThemeManager() = default;
    CThemeManager(const CThemeManager&) = delete;
    CThemeManager& operator=(const CThemeManager&) = delete;

    int MyInit();
    int MyFinal();
    int MyLoadThemeList();
    int MyUnLoadThemeList();

    std::list<ThemeData*> m_listTheme;
    std::string m_strDefaultTheme;

    static CThemeManager* m_pInst;
};

}  // namespace NS_CU
