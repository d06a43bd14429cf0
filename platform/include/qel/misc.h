// Miscellaneous file helpers of the platform base library.
#pragma once

#include <string>

namespace QEL_MiscHelper {

// True when something exists at the path (a device path, mapped under the root).
bool pathFileExist(const std::string& path);

}  // namespace QEL_MiscHelper

namespace QEL_SubClass {

// Copies the plain file src over dest (device paths, mapped under the root),
// through a temporary file renamed into place; false (dest as it was) when
// src is no plain file or a step fails.
bool qelCopyFile(const std::string& dest, const std::string& src);

}  // namespace QEL_SubClass

namespace QEL_FileHelper {

// A folder and a file name joined as a path, with exactly one '/' between
// them (the name alone when the folder is empty).
inline std::string chPathNameA(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    std::string path = folder;
    if (path.back() != '/') {
        path += '/';
    }
    size_t start = 0;
    while (start < name.size() && name[start] == '/') {
        ++start;
    }
    return path + name.substr(start);
}

}  // namespace QEL_FileHelper
