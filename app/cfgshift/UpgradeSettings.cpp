// Settings carried over a firmware upgrade: mode "1" saves the LED and
// syslog settings of the old firmware to /tmp/VersionInfo.cfg, mode "2"
// applies them in the new layout (and the other fixes of the upgrade), then
// deletes the file so that a second run changes nothing. The file is kept
// until every step has succeeded: a rerun redoes them, and each gives the
// same result when done twice. The backlight time is turned into seconds
// once: the value is claimed in the file before user.ini is changed.
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "cfgshift.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// Settings travel through ini sections in two halves: SaveSettingsForUpgrade fills the hand-over
// file, and ApplySavedSettings spreads its values over user.ini, system.ini and the account files.
// The apply steps return no result; a failed write is logged and passed to NoteFault.
// ApplySavedSettings compares FaultCount before and after the steps to decide whether the
// hand-over file may go. An empty saved value counts as nothing saved, so the setting that depends
// on it is left alone.
const char* const kVersionInfo = "/tmp/VersionInfo.cfg";
const char* const kUserIni = "/config/user/user.ini";
const char* const kSystemIni = "/config/system/system.ini";
// Account files are numbered from 0, so ApplySavedPowerLed looks for sipAccount0.cfg to
// sipAccount15.cfg.
const int kAccountFiles = 16;
// Where mode "2" claims the backlight time in seconds.
const char* const kClaimSection = "Applied";
// The same key name is used in [Backlight] of user.ini and in the claim section of the hand-over
// file.
const char* const kBacklightKey = "nBacklightTime";

// An open section, closed when the object ends.
class Section {
public:
    Section(const char* file, const char* section) : m_file(file), m_handle(registryOpen(file, section)) {}
    ~Section() { registryClose(m_handle); }
    // Two copies would hold one handle and close it twice.
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;
    QEL_REGISTRY handle() const { return m_handle; }
    std::string Get(const char* key) const { return QEL_SubClass::registryGetString(m_handle, key, ""); }
    void SetInt(const char* key, int value) const { check(registrySetInt(m_handle, key, value), key); }
    void SetString(const char* key, const char* value) const { check(registrySetString(m_handle, key, value), key); }

private:
    // A failed write does not stop the caller: the remaining keys are still tried, and the raised
    // fault count makes ApplySavedSettings keep the hand-over file.
    void check(bool written, const char* key) const
    {
        if (!written) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: %s cannot be written\n", m_file, key);
            NoteFault(kExitWriteFailed);
        }
    }
    const char* m_file;
    QEL_REGISTRY m_handle;
};

// The decimal number at the start of a text (0 when there is none).
int Number(const std::string& text)
{
    // Text after the digits is ignored: "2x" gives 2 and "on" gives 0. Callers test for an empty
    // text first where 0 and nothing saved must differ.
    return static_cast<int>(strtol(text.c_str(), nullptr, 10));
}

void CopyIniValue(QEL_REGISTRY source, QEL_REGISTRY target, const char* key)
{
    if (source == nullptr || target == nullptr || key == nullptr) {
        return;
    }
    // A key absent from the source is written as an empty value, which the apply steps treat like
    // a missing one.
    const std::string value = QEL_SubClass::registryGetString(source, key, "");
    if (!registrySetString(target, key, value.c_str())) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: %s cannot be written\n", kVersionInfo, key);
        NoteFault(kExitWriteFailed);
    }
}

}  // namespace

void SaveSettingsForUpgrade()
{
    {
        Section source(kUserIni, "Features");
        Section target(kVersionInfo, "Features");
        // The first two keys feed ApplySavedBlfLed, the other three ApplySavedPowerLed; a name
        // changed here must change there too.
        for (const char* key : {"BLFLedOffIdle", "BLfNotifyType", "ClosePowerLight", "PowerLedIdle&Talk", "PowerLedMail"}) {
            CopyIniValue(source.handle(), target.handle(), key);
        }
        registryFlush(target.handle());
    }
    Section source(kSystemIni, "Syslog");
    Section target(kVersionInfo, "Syslog");
    CopyIniValue(source.handle(), target.handle(), "eLogType");
    CopyIniValue(source.handle(), target.handle(), "strServerName");
    registryFlush(target.handle());
}

void ApplySavedSettings()
{
    // This is the normal state after a completed run, so no fault is counted.
    if (!QEL_MiscHelper::pathFileExist(kVersionInfo)) {
        app_log(kLogModule, APP_LOG_INFO, "%s: missing, nothing to apply\n", kVersionInfo);
        return;
    }
    // Keys of a file that cannot be read would apply as empty or default.
    if (!IniReadable(kVersionInfo) || !IniReadable(kUserIni) || !IniReadable(kSystemIni)) {
        // IniReadable has already logged the file and counted the fault. A missing user.ini or
        // system.ini passes as readable and does not stop the steps.
        app_log(kLogModule, APP_LOG_WARNING, "nothing applied, %s kept\n", kVersionInfo);
        return;
    }
    // The count is compared, not RunStatus, because the status keeps its highest value and a new
    // fault need not change it.
    const int faults = FaultCount();
    ApplySavedBlfLed();
    ApplySavedPowerLed();
    ApplyBacklightTimeUnit();
    FixDssKeyFiles();
    ApplySavedSyslog();
    if (FaultCount() != faults) {
        app_log(kLogModule, APP_LOG_WARNING, "%s kept: the next \"2\" applies it again\n", kVersionInfo);
        return;
    }
    // Applied once: a second run changes nothing.
    if (unlink(platform::devicePath(kVersionInfo).c_str()) != 0 && errno != ENOENT) {
        // ENOENT is let through, since a file already gone is the wanted result.
        app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be deleted: %s\n", kVersionInfo, strerror(errno));
        NoteFault(kExitWriteFailed);
    }
}

