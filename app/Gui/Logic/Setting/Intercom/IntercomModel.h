// The phone's four intercom switches. A switch that differs from the stored
// one is written and notified with its id and the new value:
// "IntercomAllowance" 1012, "IntercomMuteSwitch" 1013, "IntercomToneSwitch"
// 1014, "IntercomBargeSwitch" 1015.
#pragma once

namespace NS_SETTING {

class CIntercomModel {
public:
    // On only for a stored 1.
    bool IsAllowed() const;
    bool IsMuteOn() const;
    bool IsToneOn() const;
    bool IsBargeOn() const;
    void SetAllowance(bool on);
    void SetMute(bool on);
    void SetTone(bool on);
    void SetBarge(bool on);
};

}  // namespace NS_SETTING
