// The walk of the factory tree against the configuration tree, key by key.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "cfgverify.h"
#include "common/commonapi.h"
#include "config/nameTranslator.h"
#include "qel/inifile.h"
#include "qel/misc.h"

namespace cfgverify {

namespace {

const size_t kMaxPath = 255;
const int kNameSize = 512;
// The top folder has depth 0 and a folder is entered only while depth is below 32, which bounds
// the recursion.
const int kMaxDepth = 32;
bool g_printing = false;
bool g_whole = true;

// A part of the walk that could not be read: named on standard error, and
// the walk is not whole.
void NoteUnread(const std::string& path, const char* reason)
{
    fprintf(stderr, "cfgverify: %s: %s\n", path.c_str(), reason);
    g_whole = false;
}

std::string FactoryPath(const std::string& folder, const std::string& name)
{
    return QEL_FileHelper::chPathNameA(folder, name);
}

// The separator is added only where the folder lacks one: "/config/" and "system" give
// "/config/system", and that folder with "system.ini" gives "/config/system/system.ini".
std::string ConfigPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        return folder + name;
    }
    return folder + "/" + name;
}

// The text from the last dot decides, case included: "a.cfg" passes, "a.cfg.bak" and "a.CFG" do
// not.
bool IsIniName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string ext = name.substr(dot);
    return ext == ".cfg" || ext == ".ini";
}

// Only the low byte counts: 0x101 is hidden like 1, while 0x100 is not.
bool IsHiddenKind(int kind)
{
    const int low = kind & 0xff;
    return low == 1 || low == 2;
}

// The factory side drives the walk, so a file found only in the configuration tree is never looked
// at. The result covers this folder alone.
int Walk(const std::string& factory, const std::string& config, const std::string& mark, int depth)
{
    std::vector<CommonAPI_DirEntry> entries;
    if (!CommonAPI_ListDirectoryEntries(&entries, factory)) {
        NoteUnread(factory, "cannot be opened");
        return -1;
    }
    for (const CommonAPI_DirEntry& entry : entries) {
        const std::string factoryPath = FactoryPath(factory, entry.name);
        const std::string configPath = ConfigPath(config, entry.name);
        if (factoryPath.size() > kMaxPath || configPath.size() > kMaxPath) {
            printf("path over %zu characters skipped: %.255s\n", kMaxPath, factoryPath.c_str());
            continue;
        }
        switch (entry.kind) {
        case CommonAPI_DirEntry::kUnknown:
            printf("error %s\n", factoryPath.c_str());
            NoteUnread(factoryPath, "cannot be examined");
            // Gives up the rest of this folder; the level above goes on with its next entry.
            return -1;
        case CommonAPI_DirEntry::kFolder:
            if (QEL_MiscHelper::pathFileExist(factoryPath) && QEL_MiscHelper::pathFileExist(configPath) &&
                depth < kMaxDepth) {
                // The result is dropped so that one bad subfolder does not stop its siblings; the
                // failure survives in g_whole.
                Walk(factoryPath, configPath, mark, depth + 1);
            } else {
                printf("pathFile not Exist skip:%s %s\n", factoryPath.c_str(), configPath.c_str());
            }
            break;
        case CommonAPI_DirEntry::kFile:
            if (!QEL_MiscHelper::pathFileExist(configPath)) {
                printf("[%s] not Exist!\n", configPath.c_str());
            } else if (IsIniName(entry.name)) {
                CompareIniWithFactory(factoryPath, configPath, mark);
            }
            break;
        default:
            printf("Not regular file [%s]. Skiped.\n", factoryPath.c_str());
            break;
        }
    }
    return 0;
}

}  // namespace

void SetPrinting(bool on)
{
    g_printing = on;
}

// The name must be 22 characters with "local.cfg" (9) after the first dash, which leaves exactly
// 12 letters or digits before it, as in "0123456789ab-local.cfg". A folder that cannot be listed
// counts as having no such file.
bool HasMacLocalConfig()
{
    std::vector<CommonAPI_DirEntry> entries;
    if (!CommonAPI_ListDirectoryEntries(&entries, "/config/")) {
        return false;
    }
    for (const CommonAPI_DirEntry& entry : entries) {
        const std::string& name = entry.name;
        const size_t dash = name.find('-');
        if (name.size() != 22 || dash == std::string::npos || dash == 0 || name.substr(dash + 1) != "local.cfg") {
            continue;
        }
        bool alnum = true;
        for (size_t i = 0; i < dash; ++i) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold for bytes above 127.
            alnum = alnum && isalnum(static_cast<unsigned char>(name[i])) != 0;
        }
        if (alnum) {
            printf("find local mac cfg\n");
            return true;
        }
    }
    return false;
}

