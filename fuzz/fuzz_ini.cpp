// Ini files read through the platform (line files, user.ini, system.ini, the
// auto-provision sections): any bytes as the file. Every section is opened and
// read; a value written must read back as written and leave the file readable.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qel/registry.h"

namespace {
const char* kFile = "/config/user/fuzz.ini";
const char* kKeys[] = {"UserName", "Enable", "Target", "Timeout", "", "=", "key with blanks", "\"q\""};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile(kFile, data, size);
    std::vector<std::string> sections;
    QEL_REGISTRY profile = profileOpen(kFile);
    if (profile != nullptr) {
        sections = profileGetSections(profile);
        profileClose(profile);
    }
    if (sections.size() > 64) {
        sections.resize(64);
    }
    for (const std::string& section : sections) {
        QEL_REGISTRY handle = registryOpen(kFile, section.c_str());
        if (handle == nullptr) {
            continue;
        }
        char small[8];
        for (const char* key : kKeys) {
            registryGetString(handle, key, small, "d");
            FUZZ_CHECK(memchr(small, 0, sizeof(small)) != nullptr);
            registryGetInt(handle, key, -7);
            QEL_SubClass::registryGetString(handle, key, "");
        }
        registryClose(handle);
        registryHasSection(kFile, section.c_str());
    }
    // Write into the first section found (or a new one) and read it back.
    std::string section = sections.empty() ? "Fuzz" : sections.front();
    std::string value = phonefuzz::text(data, size > 24 ? 24 : size);
    if (qelSetRegistryString(kFile, section.c_str(), "FuzzProbe", value.c_str())) {
        std::string back = QEL_SubClass::qelGetRegistryString(kFile, section.c_str(), "FuzzProbe", "");
        FUZZ_CHECK(back == value);
    }
    qelGetRegistryInt(kFile, "Fuzz", "FuzzProbe", 0);
    return 0;
}
