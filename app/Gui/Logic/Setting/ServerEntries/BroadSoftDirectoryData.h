// One server entry behind the network directory or the network call log, as
// the settings screens show and edit it.
#pragma once

#include <string>

namespace NS_SETTING {

struct BroadSoftDirectoryData {
    std::string m_strDisplayName;
    std::string m_strServer;
    std::string m_strPort;  // text, as the screens edit it
    std::string m_strUserName;
    std::string m_strPassword;  // a secret: never logged
};

}  // namespace NS_SETTING
