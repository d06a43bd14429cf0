// Factory CA certificates missing from the phone's store are copied in; a
// certificate already in the store is never replaced.
#include <string>
#include <vector>

#include "cfgshift.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// The factory folder is listed, and each regular file whose name is not yet in the store is read
// whole and written there atomically. Names alone are compared, so a store file with the same name
// but other content stays as it is. Both folder paths must end in a slash, because entry names are
// appended directly.
const char* const kFactoryCerts = "/phone/factory/certs/phoneca/";
const char* const kCertStore = "/config/certs/phoneca/";

}  // namespace

// Replaces what names held before. It takes entries of every kind, whereas SyncFactoryCerts copies
// regular files only.
void ListDirectory(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    std::vector<CommonAPI_DirEntry> entries;
    CommonAPI_ListDirectoryEntries(&entries, folder);
    for (const CommonAPI_DirEntry& entry : entries) {
        names.push_back(entry.name);
    }
}

void SyncFactoryCerts()
{
    std::vector<CommonAPI_DirEntry> entries;
    // A factory folder that cannot be opened is logged but not noted as a fault.
    if (!CommonAPI_ListDirectoryEntries(&entries, kFactoryCerts)) {
        app_log(kLogModule, APP_LOG_INFO, "%s: cannot be opened, no certificate to add\n", kFactoryCerts);
        return;
    }
    for (const CommonAPI_DirEntry& entry : entries) {
        const std::string source = kFactoryCerts + entry.name;
        const std::string target = kCertStore + entry.name;
        if (QEL_MiscHelper::pathFileExist(target)) {
            continue;
        }
        if (entry.kind != CommonAPI_DirEntry::kFile) {
            // Links and folders are not certificates of the factory set.
            app_log(kLogModule, APP_LOG_INFO, "%s: not a regular file, not copied\n", source.c_str());
            continue;
        }
        app_log(kLogModule, APP_LOG_INFO, "Sync cert %s\n", (source + " -> " + target).c_str());
        std::string content;
        if (!platform::readFile(source, content)) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be read, not copied\n", source.c_str());
            NoteFault(kExitInputMissing);
            // One failed certificate does not stop the rest; the fault is noted and the loop goes
            // on.
            continue;
        }
        if (!platform::writeFileAtomic(target, content)) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written\n", target.c_str());
            NoteFault(kExitWriteFailed);
        }
    }
}

}  // namespace cfgshift
