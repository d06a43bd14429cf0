// Local directory: contact ring and remote and server names by number for the talk logic,
// until the contact model is built (see docs/placeholders.md). Main thread
// only.
#include <map>
#include <string>

#include "Directory/directory_api.h"

namespace {
// Four separate stores keyed by the exact number string, filled only by the directory_placeholder
// functions below.
std::map<std::string, std::string> g_rings;
std::map<std::string, std::string> g_remote;
std::map<std::string, std::string> g_bst;
// Only the presence of a key counts, since the lookup uses count and never reads the bool.
std::map<std::string, bool> g_black;

// Returns "" both for an unknown number and for one stored with an empty name; the map is const,
// so a lookup cannot add entries.
std::string Lookup(const std::map<std::string, std::string>& names, const std::string& number)
{
    auto it = names.find(number);
    return it != names.end() ? it->second : std::string();
}
}  // namespace

std::string Directory_GetRemoteContactNameByNumber(const std::string& number)
{
    return Lookup(g_remote, number);
}

bool Directory_IsBlackContact(const char* number)
{
    return number != nullptr && g_black.count(number) != 0;
}

std::string Directory_GetBstContactNameByNumber(const std::string& number)
{
    return Lookup(g_bst, number);
}

// Here the second argument is the value returned when the number is null or has no stored ring; a
// null fallback becomes "".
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
void AddRemoteContact(const std::string& number, const std::string& name)
{
    g_remote[number] = name;
}

void AddBstContact(const std::string& number, const std::string& name)
{
    g_bst[number] = name;
}

void AddBlackContact(const std::string& number)
{
    g_black[number] = true;
}

// Clears the four maps of this file only; the names and images behind ClearContacts are a separate
// store.
void ClearTalkContacts()
{
    g_black.clear();
    g_rings.clear();
    g_remote.clear();
    g_bst.clear();
}

void SetContactRing(const std::string& number, const std::string& ring)
{
    // An empty ring removes the entry instead of storing "". A stored "" would be found by
    // Directory_GetContactRingByNumber and hide the caller's fallback.
    if (ring.empty()) {
        g_rings.erase(number);
    } else {
        g_rings[number] = ring;
    }
}
}  // namespace directory_placeholder
