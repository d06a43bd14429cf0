// Miscellaneous file helpers of the platform base library.
#pragma once

#include <string>

namespace QEL_MiscHelper {

// True when something exists at the path (a device path, mapped under the root).
bool pathFileExist(const std::string& path);

}  // namespace QEL_MiscHelper
