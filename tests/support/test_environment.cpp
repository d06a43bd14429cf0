// A test program run directly, without CTest, gets the environment CTest
// gives it: the offscreen toolkit platform, the source tree, and the leak
// suppressions for itself and for the programs it starts, and the paths of
// the programs it starts. Variables already set are kept.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "lsan_suppressions.h"

// Read by the leak checker when it starts, before any constructor runs.
extern "C" const char* __lsan_default_suppressions()
{
    return PHONE_LSAN_SUPPRESSIONS;
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace {

struct DefaultEnvironment {
    DefaultEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("PHONE_SOURCE_DIR", PHONE_SOURCE_TREE, 0);
        const std::string lsan = std::string("suppressions=") + PHONE_SOURCE_TREE + "/tests/lsan.supp:print_suppressions=0";
        setenv("LSAN_OPTIONS", lsan.c_str(), 0);
        // The programs tests start, as CTest names them: built beside this one.
        const std::string folder = ownFolder();
        for (const char* const* p = kPrograms; *p != nullptr; p += 2) {
            const std::string path = folder + p[1];
            if (!folder.empty() && access(path.c_str(), X_OK) == 0) {
                setenv(p[0], path.c_str(), 0);
            }
        }
    }

    static std::string ownFolder()
    {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (n <= 0) {
            return std::string();
        }
        const std::string path(self, static_cast<size_t>(n));
        return path.substr(0, path.rfind('/') + 1);
    }

    // Variable, program.
    static constexpr const char* kPrograms[] = {"PHONEGUI", "phonegui", "PHONECTL", "phonectl",
                                                "RELIABILITY_SAVER", "reliability_saver", nullptr};
};

const DefaultEnvironment g_defaultEnvironment;

}  // namespace
