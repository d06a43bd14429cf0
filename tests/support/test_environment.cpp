// A test program run directly, without CTest, gets the environment CTest
// gives it: the offscreen toolkit platform, the source tree, and the leak
// suppressions for itself and for the programs it starts. Variables already
// set are kept.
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
    }
};

const DefaultEnvironment g_defaultEnvironment;

}  // namespace
