// Tests only: the directory's process-wide models as a fresh process has
// them. Product code never calls this.
#pragma once

#include <string>

namespace directory_testing {

// Destroys the server directory model as process exit does (downloads on
// their way are let go, their results never delivered); the next
// GetInstance() builds it from the configuration again.
void ResetBroadSoftModel();
// Downloads of the server directory model still on their way (0 without a
// model).
int BroadSoftPendingJobs();
// The remote phonebook's caller name of number as the walk of its whole tree
// finds it (the answer its number index must give); empty without a model.
std::string RemoteNameByNumberWalk(const std::string& number);

}  // namespace directory_testing
