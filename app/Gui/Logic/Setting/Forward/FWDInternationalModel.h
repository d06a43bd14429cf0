// The switch that allows forwarding to international numbers
// ("ForwardInternationalEnable").
#pragma once

namespace NS_SETTING {

class CFWDInternationalModel {
public:
    // On for any non-zero value.
    bool GetFWDInternationalEnabled() const;
    // Writes 1 or 0, whatever is stored.
    void SetFWDInternationalEnabled(bool enabled);
};

}  // namespace NS_SETTING
