// Records of the provisioning pages.
#pragma once

#include <string>

struct AutoProvisionData {
    std::string m_strUrl;       // the provisioning server
    std::string m_strUserName;
    std::string m_strPassword;
};

struct AesKeyData {
    std::string m_strAesKey;     // the common key
    std::string m_strAesMacKey;  // the key of this phone's MAC
};
