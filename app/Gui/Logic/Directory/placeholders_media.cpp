// Local directory: the default-icon map only, until the directory is built
// (see docs/placeholders.md).
#include <map>

#include "Directory/directory_api.h"
#include "platform/journal.h"

namespace {

// A function-local static is built on the first call, so the map is ready even for code that runs
// during static initialisation.
std::map<EDirectoryDefaultIconType, std::string>& directoryIcons()
{
    static std::map<EDirectoryDefaultIconType, std::string> icons;
    return icons;
}

}  // namespace

void Directory_SetDefaultIcon(EDirectoryDefaultIconType type, const std::string& path)
{
    platform::journal::record("Directory_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path +
                              ")");
    directoryIcons()[type] = path;
}

std::string Directory_GetDefaultIcon(EDirectoryDefaultIconType type)
{
    // find is used because operator[] would insert an empty entry for an index that was only asked
    // about.
    auto it = directoryIcons().find(type);
    return it != directoryIcons().end() ? it->second : std::string();
}