int CompareConfigTree(const std::string& factoryFolder, const std::string& configFolder, const std::string& mark)
{
    // Reset here so that a failure in an earlier walk does not mark this one.
    g_whole = true;
    return Walk(factoryFolder, configFolder, mark, 0);
}

bool WalkWasWhole()
{
    return g_whole;
}

void CompareIniWithFactory(const std::string& factoryFile, const std::string& configFile, const std::string& mark)
{
    QEL_FileHelper::iniFile factory;
    QEL_FileHelper::iniFile config;
    const bool factoryRead = factory.Load(factoryFile);
    // The configuration file is not loaded once the factory file has failed, so factoryRead alone
    // tells below which of the two to name.
    if (!factoryRead || !config.Load(configFile)) {
        printf("[%s] or [%s] cannot be read, skipped\n", factoryFile.c_str(), configFile.c_str());
        const QEL_FileHelper::iniFile& failed = factoryRead ? config : factory;
        NoteUnread(factoryRead ? configFile : factoryFile, failed.IsMissing() ? "missing" : "cannot be read");
        return;
    }
    char name[kNameSize];
    // Only keys present in both files are compared: a key missing from the configuration file, or
    // unknown to the factory file, is passed over.
    for (const QEL_FileHelper::iniSection& section : config.GetSections()) {
        const QEL_FileHelper::iniSection* factorySection = factory.FindSection(section.GetName());
        if (factorySection == nullptr) {
            continue;
        }
        for (const QEL_FileHelper::iniKey& key : section.GetKeys()) {
            const QEL_FileHelper::iniKey* factoryKey = factorySection->FindKey(key.GetName());
            if (factoryKey == nullptr) {
                continue;
            }
            const std::string factoryValue = factoryKey->GetValue("");
            // A factory value that begins with the mark exempts its key: with "?" a factory value
            // "?x" is skipped whatever is configured. The test for an empty mark is needed because
            // every value begins with an empty string.
            if (!mark.empty() && factoryValue.compare(0, mark.size(), mark) == 0) {
                continue;
            }
            int kind = 0;
            // Keys without an item name and those of a hidden kind drop out before the print
            // below, so their values reach neither the output nor the list.
            if (get_config_name_by_path(configFile.c_str(), section.GetName().c_str(), key.GetName().c_str(), name,
                                        kNameSize, &kind) != 0 ||
                IsHiddenKind(kind)) {
                continue;
            }
            const std::string value = key.GetValue("");
            if (g_printing) {
                printf("%s = %s\n", name, value.c_str());
            }
            if (value != factoryValue && !IsExcludedConfigName(name)) {
                // An empty value is exported as the word %NULL%, so the line never ends at the
                // equals sign.
                ExportList().push_back(M7Info{name, value.empty() ? "%NULL%" : value});
            }
        }
    }
}

bool IsExcludedConfigName(const std::string& name)
{
    static const char* const kPrefixes[] = {"forward.always", "forward.busy", "forward.no_answer", "features.dnd"};
    static const char* const kNames[] = {"auto_provision.custom.sync", "auto_provision.custom.protect",
                                         "auto_provision.server.url", "firmware.url"};
    static const char* const kAccountKeys[] = {"always_fwd.enable", "always_fwd.target",   "busy_fwd.enable",
                                               "busy_fwd.target",   "timeout_fwd.enable",  "timeout_fwd.target",
                                               "timeout_fwd.timeout", "dnd.enable"};
    for (const char* prefix : kPrefixes) {
        // Compares only the leading characters, so "forward.busy" also covers
        // "forward.busy.target".
        if (name.compare(0, std::string(prefix).size(), prefix) == 0) {
            return true;
        }
    }
    for (const char* excluded : kNames) {
        if (name == excluded) {
            return true;
        }
    }
    static const std::string kAccount = "account.";
    if (name.compare(0, kAccount.size(), kAccount) != 0) {
        return false;
    }
    // Skips whatever stands between "account." and the next dot: "account.1.dnd.enable" leaves
    // "dnd.enable", which is then looked up. "account.1" has no second dot and is not excluded.
    const size_t dot = name.find('.', kAccount.size());
    if (dot == std::string::npos) {
        return false;
    }
    const std::string rest = name.substr(dot + 1);
    for (const char* key : kAccountKeys) {
        if (rest == key) {
            return true;
        }
    }
    return false;
}

}  // namespace cfgverify
