// The advanced call features' keys. A value is written only when it differs
// from the stored one and then notified: "CallCompletionSwitch" 1120,
// "AutoRedialSwitch" 1117, "AutoRedialInterval" 1118, "AutoRedialTimes" 1119,
// "HotlineNumber" 1115 (the number with its NUL as extra data),
// "HotlineDelay" 1116, "SaveCallLogSwitch" 1114; "KeyAsSendSwitch" is not
// notified. Switches are on only for a stored 1; values are not checked.
#pragma once

#include <string>

namespace NS_SETTING {

class CAdvancedCallFeatureModel {
public:
    bool IsCallCompletionOn() const;
    void SetCallCompletion(bool on);
    bool IsAutoRedialOn() const;
    void SetAutoRedial(bool on);
    int GetAutoRedialInterval() const;
    void SetAutoRedialInterval(int seconds);
    int GetAutoRedialTimes() const;
    void SetAutoRedialTimes(int times);
    std::string GetHotlineNumber() const;
    void SetHotlineNumber(const std::string& number);
    int GetHotlineDelay() const;
    void SetHotlineDelay(int seconds);
    int GetKeyAsSend() const;
    void SetKeyAsSend(int value);
    bool IsHistorySaved() const;
    void SetHistorySaved(bool on);
};

}  // namespace NS_SETTING
