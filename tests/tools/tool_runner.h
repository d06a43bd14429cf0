// Runs a built tool (cfgshift, cfgverify) as a child process on a test's
// device root and keeps what it printed.
#pragma once

#include <string>
#include <vector>

namespace phonetest {

struct ToolRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs program with the arguments and PHONE_ROOT set to root, and waits for it.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& root);

// Copies a fixture tree of tests/data/tools/<name> under the device root.
void CopyFixtureTree(const std::string& name, const std::string& root);

}  // namespace phonetest
