// The backlight event table of the device: any bytes as the table file, read
// through the file and as the document's exact bytes. Every row kept is a
// valid event, and every kind has an event.
#include <vector>

#include "Backlight/BackLightEventParse.h"
#include "fuzz_support.h"
#include "qel/paths.h"

namespace {

void check(const BackLightEventParse& table)
{
    for (const BackLightEvent& e : table.Events()) {
        FUZZ_CHECK(e.eType >= BACK_LIGHT_RESET && e.eType <= BACK_LIGHT_FORWARDED_CALL);
        FUZZ_CHECK(BackLightEventParse::CheckParseResult(e));
    }
    for (int type = BACK_LIGHT_NONE; type <= BACK_LIGHT_FORWARDED_CALL + 1; ++type) {
        const BackLightEvent e = table.GetEventDataByType(static_cast<BACK_LIGHT_TYPE>(type));
        FUZZ_CHECK(e.eType == type || e.eType == BACK_LIGHT_NONE);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::writeFileAtomic(BackLightEventParse::kEventFile, bytes, platform::Durability::kUnsynced);
    BackLightEventParse table;
    check(table);
    // An exact copy: the sanitizers see any read past the document.
    std::vector<char> exact(data, data + size);
    table.LoadEventText(exact.data(), exact.size());
    check(table);
    return 0;
}
