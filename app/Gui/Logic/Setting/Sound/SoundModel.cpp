// The sound keys.
#include "Setting/Sound/SoundModel.h"

#include "CommonUnits/commonunits_media.h"
#include "Setting/Framework/SettingFramework.h"
#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

// Converts between what the sound page uses and what the store keeps: the key-press switch as a
// number, the ring path in its shown form on writing and its real form on reading.
void CSoundModel::SetKeypressSound(bool on)
{
    StoreSwitch("VolumeButtonSoundOn", on);
}

bool CSoundModel::IsKeypressOn() const
{
    return StrictCheck(StoredInt("VolumeButtonSoundOn")) == 1;
}

bool CSoundModel::SetCurrentRingPath(const std::string& path)
{
    std::string shown = path;
    // The conversion works in place, hence the copy of the const argument.
    CommonUnits_Real2Hide(shown, PHFILE_RING);
    return StoreText("CurrentRing", shown);
}

std::string CSoundModel::GetCurrentRingPath() const
{
    std::string path = StoredText("CurrentRing");
    return CommonUnits_Hide2Real(path, PHFILE_RING);
}

}  // namespace NS_SETTING
