// The configuration store file as the phone reads it at start: any bytes in
// /config/system/config_store.cfg. A value set afterwards must read back as
// set, also after the store was started again from the file it wrote.
#include <string>

#include "config/configParser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile(platform::configStorePath(), data, size);
    configParser_Init();
    configParser_GetConfigInt("ServerLogLevel");
    configParser_GetConfigString(configParser_GetAccountConfigName("UserName", 0).c_str());
    // A value with the characters the file format must escape.
    std::string value = phonefuzz::text(data, size > 40 ? 40 : size) + "\\\n=#";
    if (configParser_SetConfigString("FuzzProbe", value.c_str()) ||
        configParser_GetConfigString("FuzzProbe") == value) {
        configParser_Init();
        FUZZ_CHECK(configParser_GetConfigString("FuzzProbe") == value);
    }
    configParser_Uninit();
    return 0;
}
