// The auto-provision code sections /config/system/autop_code.cfg: any bytes;
// the codes loaded are then matched against digits from the input.
#include <cstring>
#include <string>

#include "CommonUnits/Access/AutoPCodeParser.h"
#include "fuzz_support.h"

// Writes the input as the code file before Init, so that the parser can load these very bytes,
// then offers it growing prefixes of the dial characters found in the same input. After a match
// result of 1, a record that is not null must hold a NUL inside both its user and server_address
// arrays.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/system/autop_code.cfg", data, size);
    CAutoPCodePaser* parser = GetParserInstance();
    parser->Init();
    std::string digits;
    for (size_t i = 0; i < size && digits.size() < 32; ++i) {
        if ((data[i] >= '0' && data[i] <= '9') || data[i] == '*' || data[i] == '#') {
            digits += static_cast<char>(data[i]);
        }
    }
    // Prefixes grow as if keys arrived one by one: input "a*1b2" leaves "*12", tried as "*", "*1"
    // and "*12".
    for (size_t n = 1; n <= digits.size(); ++n) {
        parser->MatchAutoProvisionPrefix(digits.substr(0, n));
        if (parser->MatchAutoPCodePrefix(digits.substr(0, n)) == 1) {
            if (autop_info* info = parser->GetMatchedAutopData()) {
                FUZZ_CHECK(memchr(info->user, 0, sizeof(info->user)) != nullptr);
                FUZZ_CHECK(memchr(info->server_address, 0, sizeof(info->server_address)) != nullptr);
            }
        }
    }
    parser->Release();
    return 0;
}
