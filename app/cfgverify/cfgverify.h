// cfgverify: collects every setting whose value differs from the factory
// value (the ini files of /phone/factory/ against those of /config/) and
// writes them, under their configuration item names, to /config/ForceSync.cfg
// and /tmp/ForceSync.cfg for the provisioning server. Diagnostics go to
// standard output; faults also to standard error.
// Exit status: 0 done (also when a per-MAC local file ends the run), 2 a
// required input missing or unreadable (a walk that could not read a folder
// or ini file exports nothing: both output files stay as they were), 3 a
// write failed.
#pragma once

#include <list>
#include <string>

namespace cfgverify {

enum ExitStatus {
    kExitOk = 0,
    kExitUsage = 1,
    kExitInputMissing = 2,
    kExitWriteFailed = 3,
};

// One exported item.
struct M7Info {
    std::string name;
    std::string value;
};

// Runs the tool; the exit status. printFlag as given on the command line
// (nullptr when absent).
int Run(const char* printFlag);
std::string UsageText(const std::string& program);
// Whether the print flag switches printing on: a decimal number other than 0.
bool ReadPrintFlag(const char* text);

bool HasMacLocalConfig();
// 0 when the factory folder was walked to its end, -1 otherwise.
int CompareConfigTree(const std::string& factoryFolder, const std::string& configFolder, const std::string& mark);
// Whether the last CompareConfigTree read every folder and ini file it met;
// each one it could not read is named on standard error.
bool WalkWasWhole();
void CompareIniWithFactory(const std::string& factoryFile, const std::string& configFile, const std::string& mark);
bool IsExcludedConfigName(const std::string& name);
// Writes the list to path (/config/ForceSync.cfg when empty) and to
// /tmp/ForceSync.cfg (mode 0600); false when either write failed.
bool WriteForceSyncFile(const std::string& path = std::string());
void ClearExportList();

// The list of the run, and whether printing is on.
std::list<M7Info>& ExportList();
void SetPrinting(bool on);

}  // namespace cfgverify
