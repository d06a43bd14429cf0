// The provisioning server settings and the two AES keys in the store. The
// setters write on every call and notify nothing; passwords and keys never
// reach a log line.
#pragma once

#include <string>

namespace NS_SETTING {

class CAutoProvisionModel {
public:
    std::string GetUrl() const;
    void SetUrl(const std::string& url);
    std::string GetPUserName() const;
    void SetUserName(const std::string& user);
    std::string GetPassword() const;
    void SetPassword(const std::string& password);
};

class CSetAesKeyModel {
public:
    std::string GetAesKey() const;
    void SetAesKey(const std::string& key);
    std::string GetAesMacKey() const;
    void SetAesMacKey(const std::string& key);
};

}  // namespace NS_SETTING
