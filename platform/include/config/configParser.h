// Configuration store: named keys with factory defaults, persisted under the
// root. Per-line keys are named through configParser_GetAccountConfigName.
#pragma once

#include <atomic>
#include <functional>
#include <string>

// Starts the store: factory defaults, then the values stored on the device.
bool configParser_Init();
// Stops the store (every value is already on disk).
void configParser_Uninit();

// Unset keys read as their factory default; keys without a default read as
// 0 / "" (logged once per key).
int configParser_GetConfigInt(const char* key);
std::string configParser_GetConfigString(const char* key);

// True when the stored value changed (callers send their change message only
// then); false when it was equal already or could not be stored.
bool configParser_SetConfigInt(const char* key, int value);
bool configParser_SetConfigString(const char* key, const char* text);

// Name of the per-line key of a line (0 to 6 SIP lines, -2 the PSTN line).
std::string configParser_GetAccountConfigName(const char* key, int lineId);

namespace platform {
// Tests: sees every write, changed or not, in order, after it was made (key,
// value as text, whether it changed); an empty function removes it.
using ConfigWriteObserver = std::function<void(const std::string& key, const std::string& value, bool changed)>;
void setConfigWriteObserver(ConfigWriteObserver observer);
// The file that holds the stored values (a device path).
const char* configStorePath();
// Tests: forget every stored value and start from the factory defaults
// (deletes the store file).
void configResetToFactory();
// True when a factory default exists for the key.
bool configHasDefault(const char* key);
namespace detail {
extern std::atomic<unsigned long> g_configChangeCount;
}  // namespace detail
// A number that moves whenever what any key reads as may have changed (a
// value set, the store loaded again or reset). Callers that keep values read
// from the store read them again only when it moved. Never 0.
inline unsigned long configChangeCount()
{
    return detail::g_configChangeCount.load(std::memory_order_acquire);
}
}  // namespace platform
