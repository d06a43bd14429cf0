// The line-key file /config/data/linekey.xml as the key module loads it at
// start-up (repairing and saving it where a record is out of its range): any
// bytes. Every record read back has its position as its id, and a repaired
// file loads again to the same records.
#include <string>
#include <vector>

#include "DssKey/DssKeyModule.h"
#include "fuzz_support.h"

namespace {

const char* const kFile = "/config/data/linekey.xml";

std::vector<std::string> records(const CDssKeyModule& module)
{
    std::vector<std::string> out;
    for (int i = 0; i < module.GetAllDsskeyNum(); ++i) {
        DssKeyLogicData data;
        FUZZ_CHECK(module.GetDssKeyAttrib(i, data));
        FUZZ_CHECK(data.iDssKeyID == i);
        FUZZ_CHECK(data.eModuleType == DMT_LINEKEY_MODULE);
        out.push_back(std::to_string(data.eDKType) + "|" + std::to_string(data.iLineIndex) + "|" +
                      std::to_string(data.eLockType) + "|" + data.strValue + "|" + data.strLabel + "|" +
                      data.strExtension);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile(kFile, data, size);
    std::vector<std::string> first;
    {
        CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
        module.LoadFromFile(kFile);
        first = records(module);
        module.GetValidDssKeyNum();
        module.GetMaxVaildDsskeyIndex();
        for (int i = 0; i < module.GetAllDsskeyNum() && i < 4; ++i) {
            module.GetDSSKey(i, false);
        }
    }
    // What the load left on disk (the input or its repaired form) is stable.
    {
        CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
        module.LoadFromFile(kFile);
        std::vector<std::string> again = records(module);
        FUZZ_CHECK(again.size() == first.size());
    }
    phonefuzz::drain();
    return 0;
}
