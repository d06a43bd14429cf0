// The display keys and the advertisement video list.
#include "Setting/Display/DisplayModel.h"

#include <algorithm>

#include "Setting/Framework/SettingStore.h"
#include "common/commonapi.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

namespace {
// Ids sent with the notifications below. Listeners go by these numbers, so a changed value no
// longer reaches them.
const unsigned int kBacklightTimeChanged = 1315;
const unsigned int kScreenSaverTypeChanged = 1316;
const unsigned int kScreenSaverTimeChanged = 1317;
const unsigned int kWallpaperChanged = 1319;
const unsigned int kThemeChanged = 1321;
const unsigned int kVideoListChanged = 1323;
const int kLongestWait = 1800;
const char kVideoFolder[] = "/phone/resource/sysdata/AD/";

int clampWait(int seconds)
{
    // Negative values are raised to 0 before the upper limit applies: -5 gives 0, 600 stays 600
    // and 2000 gives 1800.
    return std::min(std::max(seconds, 0), kLongestWait);
}

void notifyText(unsigned int id, const std::string& text)
{
    // The length includes the closing NUL, so the receiver can read the data as a C string; a
    // theme name of 10 characters is sent as 11 bytes.
    QelMsgHandler_NotifyAppEx(false, id, 0, 0, static_cast<int>(text.size() + 1), text.c_str());
}
}  // namespace

CDisplayModel::CDisplayModel()
{
    MyInit();
}

CDisplayModel::~CDisplayModel()
{
    MyFinal();
}

void CDisplayModel::MyInit()
{
    MyLoadVideoList();
}

void CDisplayModel::MyFinal() {}

void CDisplayModel::MyLoadVideoList()
{
    std::list<std::string> found;
    if (!CommonAPI_FindFilesInDirectory(&found, kVideoFolder, "", false, false)) {
        // A failed search is not reported; the model then starts with an empty video list.
        return;
    }
    for (const std::string& name : found) {
        if (!IsVideoExist(name)) {
            // Added directly, because AddVideo would send 1323 for every file found while the
            // model is being made. The test before it keeps each name in the list once, the same
            // rule AddVideo follows.
            m_listVideo.push_back(name);
        }
    }
}

void CDisplayModel::SetActiveLevel(int level)
{
    StoreInt("ActiveLevel", level);
}

int CDisplayModel::GetActiveLevel() const
{
    return StoredInt("ActiveLevel");
}

void CDisplayModel::SetInactiveLevel(int level)
{
    StoreInt("InactiveLevel", level);
}

int CDisplayModel::GetInactiveLevel() const
{
    return StoredInt("InactiveLevel");
}

void CDisplayModel::SetBackLightTime(int seconds)
{
    const int value = clampWait(seconds);
    StoreInt("BacklightTime", value);
    // Sent after the write, and with the clamped value: a request for 4000 seconds stores and
    // announces 1800.
    QelMsgHandler_NotifyApp(false, kBacklightTimeChanged, 0, value);
}

int CDisplayModel::GetBackLightTime() const
{
    return StoredInt("BacklightTime");
}

void CDisplayModel::SetScreenSaverType(int type)
{
    if (type != 1 && type != 2) {
        // A refused type leaves the stored one in place and sends nothing, and the caller gets no
        // sign of it.
        return;
    }
    StoreInt("ScreenSaverType", type);
    QelMsgHandler_NotifyApp(false, kScreenSaverTypeChanged, 0, type);
}

void CDisplayModel::SetScreenSaverInterval(int interval)
{
    const int value = clampWait(interval);
    StoreInt("ScreenSaverTime", value);
    QelMsgHandler_NotifyApp(false, kScreenSaverTimeChanged, 0, value);
}

void CDisplayModel::SetScreenTimeout(int timeout)
{
    // Unlike the interval, the timeout is stored without clamping and without a notification.
    StoreInt("ScreenSaverTimeout", timeout);
}

int CDisplayModel::GetScreenTimeout() const
{
    return StoredInt("ScreenSaverTimeout");
}

void CDisplayModel::GetScreenData(ScreenSaverData* data) const
{
    // The pointer is used unchecked, so callers must pass a valid record, as the controller does.
    data->m_iType = StoredInt("ScreenSaverType");
    data->m_iInterval = StoredInt("ScreenSaverTime");
    data->m_iTimeout = StoredInt("ScreenSaverTimeout");
}

bool CDisplayModel::SetIdleShortcutSwitchValue(int value)
{
    return StoreInt("EnableIdleShortCuts", value);
}

int CDisplayModel::GetIdleShortcutSwitchValue() const
{
    return StoredInt("EnableIdleShortCuts");
}

bool CDisplayModel::SetCurrentTheme(const std::string& theme)
{
    // Setting the theme already stored ends here, so listeners do not hear of it again; the
    // backlight time, by contrast, is announced on every write.
    if (!StoreText("CurrentTheme", theme)) {
        return false;
    }
    notifyText(kThemeChanged, theme);
    return true;
}

std::string CDisplayModel::GetCurrentTheme() const
{
    return StoredText("CurrentTheme");
}

bool CDisplayModel::SetCurrentWallpaper(const std::string& path)
{
    // The conversion changes its argument in place. It works on a copy because the notification
    // below still needs the real path.
    std::string shown = path;
    CommonUnits_Real2Hide(shown, PHFILE_WALLPAPER);
    if (!StoreText("CurrentWallpaper", shown)) {
        return false;
    }
    notifyText(kWallpaperChanged, path);
    return true;
}

std::string CDisplayModel::GetCurrentWallpaper() const
{
    std::string path = StoredText("CurrentWallpaper");
    // Undoes the conversion made on writing, so callers deal in real paths in both directions.
    return CommonUnits_Hide2Real(path, PHFILE_WALLPAPER);
}

bool CDisplayModel::IsVideoExist(const std::string& name) const
{
    return std::find(m_listVideo.begin(), m_listVideo.end(), name) != m_listVideo.end();
}

bool CDisplayModel::AddVideo(const std::string& name)
{
    if (IsVideoExist(name)) {
        return false;
    }
    m_listVideo.push_back(name);
    QelMsgHandler_NotifyApp(false, kVideoListChanged, 0, 0);
    return true;
}

bool CDisplayModel::RemoveVideo(const std::string& name)
{
    const auto it = std::find(m_listVideo.begin(), m_listVideo.end(), name);
    if (it == m_listVideo.end()) {
        return false;
    }
    // Only the list entry is taken out here; the file itself is not touched. Erasing one match is
    // enough because names are kept unique.
    m_listVideo.erase(it);
    QelMsgHandler_NotifyApp(false, kVideoListChanged, 0, 0);
    return true;
}

}  // namespace NS_SETTING
