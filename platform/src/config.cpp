// The configuration store.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/paths.h"
#include "qel/trace.h"

// Generated from platform/data/config_defaults.cfg at build time.
extern const char* const g_configFactoryDefaults;

namespace {

const int kLog = 1;
const char* const kStorePath = "/config/system/config_store.cfg";

// The one configuration state of the process. The helpers that take a Store& do not lock; their
// callers hold mutex for the whole operation, including the file access.
struct Store {
    std::mutex mutex;
    // Cleared to force a fresh read: the next ensureLoaded then parses the defaults and the file
    // again.
    bool loaded = false;
    bool running = false;
    // The store file exists but could not be read: writing now would replace
    // the values in it, so nothing is written until it can be read.
    bool unreadable = false;
    std::map<std::string, std::string> defaults;      // exact keys
    std::map<std::string, std::string> lineDefaults;  // "Key" of "Key.* = v"
    std::map<std::string, std::string> values;        // stored values
    // Keys already reported as unknown, so each is logged once until the next init or reset.
    std::set<std::string> warned;
};

// Raised by every change of what a key reads as (a value set, the store
// loaded again or reset), so callers that keep values can tell when to read
// them again.
void noteChange()
{
    platform::detail::g_configChangeCount.fetch_add(1);
}

// Never deleted, so code that runs during static destruction at exit can still use the store.
Store& S()
{
    static Store* s = new Store;
    return *s;
}

// The result points into the text passed in, which must outlive it. The second search needs no
// check, as a character to keep has already been found.
std::string_view trimView(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return std::string_view();
    }
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string trim(const std::string& s)
{
    return std::string(trimView(s));
}

// The factory defaults are read in place: one string for each key and value
// kept, none for the lines between.
void parseDefaults(Store& s)
{
    const std::string_view all(g_configFactoryDefaults);
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t nl = all.find('\n', pos);
        // Lines are cut out as views, and a last line without a newline still counts because pos
        // then moves to the end.
        const std::string_view line =
            trimView(all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? all.size() : nl + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimView(line.substr(0, eq));
        std::string_view value = trimView(line.substr(eq + 1));
        // Takes off one pair of enclosing quotes, which lets a default keep spaces at its ends.
        // Stored values are not treated this way; they use escape and unescape.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // A key "Key.*" goes under "Key", as the default for every "Key.<suffix>" without an entry
        // of its own; lookupDefault does the matching.
        if (key.size() > 2 && key.substr(key.size() - 2) == ".*") {
            s.lineDefaults[std::string(key.substr(0, key.size() - 2))] = std::string(value);
        } else {
            s.defaults[std::string(key)] = std::string(value);
        }
    }
}

// Keeps each value on one line of the file. The backslash is escaped too, otherwise a value
// holding a literal backslash and 'n' would come back as a line break.
std::string escape(const std::string& v)
{
    std::string out;
    for (char c : v) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Reverses escape and accepts nothing else: an unknown escape or a lone backslash at the end
// returns false, and loadValues counts the line as damaged.
bool unescape(const std::string& v, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        if (++i >= v.size()) {
            return false;
        }
        switch (v[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// A key the store can write and read back as the same key.
bool validKey(const char* key)
{
    if (key == nullptr || *key == '\0' || *key == '#') {
        return false;
    }
    for (const char* p = key; *p != '\0'; ++p) {
        if (*p == '=' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) {
            return false;
        }
    }
    // loadValues trims keys, so one with outer blanks would be read back as a different key.
    return trim(key) == key;
}

void loadValues(Store& s)
{
    std::string text;
    // Emptied before the read, so after a failure only the factory defaults remain.
    // loadValuesKeeping saves its copy beforehand for this reason.
    s.values.clear();
    noteChange();
    s.unreadable = false;
    // Cleared so that an error left by an earlier call is not taken for the outcome of this read.
    // A missing file (ENOENT) is normal and means that nothing is stored yet.
    errno = 0;
    if (!platform::readFile(kStorePath, text)) {
        if (errno != ENOENT) {
            s.unreadable = true;
            app_log(kLog, APP_LOG_ERR, "config: %s cannot be read (%s): factory defaults used, nothing is stored "
                    "until it can be read", kStorePath, strerror(errno));
        }
        return;
    }
    // Only the first few damaged lines are logged one by one; the total follows at the end.
    const int kDetailedLines = 5;
    int lineNo = 0;
    int damaged = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // edited on another system
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t eq = line.find('=');
        std::string value;
        std::string key = eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
        // validKey sees a C string and would stop at a NUL, so the whole line is searched for one
        // separately. The value is passed on untrimmed, since its blanks are part of it.
        if (eq == std::string::npos || !validKey(key.c_str()) || line.find('\0') != std::string::npos ||
            !unescape(line.substr(eq + 1), value)) {
            if (++damaged <= kDetailedLines) {
                app_log(kLog, APP_LOG_ERR, "config: line %d of %s is damaged, skipped", lineNo, kStorePath);
            }
            continue;
        }
        s.values[key] = value;
    }
    if (damaged > 0) {
        // Keep the damaged original beside the store for inspection.
        platform::writeFileAtomic(std::string(kStorePath) + ".damaged", text, platform::Durability::kSynced,
                                  platform::kSecretFileMode);
        app_log(kLog, APP_LOG_ERR, "config: %d damaged line(s) in %s; readable values kept, copy in %s.damaged",
                damaged, kStorePath, kStorePath);
    }
}

// Reads the store file again after it could not be read; on success the
// values set meanwhile (in memory only) go over the ones read.
void loadValuesKeeping(Store& s)
{
    std::map<std::string, std::string> pending = s.values;
    loadValues(s);
    if (s.unreadable) {
        s.values = pending;
        return;
    }
    for (const auto& kv : pending) {
        s.values[kv.first] = kv.second;
    }
}

void ensureLoaded(Store& s)
{
    if (s.loaded) {
        return;
    }
    parseDefaults(s);
    // loaded is set even if the file could not be read. Reads then work from the defaults, and
    // save tries the file again through unreadable.
    loadValues(s);
    s.loaded = true;
}

bool save(Store& s)
{
    // A store that could not be read is tried again here, so the values in the file are merged in
    // before it is replaced. If it still fails, nothing is written.
    if (s.unreadable) {
        loadValuesKeeping(s);
        if (s.unreadable) {
            return false;
        }
    }
    std::string text = "# phone configuration store: values that differ from the factory defaults\n";
    for (const auto& kv : s.values) {
        text += kv.first + "=" + escape(kv.second) + "\n";
    }
    // The store holds passwords and keys in the clear.
    return platform::writeFileAtomic(kStorePath, text, platform::Durability::kSynced, platform::kSecretFileMode);
}

// An exact key wins over a per-line default. "Key.3" without its own entry is cut at the last dot
// and looked up as "Key" in lineDefaults.
bool lookupDefault(Store& s, const std::string& key, std::string& value)
{
    auto it = s.defaults.find(key);
    if (it != s.defaults.end()) {
        value = it->second;
        return true;
    }
    size_t dot = key.rfind('.');
    if (dot != std::string::npos) {
        auto lt = s.lineDefaults.find(key.substr(0, dot));
        if (lt != s.lineDefaults.end()) {
            value = lt->second;
            return true;
        }
    }
    return false;
}

// A stored value comes before the defaults. False means the key is unknown, and value is then
// empty, so callers that ignore the result still get defined text.
bool getValue(const char* key, std::string& value)
{
    if (key == nullptr || *key == '\0') {
        app_log(kLog, APP_LOG_WARNING, "config: read of an empty key");
        value.clear();
        return false;
    }
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        value = it->second;
        return true;
    }
    if (lookupDefault(s, key, value)) {
        return true;
    }
    if (s.warned.insert(key).second) {
        app_log(kLog, APP_LOG_WARNING, "config: key \"%s\" is unknown, read as empty", key);
    }
    value.clear();
    return false;
}

// Returns true only if the value changed and was written. False covers a refused key, an equal
// value and a failed save alike.
bool setValue(const char* key, const std::string& value)
{
    if (!validKey(key)) {
        app_log(kLog, APP_LOG_ERR, "config: write of an empty or malformed key \"%s\" refused",
                key != nullptr ? key : "");
        return false;
    }
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureLoaded(s);
    std::string old;
    bool hadValue = false;
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        old = it->second;
        hadValue = true;
    } else {
        hadValue = lookupDefault(s, key, old);
        if (!hadValue && s.warned.insert(key).second) {
            app_log(kLog, APP_LOG_WARNING, "config: key \"%s\" has no factory default", key);
        }
    }
    if (hadValue && old == value) {
        return false;
    }
    // A copy of all values, put back if save fails, so that memory does not show a value the
    // caller was told is not stored.
    std::map<std::string, std::string> before = s.values;
    std::string def;
    // A value equal to its default is erased rather than stored, so the key follows the factory
    // default from then on.
    if (lookupDefault(s, key, def) && def == value) {
        s.values.erase(key);
    } else {
        s.values[key] = value;
    }
    // Raised while the mutex is held: a caller that notices the change and reads again waits until
    // the write is settled.
    noteChange();
    if (!save(s)) {
        s.values.swap(before);
        app_log(kLog, APP_LOG_ERR, "config: \"%s\" could not be stored", key);
        return false;
    }
    return true;
}

}  // namespace

bool configParser_Init()
{
    platform::journal::record("configParser_Init()");
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Makes ensureLoaded read everything anew. The defaults are cleared by hand because
    // parseDefaults only adds; loadValues empties the stored values itself.
    s.loaded = false;
    s.defaults.clear();
    s.lineDefaults.clear();
    s.warned.clear();
    ensureLoaded(s);
    s.running = true;
    app_log(kLog, APP_LOG_INFO, "config: store started, %zu stored value(s)", s.values.size());
    return true;
}

void configParser_Uninit()
{
    platform::journal::record("configParser_Uninit()");
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.running = false;
}

int configParser_GetConfigInt(const char* key)
{
    std::string v;
    getValue(key, v);
    // Decimal, or hexadecimal with "0x" (a leading 0 is not octal); text that
    // is no number reads as 0.
    const std::string t = trim(v);
    // "0x1F" reads as 31, "010" as 10 and "12ab" as 12. A bare "0x" or a signed "-0x10" is taken
    // as decimal and stops at the 'x', giving 0.
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    errno = 0;
    long long n = strtoll(t.c_str(), nullptr, hex ? 16 : 10);
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) {
        app_log(kLog, APP_LOG_WARNING, "config: \"%s\" = \"%s\" is out of range, read as 0", key, v.c_str());
        return 0;
    }
    return static_cast<int>(n);
}

