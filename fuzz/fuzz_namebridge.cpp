// The configuration-name translator's data file: any bytes as the file, then
// look-ups of fixed keys into small and full buffers.
#include <cstring>

#include "config/nameTranslator.h"
#include "fuzz_support.h"

// Each input loads the table, makes up to 375 look-ups (5 paths, 5 sections, 5 keys, 3 buffer
// sizes) and releases the table; a file that fails to load ends the input before any look-up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/boot/bin/nameBridge.xml", data, size);
    if (load_trans("/boot/bin/nameBridge.xml") != 0) {
        return 0;
    }
    static const char* const kFiles[] = {"/config/user/user.ini", "/config/user/voip/sipAccount3.cfg",
                                         "/config/user/voip/sipAccount%d.cfg", "", "/config/system/system.ini"};
    static const char* const kNames[] = {"a", "k", "account", "Features", ""};
    for (const char* file : kFiles) {
        for (const char* section : kNames) {
            for (const char* key : kNames) {
                for (int size : {1, 8, 512}) {
                    char name[512];
                    // With no zero byte in the buffer beforehand, a terminator found below can
                    // only come from the look-up.
                    memset(name, 'x', sizeof(name));
                    int kind = 0;
                    if (get_config_name_by_path(file, section, key, name, size, &kind) == 0) {
                        // The search covers the size passed in, not all 512 bytes: at size 1,
                        // name[0] itself must be the NUL.
                        FUZZ_CHECK(memchr(name, '\0', static_cast<size_t>(size)) != nullptr);
                    }
                }
            }
        }
    }
    release_trans();
    return 0;
}
