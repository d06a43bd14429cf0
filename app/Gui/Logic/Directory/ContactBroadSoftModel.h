// The server (BroadSoft) directory model.
#pragma once

#include <string>

namespace NS_DIRECTORY {

class CContactBroadSoftModel {
public:
    // Created on first use with its configuration loaded.
    static CContactBroadSoftModel* GetInstance();
    static void ReleaseInstance();

    bool IsBroadSoftPhoneBookConfigured() const;
    // fromConfiguration may be null.
    std::string GetConfiguredItemName(int index, bool* fromConfiguration) const;
    std::string GetConfiguredItemNameInConfigured(int n) const;
    std::string GetDisplayName() const;
    std::string GetContactNameByNumber(const std::string& number) const;
    bool IsPersonalV2(const std::string& clickAction) const;
    // Re-reads the configuration and rebuilds the model: 0, or -14 without
    // network.
    int ReloadConfigure(bool rebuild);
};

}  // namespace NS_DIRECTORY
