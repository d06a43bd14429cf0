// The sound page: volume of the current channel, the current ring with the
// ring list and its preview, removal of user rings, the key-press sound.
#pragma once

#include <string>

#include "CommonUnits/commonunits_media.h"
#include "Setting/Framework/SettingFramework.h"
#include "Setting/Sound/SoundData.h"
#include "Setting/Sound/SoundModel.h"

namespace NS_SETTING {

class CSoundController {
    NS_SETTING_MODEL_CONTROLLER(CSoundController, CSoundModel, m_pSoundController)

    // The volume of the current channel's type.
    bool GetVolumeData(VolumeData* data) const;
    // To the voice engine for the current channel's type; the stored volume
    // keys stay as they are.
    void SetVolumeData(const VolumeData& data);
    // Ring preview and its end.
    void PlayRing(const std::string& path);
    void StopRing();
    // Appends the rings; false for a null record.
    bool GetRingFileList(RingFileListData* list) const;
    std::string GetDefaultRingPath() const;
    // The media resources' code (0 removed).
    int RemoveStringByPath(const std::string& path);
    // Real paths in and out; the store keeps the shown form.
    std::string GetCurrentRingPath() const;
    bool SetCurrentRingPath(const std::string& path);
    bool GetGeneralData(SoundGeneralData* data) const;
    void SetGeneralData(const SoundGeneralData& data);
};

}  // namespace NS_SETTING
