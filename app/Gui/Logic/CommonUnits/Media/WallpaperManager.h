// List of the wallpapers on disk; the default wallpaper is always first.
#pragma once

#include <string>

#include "CommonUnits/Media/MediaEntryList.h"
#include "CommonUnits/Media/MediaFolderList.h"
#include "CommonUnits/commonunits_media.h"
#include "qel/msgqueue.h"

namespace NS_CU {

class CWallpaperManager {
public:
    struct WallpaperData {
        WallpaperData() { Reset(); }
        void Reset() { m_strSortKey.clear(); }
        std::string m_strSortKey;  // sort prefix + real path
    };
    typedef CMediaFolderList::ConfigureItem ConfigureItem;
    typedef CMediaFolderList::ImportConfigureItem ImportConfigureItem;
    typedef CMediaFolderList::ConfigureListData ConfigureListData;

    static CWallpaperManager* GetInstance();
    static void ReleaseInstance();

    bool GetWallpaperList(WallPaperListData* list);
    std::string GetWallpaperByIndex(int position);
    std::string GetDefaultWallpaper() const;
    bool IsCanRemove(const std::string& path);
    int AddWallpaper(const std::string& path);
    int RemoveWallpaper(const std::string& path);
    // Makes the default wallpaper current when "CurrentWallpaper" names a
    // wallpaper that is not listed (notification 1319 with its real path).
    void SynDefaultWallpaper();
    // 0x10007 of group 86: lParam 0 announces the current wallpaper (1319),
    // any other lParam reloads the list (its result). Anything else 0.
    int OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);

private:
    CWallpaperManager();
    ~CWallpaperManager() = default;
    CWallpaperManager(const CWallpaperManager&) = delete;
    CWallpaperManager& operator=(const CWallpaperManager&) = delete;

    bool MyInit();
    bool MyFinal();
    bool MyLoadConfigureFile();
    bool MyLoadWallpaperList();
    bool MyLoadFolderWallpaper(const std::string& folder, const std::string& filter);
    void MyClearWallpaperList();
    int MyHandleConfigureMessage(QEL_MsgQueueHelper::msgObject& msg);

    CMediaEntryList<WallpaperData> m_listWallpaper;
    CMediaFolderList m_folders;
    std::string m_strDefaultWallpaper;

    static CWallpaperManager* m_pInst;
};

}  // namespace NS_CU
