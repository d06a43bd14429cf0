// List of the wallpapers on disk.
#include "CommonUnits/Media/WallpaperManager.h"

#include "CommonUnits/Media/MediaFolderKinds.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

const unsigned int kNotifyCurrentWallpaper = 1319;

void notifyWallpaper(const std::string& realPath)
{
    // The size includes the closing zero, so the receiver gets a complete C string: a path of 41
    // characters is sent as 42 bytes.
    QelMsgHandler_NotifyAppEx(false, kNotifyCurrentWallpaper, 0, 0, static_cast<int>(realPath.size() + 1),
                              realPath.c_str());
}

}  // namespace

namespace NS_CU {

CWallpaperManager* CWallpaperManager::m_pInst = nullptr;

CWallpaperManager::CWallpaperManager()
    : m_strDefaultWallpaper(MediaPath_Join("/phone/resource/sys-res/image/", "Default.jpg"))
{
}

CWallpaperManager* CWallpaperManager::GetInstance()
{
    if (m_pInst == nullptr) {
        // Stored before loading: a receiver of 1319 reached while the list
        // loads gets this same manager.
        m_pInst = new CWallpaperManager;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CWallpaperManager::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

bool CWallpaperManager::MyInit()
{
    return MyLoadConfigureFile() && MyLoadWallpaperList();
}

bool CWallpaperManager::MyFinal()
{
    MyClearWallpaperList();
    m_folders.ClearFolders();
    return true;
}

bool CWallpaperManager::MyLoadConfigureFile()
{
    return m_folders.Load("wallpaper_file_list.xml", "RootWallpaper", kWallpaperFolders);
}

// Order matters: the default goes in first, then the scanned files, and the current setting is
// checked last, against the finished list.
bool CWallpaperManager::MyLoadWallpaperList()
{
    // Inserted by hand with "@_" in the place of the sort prefix, so the default is listed even if
    // the folder scan fails or finds nothing.
    m_listWallpaper.PushFront("@_" + m_strDefaultWallpaper);
    const bool ok = m_folders.ScanReadable([this](const std::string& folder, const std::string& filter) {
        return MyLoadFolderWallpaper(folder, filter);
    });
    app_log(22, APP_LOG_INFO, "CWallpaperManager::MyLoadWallpaperList size = %d\n", m_listWallpaper.Size());
    // Runs whether or not the scan succeeded, so after a failed scan a setting that names an
    // unlisted file falls back to the default.
    SynDefaultWallpaper();
    return ok;
}

bool CWallpaperManager::MyLoadFolderWallpaper(const std::string& folder, const std::string& filter)
{
    return MediaFolder_AddFiles(folder, filter, [this](const std::string& path) { return AddWallpaper(path); });
}

void CWallpaperManager::MyClearWallpaperList()
{
    m_listWallpaper.Clear();
}

int CWallpaperManager::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != 86) {
        return 0;
    }
    return MyHandleConfigureMessage(msg);
}

int CWallpaperManager::MyHandleConfigureMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(22, APP_LOG_INFO, "CWallpaperManager::MyHandleConfigureMessage: MSG[%d] wParam[%d] lParam[%d]\n",
            static_cast<int>(msg.message), static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
    // A nonzero lParam rebuilds the list, which may also reset the current wallpaper. With zero
    // the list stays as it is, and only the current setting is announced.
    if (msg.lParam != 0) {
        MyClearWallpaperList();
        return MyLoadWallpaperList() ? 1 : 0;
    }
    std::string current = configParser_GetConfigString("CurrentWallpaper");
    // The setting holds the shown form, while the notification carries a real path. The conversion
    // rewrites current in place, so its return value is not needed.
    CommonUnits_Hide2Real(current, PHFILE_WALLPAPER);
    notifyWallpaper(current);
    return 0;
}

// Makes the CurrentWallpaper setting name a listed wallpaper. If it already does, nothing is
// written or sent; otherwise the default is stored and announced.
void CWallpaperManager::SynDefaultWallpaper()
{
    std::string current = configParser_GetConfigString("CurrentWallpaper");
    CommonUnits_Hide2Real(current, PHFILE_WALLPAPER);
    if (m_listWallpaper.ByPath(current) != nullptr) {
        return;
    }
    std::string shown = m_strDefaultWallpaper;
    // Works on a copy because the conversion overwrites its argument.
    // "/phone/resource/sys-res/image/Default.jpg" is stored as "Default:Default.jpg", while the
    // member keeps the real path for the notification.
    CommonUnits_Real2Hide(shown, PHFILE_WALLPAPER);
    // The setting is written first and the notification follows only if that call returns true, so
    // a receiver that reads the setting finds the new value.
    if (configParser_SetConfigString("CurrentWallpaper", shown.c_str()) && !shown.empty()) {
        notifyWallpaper(m_strDefaultWallpaper);
    }
}

bool CWallpaperManager::GetWallpaperList(WallPaperListData* list)
{
    if (list == nullptr) {
        return false;
    }
    app_log(22, APP_LOG_INFO, "CWallpaperManager::GetWallpaperList: size = %d\n", m_listWallpaper.Size());
    m_listWallpaper.AppendPaths(list->m_listPath);
    return true;
}

std::string CWallpaperManager::GetWallpaperByIndex(int position)
{
    return m_listWallpaper.PathAt(position);
}

std::string CWallpaperManager::GetDefaultWallpaper() const
{
    return m_strDefaultWallpaper;
}

bool CWallpaperManager::IsCanRemove(const std::string& path)
{
    return path != m_strDefaultWallpaper && m_folders.AllowsRemove(path);
}

int CWallpaperManager::AddWallpaper(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    // Adding changes only the list; the current wallpaper setting stays as it was.
    return m_listWallpaper.Insert(m_folders.SortKey(path));
}

int CWallpaperManager::RemoveWallpaper(const std::string& path)
{
    if (path.empty()) {
        return CU_MEDIA_REMOVE_NO_FOLDER;
    }
    WallpaperData* data = m_listWallpaper.ByPath(path);
    // An unlisted path deletes nothing. The call still checks the current setting, which may name
    // that same unlisted file, and moves it to the default if so.
    if (data == nullptr) {
        SynDefaultWallpaper();
        return CU_MEDIA_REMOVE_REFUSED;
    }
    // Unlike photos, wallpapers are removed with the Writable rule, so the write right of the
    // folder counts.
    return m_listWallpaper.RemoveFile(data, m_folders, MediaRemoveFolder::Writable);
}

}  // namespace NS_CU
