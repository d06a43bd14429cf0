// Ini files and their section monitors.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <map>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <time.h>

#include "ini_text.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

using platform::ini::IniFile;
using platform::ini::IniLine;
using platform::ini::parse;
using platform::ini::trim;
using platform::ini::validName;
using platform::ini::toInt;

// State shared with the monitor thread; never destroyed, as that thread runs
// until the process ends.
// A parsed file, reused while the file on disk is the same one.
struct CachedIni {
    // These four fields identify one state of the file on disk; sameFile compares them all before
    // the parsed copy is reused.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {0, 0};
    IniFile ini;
};

// Everything here is guarded by fileMutex, the log memory and the cache included. Where the
// monitor list's mutex is needed as well, it is taken first and fileMutex second; the reverse
// order could deadlock.
struct RegistryState {
    std::mutex fileMutex;  // serialises read-modify-write of ini files
    std::set<std::string> reported;  // "<file>\n<content hash>" of damage already logged, and missing files
    std::map<std::string, CachedIni> cache;  // mapped path -> parsed file
};

RegistryState& R()
{
    static RegistryState* r = new RegistryState;
    return *r;
}

// Loads an ini file; the file lock is held. A missing file reads as empty; a
// damaged one keeps every readable line (and its damaged lines are kept when
// the file is written). Both are logged once per file state.
// File times are coarse (a write can keep the previous time stamp), so a
// parsed file is reused only when it had not changed for a second before it
// was read: any later write then shows as a new time stamp.
bool cacheable(const struct stat& st)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared, so a difference of 2 is needed to be sure that more than one
    // second has passed: 10.9 to 11.1 differs by 1 but is only 0.2 s, while 10.9 to 12.0 differs
    // by 2 and is 1.1 s. A time stamp in the future is not cacheable.
    return now.tv_sec - st.st_mtim.tv_sec >= 2;
}

