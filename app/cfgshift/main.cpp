// cfgshift: the command line (see cfgshift.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "cfgshift.h"

int main(int argc, char** argv)
{
    std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "cfgshift";
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
        program = program.substr(slash + 1);
    }
    // Only the first argument counts; further ones are ignored.
    const char* mode = argc > 1 ? argv[1] : nullptr;
    if (mode != nullptr && (strcmp(mode, "--help") == 0 || strcmp(mode, "-h") == 0)) {
        fputs(cfgshift::UsageText(program).c_str(), stdout);
        return cfgshift::kExitOk;
    }
    return cfgshift::RunMode(program, mode);
}
