// Records the sound page exchanges with the screens.
#pragma once

namespace NS_SETTING {

struct VolumeData {
    int m_iVolume = 0;
};

struct SoundGeneralData {
    bool m_bKeypressSound = false;
};

}  // namespace NS_SETTING
