// The data-file migrations in their order; a migration whose new file is
// newer than its old one has been done before and is skipped, so that a
// second run never overwrites what the user changed since.
#include "DataMigration.h"

#include <sys/stat.h>

#include "cfgshift.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace cfgshift {

const char* const kOldContactFile = "/config/data/contactData.xml";
const char* const kContactListFile = "/config/data/contact_list.xml";
const char* const kContactGroupFile = "/config/data/contact_group_list.xml";
const char* const kOldDialPlanFile = "/config/data/dialplan.xml";
const char* const kDialPlanFile = "/config/data/DialPlan.xml";
const char* const kOldDialNowFile = "/config/data/dialnow.xml";
const char* const kDialNowFile = "/config/data/DialNow.xml";
const char* const kOldDssKeyFile = "/config/data/dsskey.xml";
const char* const kMemKeyFile = "/config/data/memkey.xml";
const char* const kDoorPhoneFile = "/config/data/doorphonedata.xml";
const char* const kOldRemoteBookFile = "/config/data/remotebook.xml";
const char* const kRemoteBookFile = "/config/data/remote_phonebook_list.xml";

bool IsMigratedAlready(const char* oldPath, const char* newPath)
{
    struct stat oldStat;
    struct stat newStat;
    if (stat(platform::devicePath(oldPath).c_str(), &oldStat) != 0 ||
        stat(platform::devicePath(newPath).c_str(), &newStat) != 0) {
        return false;
    }
    if (newStat.st_mtim.tv_sec != oldStat.st_mtim.tv_sec) {
        return newStat.st_mtim.tv_sec > oldStat.st_mtim.tv_sec;
    }
    return newStat.st_mtim.tv_nsec > oldStat.st_mtim.tv_nsec;
}

namespace {

bool skipDone(const char* oldPath, const char* newPath)
{
    if (!IsMigratedAlready(oldPath, newPath)) {
        return false;
    }
    app_log(kLogModule, APP_LOG_INFO, "%s is newer than %s: migrated before, skipped\n", newPath, oldPath);
    return true;
}

}  // namespace

void TranslateDataFiles()
{
    if (!skipDone(kOldContactFile, kContactListFile)) {
        ContactV4XToV50(kOldContactFile, kContactListFile, kContactGroupFile);
    }
    if (!skipDone(kOldDialPlanFile, kDialPlanFile)) {
        DialPlanV4XToV50(kOldDialPlanFile, kDialPlanFile);
    }
    if (!skipDone(kOldDialNowFile, kDialNowFile)) {
        DialNowV4XToV50(kOldDialNowFile, kDialNowFile);
    }
    if (!skipDone(kOldDssKeyFile, kMemKeyFile)) {
        DSSKeyV4XToV50(kOldDssKeyFile, kMemKeyFile);
    }
    // Rewritten in place: an already migrated file is recognised by its form.
    DoorPhoneV4XToV50(kDoorPhoneFile, kDoorPhoneFile);
    if (!skipDone(kOldRemoteBookFile, kRemoteBookFile)) {
        RemoteBookV4XToV50(kOldRemoteBookFile, kRemoteBookFile);
    }
}

}  // namespace cfgshift
