// The product facts of the status page, read from the configuration store
// and the device.
#pragma once

#include <string>

namespace NS_SETTING {

class CStatusModel {
public:
    // "ProductName" without surrounding white space; the device's hardware
    // type when that leaves nothing.
    std::string GetModel() const;
    std::string GetHardWare() const;
    // "PhoneFirmware".
    std::string GetFirmware() const;
    // "PhoneProductId" without any "-", ":", " " or "CST".
    std::string GetProductId() const;
    // Write the key, then notify the screens (810 and 813, the text with its
    // NUL as extra data) on every call, changed or not.
    void SetModel(const std::string& name);
    void SetProductId(const std::string& id);
};

}  // namespace NS_SETTING
