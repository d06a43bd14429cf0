// Directory shortcuts: the entry points of the directory screen, read from
// /config/data/favorite_setting.xml (this system only reads it), ordered by
// priority; disabled entries, and entries whose service is off, are not shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Directory/DirectoryDefine.h"

namespace NS_DIRECTORY {

class CDirectoryShortcut {
public:
    struct ItemData {
        std::string m_strIdName;
        std::string m_strDisplayName;
        int m_nPriority = 0;  // 65535: not shown
        bool m_bEnable = false;
        // a before b when a's priority is smaller.
        static bool CompareVal(const ItemData* a, const ItemData* b);
    };
    enum { PRIORITY_HIDDEN = 65535 };

    static CDirectoryShortcut& GetInstance();
    static void ReleaseInstance();

    bool Init();
    bool Final();
    bool ReloadConfigure();
    bool LoadConfigure();
    bool ClearVec();
    // The shown shortcuts of the window (appended): the file is read again
    // first. False for a null record or a refused window.
    bool GetShortcutList(DirShortcutListData* list);

    const std::vector<std::unique_ptr<ItemData>>& Items() const { return m_vecItems; }

private:
    CDirectoryShortcut() = default;
    static CDirectoryShortcut* s_pInstance;
    std::vector<std::unique_ptr<ItemData>> m_vecItems;
};

}  // namespace NS_DIRECTORY