// The inode catches a file replaced by another of the same size, and the nanoseconds catch
// rewrites within one second.
bool sameFile(const CachedIni& c, const struct stat& st)
{
    return c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size &&
           c.modified.tv_sec == st.st_mtim.tv_sec && c.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// False means that nothing was read and ini is empty; missing then tells an absent file from one
// that exists but cannot be read. Writers need that difference, readers simply fall back to their
// defaults.
bool load(const std::string& file, IniFile& ini, bool* missing = nullptr)
{
    struct stat st;
    // The state is taken before the text is read. If the file changes in between, the older state
    // is what gets recorded, and the next load sees a mismatch and parses again.
    const bool statted = stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (statted) {
        auto cached = R().cache.find(file);
        if (cached != R().cache.end() && sameFile(cached->second, st)) {
            ini = cached->second.ini;
            if (missing != nullptr) {
                *missing = false;
            }
            return true;
        }
    }
    // The old entry goes before the read, so a failed read cannot leave outdated content behind.
    R().cache.erase(file);
    std::string text;
    errno = 0;
    if (!platform::ini::readText(file, text)) {
        // Saved at once, because the calls that follow may change errno.
        const int error = errno;
        ini = IniFile();
        if (missing != nullptr) {
            *missing = error == ENOENT;
        }
        // "\n-" stands for "unreadable" in the log memory, where damaged content has its hash
        // instead. A successful read removes the entry, so a file that disappears again is logged
        // again.
        if (R().reported.insert(file + "\n-").second) {
            app_log(1, error == ENOENT ? APP_LOG_INFO : APP_LOG_WARNING, "ini: %s cannot be read (%s), defaults used",
                    file.c_str(), platform::ini::readError(error).c_str());
        }
        return false;
    }
    if (missing != nullptr) {
        *missing = false;
    }
    ini = parse(text);
    R().reported.erase(file + "\n-");
    // The size comparison rejects a text that grew or shrank between stat and read.
    if (statted && cacheable(st) && static_cast<off_t>(text.size()) == st.st_size) {
        CachedIni& c = R().cache[file];
        c.device = st.st_dev;
        c.inode = st.st_ino;
        c.size = st.st_size;
        c.modified = st.st_mtim;
        c.ini = ini;
    }
    if (ini.badLines > 0 || text.find('\0') != std::string::npos) {
        // With the content hash in the key, the same damage is logged once, while differently
        // damaged content gets a line of its own.
        const std::string key = file + "\n" + std::to_string(std::hash<std::string>()(text));
        if (R().reported.insert(key).second) {
            app_log(1, APP_LOG_WARNING, "ini: %s is damaged: %d line(s) unreadable (first: line %d), readable values used",
                    file.c_str(), ini.badLines, ini.firstBadLine);
        }
    }
    return true;
}

// The comparison is case-sensitive, and the first of several equal keys wins. applyValue changes
// that same first one, so a written value is the one read back.
bool lookup(const IniFile& ini, const std::string& section, const std::string& key, std::string& value)
{
    for (const auto& l : ini.lines) {
        if (l.isKey && l.section == section && l.key == key) {
            value = l.value;
            return true;
        }
    }
    return false;
}

// Builds the text by which monitors compare a section, for example "a=1\nb=2\n". Comments and
// blank lines do not count, but the order of the keys does. The present flag separates a section
// without keys from one that is absent, as both give an empty text.
std::string sectionContent(const IniFile& ini, const std::string& section, bool& present)
{
    std::string out;
    present = false;
    for (const auto& l : ini.lines) {
        if (l.section != section) {
            continue;
        }
        if (l.isSection) {
            present = true;
        } else if (l.isKey) {
            out += l.key + "=" + l.value + "\n";
        }
    }
    return out;
}

void notifyMonitors(const std::string& mappedFile);

// Refuses (with a line) a write that names no file, section or key, a
// malformed name, or a value with a line break.
bool writable(const char* file, const char* section, const char* key, const std::string& value)
{
    // The null tests come first, since the name checks and log lines below use these pointers.
    if (file == nullptr || *file == '\0' || section == nullptr || key == nullptr || *key == '\0') {
        app_log(1, APP_LOG_ERR, "ini: write with an empty file, section or key refused");
        return false;
    }
    if (!validName(section, true) || !validName(key, false)) {
        app_log(1, APP_LOG_ERR, "ini: write of [%s] %s to %s refused: malformed section or key name", section, key,
                file);
        return false;
    }
    // Each value occupies one line of the file; a break would turn the rest of it into a separate
    // line.
    if (value.find('\n') != std::string::npos || value.find('\r') != std::string::npos) {
        app_log(1, APP_LOG_ERR, "ini: value of [%s] %s holds a line break, refused", section, key);
        return false;
    }
    return true;
}

// Sets one value in a loaded file: the key's line is replaced where it
// stands, or added after the section's last line, or a new section is
// appended. False when the value was already the one stored.
bool applyValue(IniFile& ini, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string newLine = platform::ini::keyLine(key, value);
    int lastOfSection = -1;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        IniLine& l = ini.lines[i];
        // Only headers and keys move the insertion point, so blank lines and comments at the
        // section's end stay below a new key. With "[a]", "x=1", "", "[b]", a new key of a goes to
        // index 2, before the blank line.
        if (l.section == section && (l.isSection || l.isKey)) {
            lastOfSection = static_cast<int>(i);
        }
        if (l.isKey && l.section == section && l.key == key) {
            if (l.value == value) {
                return false;
            }
            // The raw text is what gets written to disk, and the value is what later comparisons
            // in the same batch see, so both must change together.
            l.raw = newLine;
            l.value = value;
            return true;
        }
    }
    IniLine l;
    l.raw = newLine;
    l.section = section;
    l.key = key;
    l.value = value;
    l.isKey = true;
    if (lastOfSection >= 0) {
        ini.lines.insert(ini.lines.begin() + lastOfSection + 1, l);
    } else {
        // Sets a new section off with one blank line, unless the file is empty or already ends in
        // a blank one.
        if (!ini.lines.empty() && !trim(ini.lines.back().raw).empty()) {
            ini.lines.push_back(IniLine());
        }
        IniLine head;
        head.raw = "[" + section + "]";
        head.section = section;
        head.isSection = true;
        ini.lines.push_back(head);
        ini.lines.push_back(l);
    }
    return true;
}

// Writes the values (already checked) into the mapped file in one
// replacement; the file lock is taken here. True when the file holds them.
bool writeValues(const std::string& mapped, const std::vector<RegistryValue>& values,
                 platform::Durability durability = platform::Durability::kSynced)
{
    {
        // The lock covers the whole read, change and write, so two writers cannot lose each
        // other's values. Its scope ends before notifyMonitors, which takes this non-recursive
        // mutex again through checkMonitors.
        std::lock_guard<std::mutex> lock(R().fileMutex);
        IniFile ini;
        bool missing = false;
        // A missing file passes this test and is created by the write.
        if (!load(mapped, ini, &missing) && !missing) {
            // Writing now would replace what the file holds.
            for (const RegistryValue& v : values) {
                app_log(1, APP_LOG_ERR, "ini: %s exists but cannot be read: [%s] %s not written", mapped.c_str(),
                        v.section.c_str(), v.key.c_str());
            }
            return false;
        }
        bool changed = false;
        for (const RegistryValue& v : values) {
            // applyValue stands on the left of ||, so it runs for every value even after an
            // earlier one has changed the file.
            changed = applyValue(ini, v.section, v.key, v.value) || changed;
        }
        // When nothing changed, the file is not rewritten and no monitor is checked.
        if (!changed) {
            return true;
        }
        std::string text;
        for (const auto& l : ini.lines) {
            // Writing the raw lines keeps comments and unreadable lines as they were.
            text += l.raw + "\n";
        }
        if (!platform::ini::writeIniFile(mapped, text, durability)) {
            return false;
        }
    }
    notifyMonitors(mapped);
    return true;
}

