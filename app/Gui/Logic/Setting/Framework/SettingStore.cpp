// The settings models' access to the configuration store.
#include "Setting/Framework/SettingStore.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <sys/stat.h>

#include "Setting/Framework/SettingFramework.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_SETTING {

int StoredInt(const char* key)
{
    return configParser_GetConfigInt(key);
}

std::string StoredText(const char* key)
{
    return configParser_GetConfigString(key);
}

bool StoreInt(const char* key, int value)
{
    return configParser_SetConfigInt(key, value);
}

bool StoreText(const char* key, const std::string& value)
{
    return configParser_SetConfigString(key, value.c_str());
}

bool StoreSwitch(const char* key, bool on)
{
    return configParser_SetConfigInt(key, on ? 1 : 0);
}

bool StoreSwitchAndNotify(const char* key, bool on, unsigned int notification)
{
    const int value = on ? 1 : 0;
    // A stored 7 gives 2 here, which matches neither 0 nor 1, so it is replaced and notified even
    // when the switch is set to off.
    if (StrictCheck(configParser_GetConfigInt(key)) == value) {
        return false;
    }
    // Written before the notification, so that a handler reading the key back gets the new value.
    configParser_SetConfigInt(key, value);
    QelMsgHandler_NotifyApp(false, notification, 0, value);
    return true;
}

// The result refers to the `value` argument, not to the copy in the map, so it is valid only as
// long as that argument lives.
const std::string& Secret(const std::string& holder, const std::string& value)
{
    // Never destroyed: other libraries may log during the teardown.
    static std::mutex* mutex = new std::mutex;
    // One entry per holder: the first call for a holder creates it and later calls replace its
    // value, so the map grows with the number of holders, not with the number of values seen.
    static auto* held = new std::map<std::string, platform::ScopedLogSecret>;
    // The map is shared by all callers, so both the lookup and the replacement happen under the
    // lock.
    std::lock_guard<std::mutex> lock(*mutex);
    (*held)[holder].set(value);
    return value;
}

std::string StoredSecret(const std::string& key)
{
    // The temporary text lives until the end of this statement, so the reference that Secret
    // returns is copied into the result in time.
    return Secret(key, StoredText(key.c_str()));
}

bool StoreSecret(const std::string& key, const std::string& value)
{
    // Masked before the write, so that a line logged while the store is being written cannot show
    // the new value.
    Secret(key, value);
    const bool changed = StoreText(key.c_str(), value);
    // Reads the key back for its masking alone: after a failed write the key still holds the old
    // value, which this puts back in place of the new one.
    StoredSecret(key);
    return changed;
}

namespace {
const int kLogModule = 8;
const unsigned int kConfigChanged = 0x10007;
}  // namespace

bool IsSettingLine(int lineId)
{
    return lineId >= 0 && lineId < kSettingLineCount;
}

int SettingLineByClickAction(const std::string& clickAction, const char* pattern, const char* caller)
{
    const int line = CommonAPI_ParseIdByClickAction(clickAction, pattern);
    // No line named is an ordinary outcome and stays silent; only a number outside the range is
    // logged.
    if (line == -1) {
        return -1;
    }
    if (!IsSettingLine(line)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: click action [%s] names line %d, outside 0 to %d\n", caller,
                clickAction.c_str(), line, kSettingLineCount - 1);
        return -1;
    }
    return line;
}

std::string LineKey(const char* key, int lineId)
{
    return configParser_GetAccountConfigName(key, lineId);
}

bool StoredSwitch(const char* key)
{
    // A stored 2 or -1 comes out of StrictCheck as 2 and therefore counts as off.
    return StrictCheck(configParser_GetConfigInt(key)) == 1;
}

bool StoredLineSwitch(const char* key, int lineId)
{
    return StoredSwitch(LineKey(key, lineId).c_str());
}

std::string StoredLineText(const char* key, int lineId)
{
    return configParser_GetConfigString(LineKey(key, lineId).c_str());
}

bool StoreLineSwitch(const char* key, int lineId, bool on)
{
    return StoreSwitch(LineKey(key, lineId).c_str(), on);
}

