// The voice-quality options file rtp.xml: any bytes, loaded by the options
// manager; a loaded list is never empty and stays sorted by priority.
#include <list>

#include "Setting/VoiceQuality/RTPConfigManager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/data/rtp.xml", data, size);
    RTPConfigManager* manager = RTPConfigManager::GetInstance();
    const bool loaded = manager->LoadRTPConfig();
    std::list<RTPConfigureItem>* options = nullptr;
    FUZZ_CHECK(manager->GetRTPOptionList(&options) == loaded);
    if (loaded) {
        const RTPConfigureItem* before = nullptr;
        for (const RTPConfigureItem& item : *options) {
            FUZZ_CHECK(before == nullptr || !RTPConfigureItem::Compare(item, *before));
            before = &item;
        }
    }
    return 0;
}