bool setValue(const char* file, const char* section, const char* key, const std::string& value)
{
    // The check must come before the strings are built from these pointers, as a std::string
    // cannot be made from null.
    if (!writable(file, section, key, value)) {
        return false;
    }
    return writeValues(platform::devicePath(file), {RegistryValue{section, key, value}});
}

// Returns the default when the file, section or key is absent, or an empty string when the default
// is null. A caller that must tell a stored empty value from an absent one passes found.
std::string getValue(const char* file, const char* section, const char* key, const char* def, bool* found = nullptr)
{
    if (found != nullptr) {
        *found = false;
    }
    if (file == nullptr || *file == '\0' || section == nullptr || key == nullptr || *key == '\0') {
        app_log(1, APP_LOG_WARNING, "ini: read with an empty file, section or key, default used");
        return def != nullptr ? def : "";
    }
    IniFile ini;
    {
        // load fills a private copy, so the lock can be released before the search.
        std::lock_guard<std::mutex> lock(R().fileMutex);
        load(platform::devicePath(file), ini);
    }
    std::string v;
    if (lookup(ini, section, key, v)) {
        if (found != nullptr) {
            *found = true;
        }
        return v;
    }
    return def != nullptr ? def : "";
}

// ------------------------------------------------------------ monitors

struct Monitor {
    std::string file;  // mapped
    std::string section;
    // The content and presence last seen, against which the next check compares.
    std::string content;
    bool present = false;
    QEL_THREAD_HANDLE queue = nullptr;
    // The receiver is known by its serial instead of a pointer, so a check can ask whether it
    // still exists without touching an object that may be gone.
    unsigned long serial = 0;
    std::function<bool(QEL_MsgQueueHelper::msgObject&)> fn;
};

struct Monitors {
    std::mutex mutex;
    std::vector<Monitor> list;
};

Monitors& M()
{
    static Monitors* m = new Monitors;  // never destroyed: the poll thread runs until the process ends
    return *m;
}

// Set by the first Add, so one poll thread serves all monitors.
std::atomic<bool> g_pollStarted{false};

// With null every file is checked, otherwise only monitors of the given mapped path. Monitors
// whose receiver is gone are dropped in either case.
void checkMonitors(const std::string* onlyFile)
{
    // A change is posted under the same lock that records it as seen: a
    // check that finds nothing new (the write's own, right after a poll saw
    // the change) thus returns only once the poll's notice is queued, so a
    // writer can count on the notice of its write being on its way.
    std::lock_guard<std::mutex> lock(M().mutex);
    auto& monitors = M().list;
    // Monitors of processors that are gone end with them.
    monitors.erase(std::remove_if(monitors.begin(), monitors.end(),
                                  [](const Monitor& m) { return !platform::detail::processorExists(m.serial); }),
                   monitors.end());
    for (auto& m : monitors) {
        if (onlyFile != nullptr && m.file != *onlyFile) {
            continue;
        }
        IniFile ini;
        {
            std::lock_guard<std::mutex> flock(R().fileMutex);
            load(m.file, ini);
        }
        bool present = false;
        std::string content = sectionContent(ini, m.section, present);
        // Presence is compared too, because a section that appears without keys leaves the content
        // empty as before.
        if (content != m.content || present != m.present) {
            // The new state is recorded with the notice, so one change is posted once per monitor.
            m.content = content;
            m.present = present;
            platform::detail::postProxy(m.queue, m.serial, 0, 0, 0, m.fn, 0, nullptr);
        }
    }
}

void notifyMonitors(const std::string& mappedFile)
{
    checkMonitors(&mappedFile);
}

// Finds changes that did not come through writeValues, about half a second late at most plus the
// time of the check. A change undone between two rounds goes unnoticed.
void pollLoop()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        checkMonitors(nullptr);
    }
}

}  // namespace

