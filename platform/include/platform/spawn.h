// Running a program of the device without a shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs argv[0] (a path) with the arguments argv[1..], each handed over as
// it is (no shell reads them), waits for it and returns its exit status; -1
// when it could not be started or did not exit normally. The program gets
// the process's environment.
int runProgram(const std::vector<std::string>& argv);

}  // namespace platform