std::string configParser_GetConfigString(const char* key)
{
    std::string v;
    getValue(key, v);
    return v;
}

namespace {

std::mutex g_writeObserverMutex;
platform::ConfigWriteObserver g_writeObserver;

bool observedWrite(const char* key, const std::string& value)
{
    const bool changed = setValue(key, value);
    // The observer is copied under its lock and called with no lock held, so it may read or write
    // the configuration or replace itself without a deadlock. It also hears of writes that changed
    // nothing, with changed false; a write of its own calls it again.
    platform::ConfigWriteObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_writeObserverMutex);
        observer = g_writeObserver;
    }
    if (observer) {
        observer(key != nullptr ? key : "", value, changed);
    }
    return changed;
}

}  // namespace

bool configParser_SetConfigInt(const char* key, int value)
{
    return observedWrite(key, std::to_string(value));
}

bool configParser_SetConfigString(const char* key, const char* text)
{
    return observedWrite(key, text != nullptr ? text : "");
}

namespace platform {
void setConfigWriteObserver(ConfigWriteObserver observer)
{
    std::lock_guard<std::mutex> lock(g_writeObserverMutex);
    g_writeObserver = std::move(observer);
}
}  // namespace platform

std::string configParser_GetAccountConfigName(const char* key, int lineId)
{
    if (key == nullptr || *key == '\0') {
        return std::string();
    }
    if (lineId != -2 && (lineId < 0 || lineId > 15)) {
        app_log(kLog, APP_LOG_WARNING, "config: per-line key \"%s\" for line %d", key, lineId);
    }
    return std::string(key) + "." + (lineId == -2 ? std::string("pstn") : std::to_string(lineId));
}

namespace platform {

const char* configStorePath()
{
    return kStorePath;
}

void configResetToFactory()
{
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The file has to go before ensureLoaded runs, which would otherwise read the old values
    // straight back in.
    unlink(platform::devicePath(kStorePath).c_str());
    s.values.clear();
    s.loaded = false;
    s.defaults.clear();
    s.lineDefaults.clear();
    s.warned.clear();
    ensureLoaded(s);
}

namespace detail {
// Starts at 1, so a caller whose remembered count is still 0 sees a difference on its first check.
std::atomic<unsigned long> g_configChangeCount{1};
}  // namespace detail

// Looks at the factory defaults alone, per-line ones included; a key that merely has a stored
// value gives false.
bool configHasDefault(const char* key)
{
    if (key == nullptr) {
        return false;
    }
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureLoaded(s);
    std::string v;
    return lookupDefault(s, key, v);
}

}  // namespace platform