void ApplySavedBlfLed()
{
    Section saved(kVersionInfo, "Features");
    const std::string offIdle = saved.Get("BLFLedOffIdle");
    const std::string notifyType = saved.Get("BLfNotifyType");
    if (offIdle.empty() || notifyType.empty()) {
        return;
    }
    Section led(kUserIni, "BLFLed");
    // Notify type 1 gives mode 1 whatever the idle value is. Otherwise the idle value is doubled:
    // 0 stays 0 and 1 becomes 2.
    led.SetInt("BLFLedMode", Number(notifyType) == 1 ? 1 : Number(offIdle) * 2);
    registryFlush(led.handle());
}

void ApplySavedPowerLed()
{
    Section saved(kVersionInfo, "Features");
    const std::string closeLight = saved.Get("ClosePowerLight");
    const std::string mail = saved.Get("PowerLedMail");
    const std::string idleTalk = saved.Get("PowerLedIdle&Talk");
    Section led(kUserIni, "PowerLed");
    bool set = false;
    // A non-zero value sets all six PowerLed keys, and the saved mail value is then not looked at.
    if (!closeLight.empty() && Number(closeLight) != 0) {
        led.SetInt("PowerLed_Common", 0);
        led.SetInt("PowerLed_Ring", 1);
        led.SetInt("PowerLed_Mail", 0);
        led.SetInt("PowerLed_Mute", 0);
        led.SetInt("PowerLed_HoldHeld", 0);
        led.SetInt("PowerLed_TalkDial", 0);
        for (int i = 0; i < kAccountFiles; ++i) {
            const std::string file = "/config/user/voip/sipAccount" + std::to_string(i) + ".cfg";
            if (QEL_MiscHelper::pathFileExist(file) &&
                !qelSetProfileInt(file.c_str(), "CallCenter", "bEnableQueueStatusLight", 0)) {
                app_log(kLogModule, APP_LOG_WARNING, "%s: bEnableQueueStatusLight cannot be written\n", file.c_str());
                NoteFault(kExitWriteFailed);
            }
        }
        set = true;
    } else if (!mail.empty()) {
        led.SetInt("PowerLed_Mail", Number(mail));
        set = true;
    }
    // This part runs after the one above, so it replaces the 0 that a closed light gave to
    // PowerLed_Common and PowerLed_TalkDial.
    if (!idleTalk.empty()) {
        int value = Number(idleTalk);
        // A 0 turns into 1 only when ClosePowerLight was saved as 0; when that key was not saved,
        // 0 stays 0.
        if (value == 0 && !closeLight.empty() && Number(closeLight) == 0) {
            value = 1;
        }
        led.SetInt("PowerLed_Common", value);
        led.SetInt("PowerLed_TalkDial", value);
        set = true;
    }
    if (set) {
        registryFlush(led.handle());
    }
}

void ApplyBacklightTimeUnit()
{
    Section backlight(kUserIni, "Backlight");
    std::string claimed = QEL_SubClass::qelGetRegistryString(kVersionInfo, kClaimSection, kBacklightKey, "");
    // A claim found here is already in seconds, from an earlier run that may have changed
    // user.ini. 5 minutes is claimed as 300, and a rerun writes 300 again instead of 18000.
    if (claimed.empty()) {
        const long minutes = registryGetInt(backlight.handle(), kBacklightKey, 1);
        const long long seconds = static_cast<long long>(minutes) * 60;
        // The product is formed in 64 bits so that it can be tested: 35791394 minutes give
        // 2147483640 and fit, one minute more does not. No fault is counted, so this case alone
        // does not keep the hand-over file.
        if (seconds > INT32_MAX || seconds < INT32_MIN) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: nBacklightTime %ld is out of range, left as it is\n", kUserIni,
                    minutes);
            return;
        }
        claimed = std::to_string(seconds);
        // Were user.ini written first and the run cut off before the claim, the next run would
        // multiply the seconds by 60 again.
        if (!qelSetRegistryString(kVersionInfo, kClaimSection, kBacklightKey, claimed.c_str())) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: the backlight time cannot be claimed, %s left as it is\n",
                    kVersionInfo, kUserIni);
            NoteFault(kExitWriteFailed);
            return;
        }
    }
    char* end = nullptr;
    errno = 0;
    const long long seconds = strtoll(claimed.c_str(), &end, 10);
    // Unlike Number, this accepts nothing but a whole number, because the value goes straight into
    // user.ini. errno is cleared beforehand since strtoll sets it only on overflow.
    if (end == claimed.c_str() || *end != '\0' || errno == ERANGE || seconds > INT32_MAX || seconds < INT32_MIN) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: [%s] %s is no number, %s left as it is\n", kVersionInfo,
                kClaimSection, kBacklightKey, kUserIni);
        NoteFault(kExitInputMissing);
        return;
    }
    backlight.SetInt(kBacklightKey, static_cast<int>(seconds));
    registryFlush(backlight.handle());
}

void ApplySavedSyslog()
{
    Section saved(kVersionInfo, "Syslog");
    const std::string logType = saved.Get("eLogType");
    const std::string server = saved.Get("strServerName");
    if (logType.empty() || server.empty()) {
        return;
    }
    Section syslog(kSystemIni, "Syslog");
    // The new numbering starts one lower: a saved 1 is written as 0, a saved 3 as 2.
    syslog.SetInt("LogType", Number(logType) - 1);
    syslog.SetString("SyslogServer", server.c_str());
    registryFlush(syslog.handle());
}

}  // namespace cfgshift
