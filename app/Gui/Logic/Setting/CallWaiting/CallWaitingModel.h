// The phone's call-waiting keys: "CallWaitingSwitch",
// "CallWaitingToneSwitch", "CallWaitingOnCode", "CallWaitingOffCode".
#pragma once

#include <string>

namespace NS_SETTING {

class CCallWaitingModel {
public:
    // On only for a stored 1.
    bool IsOn() const;
    bool IsPlayTone() const;
    std::string GetOnCode() const;
    std::string GetOffCode() const;
    // A switch that differs from the stored one is written and notified
    // (911 call waiting, 912 its tone; lParam the new value).
    void SetStatus(bool on);
    void SetPlayTone(bool on);
    // Writes the codes that differ; when one did, configuration group 11 is
    // posted to "app_phoneCore", where the phone services send the code.
    // True when a code changed.
    bool SetCode(const std::string& onCode, const std::string& offCode);
};

}  // namespace NS_SETTING
