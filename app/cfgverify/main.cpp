// cfgverify: the command line (see cfgverify.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "cfgverify.h"

// Strips the folder from the program name for the usage text, answers --help or -h itself, and
// otherwise returns what Run gives for the first argument, null when there is none.
int main(int argc, char** argv)
{
    std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "cfgverify";
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
        program = program.substr(slash + 1);
    }
    const char* flag = argc > 1 ? argv[1] : nullptr;
    if (flag != nullptr && (strcmp(flag, "--help") == 0 || strcmp(flag, "-h") == 0)) {
        fputs(cfgverify::UsageText(program).c_str(), stdout);
        return cfgverify::kExitOk;
    }
    return cfgverify::Run(flag);
}