// A handle is just a mapped path and a section name; no file stays open behind it. The functions
// that take a handle pass the path through devicePath again, so they rely on a mapped path coming
// back unchanged.
struct qelRegistryTag {
    std::string file;
    std::string section;
};

int qelGetRegistryInt(const char* file, const char* section, const char* key, int defaultValue)
{
    bool found = false;
    std::string v = getValue(file, section, key, nullptr, &found);
    // The default serves two cases: it is returned when the key is absent, and handed to toInt
    // along with the stored text otherwise.
    return found ? toInt(v, defaultValue) : defaultValue;
}

bool qelSetRegistryString(const char* file, const char* section, const char* key, const char* text)
{
    // A null text is stored as an empty value; the key is not removed.
    return setValue(file, section, key, text != nullptr ? text : "");
}

bool qelSetRegistryInt(const char* file, const char* section, const char* key, int value)
{
    return setValue(file, section, key, std::to_string(value));
}

// Values are checked one by one and the accepted ones written in a single replacement. With one
// malformed name among three values, the other two are still written, but the result is false.
bool qelSetRegistryValues(const char* file, const std::vector<RegistryValue>& values, platform::Durability durability)
{
    std::vector<RegistryValue> accepted;
    accepted.reserve(values.size());
    bool all = true;
    for (const RegistryValue& v : values) {
        if (writable(file, v.section.c_str(), v.key.c_str(), v.value)) {
            accepted.push_back(v);
        } else {
            all = false;
        }
    }
    // An empty list gives true and a fully refused one false. A null file refuses every value, so
    // it ends here and does not reach devicePath, unless the list is empty, which ends here too.
    if (accepted.empty()) {
        return all;
    }
    // The write stands before "&& all", so it happens even when some values were refused.
    return writeValues(platform::devicePath(file), accepted, durability) && all;
}

int qelGetProfileInt(const char* file, const char* section, const char* key, int defaultValue)
{
    return qelGetRegistryInt(file, section, key, defaultValue);
}

bool qelSetProfileString(const char* file, const char* section, const char* key, const char* text)
{
    return qelSetRegistryString(file, section, key, text);
}

bool qelSetProfileInt(const char* file, const char* section, const char* key, int value)
{
    return qelSetRegistryInt(file, section, key, value);
}

namespace QEL_SubClass {

std::string qelGetRegistryString(const char* file, const char* section, const char* key, const char* defaultValue)
{
    return getValue(file, section, key, defaultValue);
}

std::string qelGetProfileString(const char* file, const char* section, const char* key, const char* defaultValue)
{
    return getValue(file, section, key, defaultValue);
}

std::string registryGetString(QEL_REGISTRY handle, const char* key, const char* defaultValue)
{
    if (handle == nullptr) {
        return defaultValue != nullptr ? defaultValue : "";
    }
    return getValue(handle->file.c_str(), handle->section.c_str(), key, defaultValue);
}

}  // namespace QEL_SubClass

// Does not look at the disk, so a handle to a missing file is valid and reads as empty. The
// section stays empty, and the caller must release the handle with profileClose.
QEL_REGISTRY profileOpen(const char* file)
{
    if (file == nullptr || *file == '\0') {
        return nullptr;
    }
    auto* h = new qelRegistryTag;
    h->file = platform::devicePath(file);
    return h;
}

void profileClose(QEL_REGISTRY handle)
{
    delete handle;
}

std::vector<std::string> profileGetSections(QEL_REGISTRY handle)
{
    std::vector<std::string> out;
    if (handle == nullptr) {
        return out;
    }
    IniFile ini;
    {
        std::lock_guard<std::mutex> lock(R().fileMutex);
        load(handle->file, ini);
    }
    for (const auto& l : ini.lines) {
        // A header that occurs twice is listed once, at its first position. The linear search
        // keeps the order of the file, which a set would lose.
        if (l.isSection && std::find(out.begin(), out.end(), l.section) == out.end()) {
            out.push_back(l.section);
        }
    }
    return out;
}

// Unlike a null section, an empty section name is accepted.
QEL_REGISTRY registryOpen(const char* file, const char* section)
{
    if (file == nullptr || *file == '\0' || section == nullptr) {
        return nullptr;
    }
    auto* h = new qelRegistryTag;
    h->file = platform::devicePath(file);
    h->section = section;
    return h;
}

void registryClose(QEL_REGISTRY handle)
{
    delete handle;
}

