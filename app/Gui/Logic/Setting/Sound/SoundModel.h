// The sound keys of the configuration store: the key-press sound switch and
// the current ring (stored in shown form, handed out in real form).
#pragma once

#include <string>

namespace NS_SETTING {

class CSoundModel {
public:
    // "VolumeButtonSoundOn" as 1 or 0.
    void SetKeypressSound(bool on);
    // On only for a stored 1.
    bool IsKeypressOn() const;
    // True when the stored ring changed.
    bool SetCurrentRingPath(const std::string& path);
    std::string GetCurrentRingPath() const;
};

}  // namespace NS_SETTING
