// The run of cfgverify, its list of changed settings and the files written
// from it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cfgverify.h"
#include "config/nameTranslator.h"
#include "qel/inifile.h"
#include "qel/misc.h"

namespace cfgverify {

namespace {

// Checks that the inputs exist, loads the name translator, has the trees compared and writes the
// collected list out. The comparison fills g_list through ExportList(), and WriteForceSyncFile
// turns it into text. Run keeps the order: clear the list, load the names, walk, write only if the
// walk was whole, then clear and release.
const char* const kSystemIni = "/config/system/system.ini";
const char* const kUserIni = "/config/user/user.ini";
const char* const kNameBridge = "/boot/bin/nameBridge.xml";
const char* const kForceSync = "/config/ForceSync.cfg";
const char* const kTmpForceSync = "/tmp/ForceSync.cfg";
const char* const kVersionLine = "#!version:1.0.0.1";

std::list<M7Info> g_list;

}  // namespace

std::list<M7Info>& ExportList()
{
    return g_list;
}

void ClearExportList()
{
    g_list.clear();
}

// strtol reads leading digits and gives 0 when there are none: "1" and "2x" switch printing on,
// "0", "yes" and a missing argument leave it off.
bool ReadPrintFlag(const char* text)
{
    return text != nullptr && strtol(text, nullptr, 10) != 0;
}

std::string UsageText(const std::string& program)
{
    return "Usage: " + program +
           " [PRINTFLAG]\n"
           "  Writes every setting of /config/ whose value differs from /phone/factory/ as\n"
           "  name=value lines to /config/ForceSync.cfg and /tmp/ForceSync.cfg.\n"
           "  PRINTFLAG: a decimal number other than 0 also prints every named setting.\n"
           "Device paths (/config/..., /phone/..., /tmp/..., /boot/...) are taken under\n"
           "PHONE_ROOT when it is set, under / otherwise.\n"
           "Exit status: 0 done, 2 a required input missing or unreadable (the walk is then\n"
           "not exported: both ForceSync.cfg files stay as they were), 3 a write failed.\n";
}

// Both copies are attempted even if the first fails, so one bad target does not cost the other. An
// empty list still writes the version line.
bool WriteForceSyncFile(const std::string& path)
{
    std::string text = std::string(kVersionLine) + "\n";
    for (const M7Info& item : g_list) {
        text += item.name + "=" + item.value + "\n";
    }
    const std::string target = path.empty() ? kForceSync : path;
    bool ok = true;
    if (!QEL_FileHelper::qelWriteBinFile(target, text.data(), text.size())) {
        fprintf(stderr, "cfgverify: %s: cannot be written\n", target.c_str());
        ok = false;
    }
    // Only the owner reads the copy in the shared /tmp.
    if (!QEL_FileHelper::qelWriteBinFile(kTmpForceSync, text.data(), text.size(), 0600)) {
        fprintf(stderr, "cfgverify: %s: cannot be written\n", kTmpForceSync);
        ok = false;
    }
    return ok;
}

int Run(const char* printFlag)
{
    ClearExportList();
    const bool system = QEL_MiscHelper::pathFileExist(kSystemIni);
    const bool user = QEL_MiscHelper::pathFileExist(kUserIni);
    if (!system || !user) {
        printf("no settings to check: %s %d, %s %d\n", kSystemIni, system ? 1 : 0, kUserIni, user ? 1 : 0);
        // Names one file only, the system file first when both are missing.
        fprintf(stderr, "cfgverify: %s: missing\n", !system ? kSystemIni : kUserIni);
        return kExitInputMissing;
    }
    // Checked before the translator is loaded, so this return has nothing to release and leaves
    // the output files alone.
    if (HasMacLocalConfig()) {
        printf("found mac-lcoal.cfg\n");
        return kExitOk;
    }
    if (load_trans(kNameBridge) != 0) {
        printf("failed to load config_translator[%s].\n", kNameBridge);
        fprintf(stderr, "cfgverify: %s: cannot be loaded\n", kNameBridge);
        return kExitInputMissing;
    }
    const bool printing = ReadPrintFlag(printFlag);
    SetPrinting(printing);
    if (printing) {
        printf("%s\n", kVersionLine);
    }
    // The result is ignored because it speaks for the top folder only; WalkWasWhole below also
    // covers nested folders and single files.
    CompareConfigTree("/phone/factory/", "/config/", "?");
    printf("ExportConfig:%s\n", kForceSync);
    // Standard output may be buffered while standard error is not; flushing keeps the walk's
    // messages ahead of the fault lines that follow.
    fflush(stdout);
    // A shorter list would read as settings set back to their factory values.
    const bool whole = WalkWasWhole();
    // The write is not even tried after an incomplete walk.
    const bool written = whole && WriteForceSyncFile(kForceSync);
    if (!whole) {
        fprintf(stderr, "cfgverify: the walk is incomplete: %s and %s left as they were\n", kForceSync, kTmpForceSync);
    }
    ClearExportList();
    release_trans();
    // An incomplete walk is tested first, since written is false then too and would otherwise be
    // reported as a failed write.
    return !whole ? kExitInputMissing : written ? kExitOk : kExitWriteFailed;
}

}  // namespace cfgverify
