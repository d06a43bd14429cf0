// The settings models' access to the configuration store.
#include "Setting/Framework/SettingStore.h"

#include "config/configParser.h"
#include "qel/trace.h"

namespace NS_SETTING {

int StoredInt(const char* key)
{
    return configParser_GetConfigInt(key);
}

std::string StoredText(const char* key)
{
    return configParser_GetConfigString(key);
}

bool StoreInt(const char* key, int value)
{
    return configParser_SetConfigInt(key, value);
}

bool StoreText(const char* key, const std::string& value)
{
    return configParser_SetConfigString(key, value.c_str());
}

bool StoreSwitch(const char* key, bool on)
{
    return configParser_SetConfigInt(key, on ? 1 : 0);
}

const std::string& Secret(const std::string& value)
{
    platform::addLogSecret(value);
    return value;
}

}  // namespace NS_SETTING
