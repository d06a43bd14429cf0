// The display page.
#include "Setting/Display/DisplayController.h"

#include "VoiceChannel/voicechannel_api.h"

namespace NS_SETTING {

CDisplayController* CDisplayController::m_pDisplayController = nullptr;

bool CDisplayController::GetGeneralData(DisplayGeneralData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_iActiveLevel = m_pModel->GetActiveLevel();
    data->m_iInactiveLevel = m_pModel->GetInactiveLevel();
    data->m_iBacklightTime = m_pModel->GetBackLightTime();
    return true;
}

void CDisplayController::SetGeneralData(const DisplayGeneralData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // The model announces the backlight time on every write, so handing back an unchanged record
    // still sends a notification.
    m_pModel->SetActiveLevel(data.m_iActiveLevel);
    m_pModel->SetInactiveLevel(data.m_iInactiveLevel);
    m_pModel->SetBackLightTime(data.m_iBacklightTime);
}

bool CDisplayController::GetScreenSaverData(ScreenSaverData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    // The model does not test the pointer itself; it relies on the check above.
    m_pModel->GetScreenData(data);
    return true;
}

void CDisplayController::SetScreenSaverData(const ScreenSaverData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // A fresh record has type 0, which the model drops, but its interval of 0 is still stored and
    // announced. Fill the record with GetScreenSaverData before changing a single field.
    m_pModel->SetScreenSaverType(data.m_iType);
    m_pModel->SetScreenSaverInterval(data.m_iInterval);
    m_pModel->SetScreenTimeout(data.m_iTimeout);
}

int CDisplayController::GetIdleShortcutSwitchValue() const
{
    // Without a model the answer is 0, which a caller cannot tell from a stored 0.
    return m_pModel != nullptr ? m_pModel->GetIdleShortcutSwitchValue() : 0;
}

bool CDisplayController::SetIdleShortcutSwitchValue(int value)
{
    return m_pModel != nullptr && m_pModel->SetIdleShortcutSwitchValue(value);
}

std::string CDisplayController::GetCurrentTheme() const
{
    return m_pModel != nullptr ? m_pModel->GetCurrentTheme() : std::string();
}

bool CDisplayController::SetCurrentTheme(const std::string& theme)
{
    // False covers both a missing model and a write that the store did not report as a change.
    return m_pModel != nullptr && m_pModel->SetCurrentTheme(theme);
}

std::string CDisplayController::GetDefaultTheme() const
{
    // The default comes from the common media functions, so it is available without a model,
    // unlike the current theme.
    return CommonUnits_GetDefThemePath();
}

bool CDisplayController::GetThemeListData(ThemeListData* list) const
{
    if (list == nullptr || m_pModel == nullptr) {
        return false;
    }
    // A model is required even though the list does not come from it; the result is that of the
    // common function.
    return CommonUnits_GetThemeList(list);
}

std::string CDisplayController::GetCurrentWallpaper() const
{
    return m_pModel != nullptr ? m_pModel->GetCurrentWallpaper() : std::string();
}

bool CDisplayController::SetCurrentWallpaper(const std::string& path)
{
    return m_pModel != nullptr && m_pModel->SetCurrentWallpaper(path);
}

std::string CDisplayController::GetDefaultWallpaper() const
{
    return CommonUnits_GetDefaultWallpaper();
}

bool CDisplayController::GetWallpaperListData(WallPaperListData* list) const
{
    if (list == nullptr || m_pModel == nullptr) {
        return false;
    }
    return CommonUnits_GetWallpaperList(list);
}

int CDisplayController::RemoveWallpaper(const std::string& path)
{
    // The code is passed through unchanged, and no model is needed.
    return CommonUnits_RemoveWallpaper(path);
}

bool CDisplayController::MyIsWallpaperRemovable(const std::string& path) const
{
    // The paths are compared as exact text, so a different spelling of the default path counts as
    // removable.
    return !path.empty() && path != GetDefaultWallpaper();
}

bool CDisplayController::GetPhotoListData(PhotoListData* list) const
{
    if (list == nullptr || m_pModel == nullptr) {
        return false;
    }
    return CommonUnits_GetPhotoList(list);
}

int CDisplayController::RemovePhoto(const std::string& path)
{
    return CommonUnits_RemovePhoto(path);
}

bool CDisplayController::GetVideoListData(VideoListData* /*list*/) const
{
    return false;
}

int CDisplayController::RemoveVideo(const std::string& name)
{
    // The conditional applies to the whole test, so 0 needs both a model and a removed entry. Note
    // that 0 means success here, the reverse of the bool returned by the model.
    return m_pModel != nullptr && m_pModel->RemoveVideo(name) ? 0 : 2;
}

bool CDisplayController::PlayVideo(const std::string& path)
{
    voice_PlayVideo(path);
    // The fixed result says that the request was made, not that the video is playing.
    return true;
}

bool CDisplayController::PauseVideo()
{
    voice_PauseVideo();
    return true;
}

bool CDisplayController::SetVideoVolume(int volume)
{
    voice_SetVolume(volume, VOLUME_AUTO, false);
    return true;
}

bool CDisplayController::MuteVideo()
{
    // Muting is a volume of 0 and the former level is not remembered here. To restore it, a caller
    // has to read GetVideoVolume first and pass that value to SetVideoVolume afterwards.
    voice_SetVolume(0, VOLUME_AUTO, false);
    return true;
}

int CDisplayController::GetVideoVolume() const
{
    return voice_GetVolume(VOLUME_AUTO);
}

}  // namespace NS_SETTING
