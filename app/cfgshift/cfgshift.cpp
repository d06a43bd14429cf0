// The modes of cfgshift and the run's exit status.
#include "cfgshift.h"

#include <cstdio>
#include <cstring>

#include "qel/inifile.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// Turns a mode word into a sequence of migration steps and sums up their faults in one exit
// status. RunMode resets the shared state, runs the steps of the mode in a fixed order and returns
// RunStatus. Steps report trouble through NoteFault, which raises both g_status and g_faults; the
// count lets a caller find out whether a stretch of work added a fault. IsSafeDevicePath stands
// apart and judges a path by its text alone.
ExitStatus g_status = kExitOk;
int g_faults = 0;

const char* const kFactoryUserIni = "/phone/factory/user/user.ini";
const char* const kUserIni = "/config/user/user.ini";
const char* const kSystemIni = "/config/system/system.ini";

void Usage(const std::string& program)
{
    app_log(kLogModule, APP_LOG_INFO, "Usage: \n#%s [all|dev|pwd]\n", program.c_str());
    fprintf(stderr, "%s", UsageText(program).c_str());
}

}  // namespace

void NoteFault(ExitStatus status)
{
    ++g_faults;
    // The highest status wins whatever the order: a failed write (3) followed by a missing input
    // (2) still ends as 3. This relies on the numeric order of ExitStatus.
    if (status > g_status) {
        g_status = status;
    }
}

ExitStatus RunStatus()
{
    return g_status;
}

int FaultCount()
{
    return g_faults;
}

void ResetRunStatus()
{
    // Without this, a second RunMode in the same process would start with the faults of the first.
    g_status = kExitOk;
    g_faults = 0;
    ResetPasswordDocument();
}

bool IniReadable(const char* path)
{
    QEL_FileHelper::iniFile ini;
    // Load comes first, and IsMissing is asked only when it fails. A file that is not there
    // passes; one that exists but does not load is a fault.
    if (ini.Load(path) || ini.IsMissing()) {
        return true;
    }
    app_log(kLogModule, APP_LOG_WARNING, "%s: exists but cannot be read\n", path);
    NoteFault(kExitInputMissing);
    return false;
}

std::string UsageText(const std::string& program)
{
    // Modes and exit codes are written out by hand, so a change in RunMode or ExitStatus must be
    // repeated here.
    return "Usage: " + program +
           " all|dev|pwd|1|2\n"
           "  all  copy the values of the translation table and migrate the old data files\n"
           "       (unless [SyncConfig] bEnableFromOld of /config/version.ini is 0), add the\n"
           "       missing factory CA certificates, switch the password form\n"
           "  dev  as all, without the password form\n"
           "  pwd  switch the password form when the encryption lock differs from the factory's\n"
           "  1    save the LED and syslog settings to /tmp/VersionInfo.cfg before an upgrade\n"
           "  2    apply /tmp/VersionInfo.cfg after an upgrade, then delete it (kept when a\n"
           "       step failed: the next 2 applies it again, the backlight time only once)\n"
           "Device paths (/config/..., /phone/..., /tmp/...) are taken under PHONE_ROOT when\n"
           "it is set, under / otherwise.\n"
           "Exit status: 0 done, 1 usage, 2 a required input missing or unreadable,\n"
           "3 a write failed. Errors name the file and the reason on standard error.\n";
}

int RunMode(const std::string& program, const char* mode)
{
    ResetRunStatus();
    if (mode == nullptr) {
        Usage(program);
        return kExitUsage;
    }
    const std::string m = mode;
    if (m == "all" || m == "dev") {
        // The setting covers the table and the data files only; the certificates, and the password
        // form for "all", are handled either way.
        if (IsSyncFromOldEnabled()) {
            TranslateConfigByTable();
            TranslateDataFiles();
        } else {
            app_log(kLogModule, APP_LOG_INFO, "sync from old firmware is off: table and data files left alone\n");
        }
        SyncFactoryCerts();
        if (m == "all") {
            SwitchPasswordEncryption();
        }
    } else if (m == "pwd") {
        SwitchPasswordEncryption();
    } else if (m == "1") {
        // Values of a file that cannot be read would be saved as empty.
        if (!IniReadable(kFactoryUserIni) || !IniReadable(kUserIni) || !IniReadable(kSystemIni)) {
            // The fault counted by IniReadable makes RunStatus below return a failure.
            app_log(kLogModule, APP_LOG_WARNING, "nothing saved\n");
        } else if (qelGetProfileInt(kFactoryUserIni, "Sync", "SyncCfgByVersion", 0) == 1 &&
                   qelGetProfileInt(kUserIni, "Sync", "SyncCfgByVersion", 0) == 0) {
            // Reached only when the factory file holds 1 and user.ini holds 0 or lacks the key.
            SaveSettingsForUpgrade();
        } else {
            app_log(kLogModule, APP_LOG_INFO, "no version sync asked: nothing saved\n");
        }
    } else if (m == "2") {
        ApplySavedSettings();
    } else {
        Usage(program);
        // Returned directly, since no step has run and no fault was counted.
        return kExitUsage;
    }
    return RunStatus();
}

bool IsSafeDevicePath(const std::string& path, const std::vector<std::string>& under)
{
    if (path.empty() || path[0] != '/' || path.size() > 255) {
        return false;
    }
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    size_t start = 1;
    // The <= gives a trailing slash one more turn with an empty part, so "/config/" is refused, as
    // are "/" and "/a//b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    if (under.empty()) {
        return true;
    }
    for (const std::string& folder : under) {
        // Entries are compared as plain text, so a folder needs its closing slash: "/config/"
        // takes "/config/user.ini" but not "/configs/a". The path must be longer than the entry.
        if (path.compare(0, folder.size(), folder) == 0 && path.size() > folder.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace cfgshift