// Returns the number of bytes copied, without the NUL. A longer value is cut: "hello" with size 4
// gives "hel" and 3. A null destination or a size below 1 gives 0 and writes nothing.
int registryGetString(QEL_REGISTRY handle, const char* key, char* destination, int size, const char* defaultValue)
{
    if (destination == nullptr || size <= 0) {
        return 0;
    }
    std::string v = QEL_SubClass::registryGetString(handle, key, defaultValue);
    size_t n = std::min(v.size(), static_cast<size_t>(size - 1));
    memcpy(destination, v.data(), n);
    destination[n] = '\0';
    return static_cast<int>(n);
}

int registryGetInt(QEL_REGISTRY handle, const char* key, int defaultValue)
{
    if (handle == nullptr) {
        return defaultValue;
    }
    return qelGetRegistryInt(handle->file.c_str(), handle->section.c_str(), key, defaultValue);
}

bool registrySetString(QEL_REGISTRY handle, const char* key, const char* text)
{
    return handle != nullptr && qelSetRegistryString(handle->file.c_str(), handle->section.c_str(), key, text);
}

bool registrySetInt(QEL_REGISTRY handle, const char* key, int value)
{
    return handle != nullptr && qelSetRegistryInt(handle->file.c_str(), handle->section.c_str(), key, value);
}

bool registryFlush(QEL_REGISTRY handle)
{
    // The set functions write before they return, so nothing is pending here and the result only
    // says whether there is a handle.
    return handle != nullptr;
}

bool registryHasSection(const char* file, const char* section)
{
    std::vector<std::pair<std::string, std::string>> values;
    // The header decides, so a section without keys counts as present; the collected values are
    // thrown away.
    return registryGetSectionValues(file, section, values);
}

// Appends to values without clearing it, in file order and with repeated keys kept. The result
// tells whether the header was found.
bool registryGetSectionValues(const char* file, const char* section,
                              std::vector<std::pair<std::string, std::string>>& values)
{
    if (file == nullptr || section == nullptr) {
        return false;
    }
    IniFile ini;
    {
        std::lock_guard<std::mutex> lock(R().fileMutex);
        load(platform::devicePath(file), ini);
    }
    bool present = false;
    for (const auto& l : ini.lines) {
        if (l.section != section) {
            continue;
        }
        if (l.isSection) {
            present = true;
        } else if (l.isKey) {
            values.emplace_back(l.key, l.value);
        }
    }
    return present;
}

// The processor must not be null, as it is used without a test. Adding the same section twice
// gives two monitors, each with its own notice.
bool chRegistryMonitor::Add(const char* file, const char* section, chMsgProcesser* processor,
                            std::function<bool(QEL_MsgQueueHelper::msgObject&)> fn)
{
    if (file == nullptr || *file == '\0' || section == nullptr) {
        app_log(1, APP_LOG_ERR, "ini: monitor without a file or section refused");
        return false;
    }
    if (processor->GetOwnerQueue() == nullptr) {
        app_log(1, APP_LOG_ERR, "ini: monitor of [%s] in %s refused: its receiver has no thread queue", section, file);
        return false;
    }
    Monitor m;
    m.file = platform::devicePath(file);
    m.section = section;
    m.queue = processor->GetOwnerQueue();
    m.serial = processor->GetProcesserSerial();
    m.fn = std::move(fn);
    IniFile ini;
    {
        std::lock_guard<std::mutex> lock(R().fileMutex);
        load(m.file, ini);
    }
    // The current state becomes the baseline, so adding a monitor posts nothing by itself. A
    // change made between this read and the entry into the list differs from the baseline and is
    // found by the next check.
    m.content = sectionContent(ini, m.section, m.present);
    {
        std::lock_guard<std::mutex> lock(M().mutex);
        M().list.push_back(std::move(m));
    }
    bool expected = false;
    // The exchange succeeds for one caller only, even when several threads add their first monitor
    // at once.
    if (g_pollStarted.compare_exchange_strong(expected, true)) {
        std::thread(pollLoop).detach();
    }
    return true;
}

void chRegistryMonitor::StopMonitor(chMsgProcesser* processor)
{
    if (processor == nullptr) {
        return;
    }
    // Notices are posted under this same mutex, so once this returns none is posted for the
    // removed monitors. One already queued is not withdrawn here.
    std::lock_guard<std::mutex> lock(M().mutex);
    unsigned long serial = processor->GetProcesserSerial();
    auto& monitors = M().list;
    monitors.erase(std::remove_if(monitors.begin(), monitors.end(),
                                  [serial](const Monitor& m) { return m.serial == serial; }),
                   monitors.end());
}

void chRegistryMonitor::CheckNow()
{
    // Runs the full check on the calling thread without waiting for the next poll round.
    checkMonitors(nullptr);
}
