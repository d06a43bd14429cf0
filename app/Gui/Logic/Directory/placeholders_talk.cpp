// Local directory: contact picture and ring by number for the talk logic,
// until the contact model is built (see docs/placeholders.md). Main thread
// only.
#include <map>
#include <string>
#include <sys/stat.h>

#include "CommonUnits/commonunits_media.h"
#include "Directory/directory_api.h"
#include "qel/paths.h"

namespace {
std::map<std::string, std::string> g_images;
std::map<std::string, std::string> g_rings;
}  // namespace

std::string Directory_GetContactImageByNumber(const char* number, const char* name)
{
    (void)name;
    if (number != nullptr) {
        auto it = g_images.find(number);
        struct stat st;
        if (it != g_images.end() && stat(platform::devicePath(it->second).c_str(), &st) == 0) {
            return it->second;
        }
    }
    return CommonUnits_GetDefaultContactImage();
}

std::string Directory_GetContactRingByNumber(const char* number, const char* fallback)
{
    if (number != nullptr) {
        auto it = g_rings.find(number);
        if (it != g_rings.end()) {
            return it->second;
        }
    }
    return fallback != nullptr ? fallback : "";
}

namespace directory_placeholder {
void SetContactImage(const std::string& number, const std::string& path)
{
    if (path.empty()) {
        g_images.erase(number);
    } else {
        g_images[number] = path;
    }
}

void SetContactRing(const std::string& number, const std::string& ring)
{
    if (ring.empty()) {
        g_rings.erase(number);
    } else {
        g_rings[number] = ring;
    }
}
}  // namespace directory_placeholder
