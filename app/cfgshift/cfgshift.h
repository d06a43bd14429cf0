// cfgshift: brings the stored configuration up to the layout of the running
// firmware. One mode argument chooses the work:
//   all  the table-driven ini copy and the data-file migrations (when
//        [SyncConfig] bEnableFromOld of /config/version.ini is not 0), the
//        missing factory CA certificates, the password form
//   dev  as "all" without the password form
//   pwd  the password form only
//   1    saves LED and syslog settings to /tmp/VersionInfo.cfg before an
//        upgrade (when the factory asks for it and the user's files have not)
//   2    applies /tmp/VersionInfo.cfg after an upgrade, then deletes it
//        (kept when a step failed; a rerun redoes the steps, the backlight
//        time with the value claimed the first time)
// Exit status: 0 done (also nothing to do), 1 usage, 2 a required input
// missing or unreadable, 3 a write failed.
#pragma once

#include <string>
#include <vector>

namespace cfgshift {

enum ExitStatus {
    kExitOk = 0,
    kExitUsage = 1,
    kExitInputMissing = 2,
    kExitWriteFailed = 3,
};

const int kLogModule = 60;

// The run's exit status: each fault raises it (a write failure over a
// missing input); steps go on after a fault.
void NoteFault(ExitStatus status);
ExitStatus RunStatus();
// How many faults were noted in the run so far.
int FaultCount();
void ResetRunStatus();

// False (logged, a missing input noted) when an ini file exists but cannot be
// read, also one over 16 MiB: its keys would read as their defaults.
bool IniReadable(const char* path);

// Runs one mode; the exit status. program is the name shown in the usage line.
int RunMode(const std::string& program, const char* mode);
// The usage text (--help on standard output, a wrong mode on standard error).
std::string UsageText(const std::string& program);

// ---- table copy (TranslateTable.cpp)
bool IsSyncFromOldEnabled();
bool TranslateConfigByTable();

// ---- data files (DataMigration.cpp and the translators)
void TranslateDataFiles();

// ---- certificates (FactoryCerts.cpp)
// Every entry name of a folder but "." and "..", in byte order; a folder
// that cannot be opened gives an empty list.
void ListDirectory(const std::string& folder, std::vector<std::string>& names);
void SyncFactoryCerts();

// ---- password form (PasswordSwitch.cpp)
enum { kEncrypt = 0, kDecrypt = 1 };
bool SwitchPasswordEncryption();
bool ConvertAllPasswordItems(int direction);
bool ConvertPasswordItem(int direction, const char* path, const char* section, const char* key,
                         const char* defaultValue);
// Forgets the document ConvertPasswordItem keeps between calls.
void ResetPasswordDocument();

// ---- upgrade settings (UpgradeSettings.cpp, DssKeyFix.cpp)
void SaveSettingsForUpgrade();
void ApplySavedSettings();
void ApplySavedBlfLed();
void ApplySavedPowerLed();
void ApplyBacklightTimeUnit();
void FixDssKeyFiles();
void ApplySavedSyslog();

// A device path read from a file that may be used: absolute, at most 255
// characters, no "." or ".." part, no control characters; under one of the
// folders given when any is ("/config/").
bool IsSafeDevicePath(const std::string& path, const std::vector<std::string>& under = {});

}  // namespace cfgshift