bool StoreLineText(const char* key, int lineId, const std::string& value)
{
    return StoreText(LineKey(key, lineId).c_str(), value);
}

std::string StoredIniText(const std::string& file, const char* section, const char* key)
{
    return QEL_SubClass::qelGetRegistryString(file.c_str(), section, key, "");
}

bool StoreIniText(const std::string& file, const char* section, const char* key, const std::string& value)
{
    // The old value has to be read before the write replaces it. A missing key reads as "", so
    // storing "" under it reports no change.
    const std::string before = StoredIniText(file, section, key);
    return qelSetRegistryString(file.c_str(), section, key, value.c_str()) && before != value;
}

bool IniFileReadable(const char* file)
{
    const std::string path = platform::devicePath(file);
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        // errno is tested directly after the failed fopen, before another call can overwrite it.
        if (errno == ENOENT) {
            return true;
        }
    } else {
        struct stat st;
        // Opening a directory with "r" can succeed although its content cannot be read as a file,
        // so the type is checked as well.
        const bool folder = fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
        fclose(f);
        if (!folder) {
            return true;
        }
    }
    app_log(kLogModule, APP_LOG_ERR, "%s cannot be read\n", file);
    return false;
}

QEL_REGISTRY OpenIniSection(const char* file, const char* section)
{
    // A failure here leaves two log lines: the one from IniFileReadable about the file and this
    // one, which adds the section.
    if (!IniFileReadable(file)) {
        app_log(kLogModule, APP_LOG_ERR, "open [%s] of %s failed\n", section, file);
        return nullptr;
    }
    QEL_REGISTRY handle = registryOpen(file, section);
    if (handle == nullptr) {
        app_log(kLogModule, APP_LOG_ERR, "open [%s] of %s failed\n", section, file);
    }
    return handle;
}

QEL_REGISTRY OpenUserIniLineSection(const char* format, int lineId, const char* caller)
{
    if (!IsSettingLine(lineId)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: line %d outside 0 to %d\n", caller, lineId, kSettingLineCount - 1);
        return nullptr;
    }
    char section[32];
    // The format must take exactly one int: "Line%d" with id 2 gives "Line2". Names beyond 31
    // characters are cut to fit the buffer.
    snprintf(section, sizeof(section), format, lineId);
    return OpenIniSection("/config/user/user.ini", section);
}

std::string StoredSectionText(QEL_REGISTRY section, const char* key, int size)
{
    const std::string value = QEL_SubClass::registryGetString(section, key, "");
    // With a size of 32, a value of 31 bytes passes quietly and one of 32 bytes is logged. A size
    // of 0 or less turns the check off.
    if (size > 0 && value.size() > static_cast<size_t>(size - 1)) {
        app_log(kLogModule, APP_LOG_WARNING, "ini value of %s is %zu bytes long, over the %d of its field\n", key,
                value.size(), size - 1);
    }
    return value;
}

bool StoreSectionText(QEL_REGISTRY section, const char* key, const std::string& value)
{
    const std::string before = QEL_SubClass::registryGetString(section, key, "");
    return registrySetString(section, key, value.c_str()) && before != value;
}

bool StoreSectionInt(QEL_REGISTRY section, const char* key, int value, int defaultValue)
{
    // With a default of 0, storing 0 under a missing key writes the key but returns false, as the
    // value before already counted as 0.
    const int before = registryGetInt(section, key, defaultValue);
    return registrySetInt(section, key, value) && before != value;
}

void BroadcastConfigChange(int group, int lParam)
{
    // The group travels as wParam, which is what a receiver tests to pick out its own changes, as
    // OnLanguageMessage does.
    msgBroadpostThreadMsg(kConfigChanged, static_cast<QEL_WPARAM>(group), static_cast<QEL_LPARAM>(lParam));
}

void AnnounceConfigChange(int group, int lParam)
{
    BroadcastConfigChange(group, lParam);
    QelMsgHandler_NotifyApp(false, kConfigChanged, static_cast<QEL_WPARAM>(group), static_cast<QEL_LPARAM>(lParam));
}

}  // namespace NS_SETTING
