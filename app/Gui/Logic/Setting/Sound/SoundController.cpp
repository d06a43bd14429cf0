// The sound page.
#include "Setting/Sound/SoundController.h"

#include "VoiceChannel/voicechannel_api.h"

namespace NS_SETTING {

// Passes the sound page's requests on to three places: volume and ring preview to the voice
// engine, ring files to the common media functions, and the current ring and key-press switch to
// the model. Only the model's part is written to the settings store from here. Its getters and
// setters tolerate a model that does not exist.
CSoundController* CSoundController::m_pSoundController = nullptr;

bool CSoundController::GetVolumeData(VolumeData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_iVolume = voice_GetVolume(VOLUME_AUTO);
    return true;
}

void CSoundController::SetVolumeData(const VolumeData& data)
{
    voice_SetVolume(data.m_iVolume, VOLUME_AUTO, false);
}

void CSoundController::PlayRing(const std::string& path)
{
    voice_PlayRing(path);
}

void CSoundController::StopRing()
{
    voice_StopRingInMenu();
}

bool CSoundController::GetRingFileList(RingFileListData* list) const
{
    // The null test comes first and short-circuits, so the media function is not called without a
    // list.
    return list != nullptr && CommonUnits_GetRingFileList(list);
}

std::string CSoundController::GetDefaultRingPath() const
{
    return CommonUnits_GetDefaultRingPath();
}

int CSoundController::RemoveStringByPath(const std::string& path)
{
    return CommonUnits_RemoveRing(path);
}

std::string CSoundController::GetCurrentRingPath() const
{
    // Without a model the result is an empty path.
    return m_pModel != nullptr ? m_pModel->GetCurrentRingPath() : std::string();
}

bool CSoundController::SetCurrentRingPath(const std::string& path)
{
    // False has two meanings here: there is no model, or the model reports that the stored ring
    // did not change.
    return m_pModel != nullptr && m_pModel->SetCurrentRingPath(path);
}

bool CSoundController::GetGeneralData(SoundGeneralData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bKeypressSound = m_pModel->IsKeypressOn();
    return true;
}

void CSoundController::SetGeneralData(const SoundGeneralData& data)
{
    if (m_pModel != nullptr) {
        m_pModel->SetKeypressSound(data.m_bKeypressSound);
    }
}

}  // namespace NS_SETTING
