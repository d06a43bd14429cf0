// Door-phone directory stand-in: entries kept in memory, set by tests.
#include "platform/doorphone.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_mutex;
std::map<std::string, DoorPhoneEntry> g_entries;
std::string g_lastPicture;
}  // namespace

// Also remembers the picture for application_GetDoorPhonePhoto; a miss leaves the earlier one in
// place. The pointer leads into the map: adding other numbers does not move the entry, setEntry
// for the same number overwrites it, and clear() ends its life.
const DoorPhoneEntry* application_FindDoorPhoneByNumber(const std::string& number)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_entries.find(number);
    if (it == g_entries.end()) {
        return nullptr;
    }
    g_lastPicture = it->second.strPicture;
    return &it->second;
}

std::string application_GetDoorPhonePhoto()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastPicture;
}

namespace platform {
namespace doorphone {
void setEntry(const std::string& number, const DoorPhoneEntry& entry)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_entries[number] = entry;
}

void clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_entries.clear();
    g_lastPicture.clear();
}
}  // namespace doorphone
}  // namespace platform
