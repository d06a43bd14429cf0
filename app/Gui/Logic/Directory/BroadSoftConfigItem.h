// One configured server (BroadSoft) list, shared by the server directory, the
// server call log and the settings screens.
#pragma once

#include <string>

struct BroadSoftConfigItem {
    BroadSoftConfigItem() { Reset(); }
    void Reset()
    {
        m_strDisplayName.clear();
        m_strServer.clear();
        m_strPort.clear();
        m_strUserName.clear();
        m_strPassword.clear();
        m_strUrl.clear();
        m_bDisplayNameConfigured = false;
    }

    std::string m_strDisplayName;
    std::string m_strServer;
    std::string m_strPort;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strUrl;  // the full address of the list
    // The display name came from a configuration key, not a built-in default.
    bool m_bDisplayNameConfigured;
};
