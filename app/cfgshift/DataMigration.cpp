// The data-file migrations in their order. Each is recorded in
// /config/version.ini [DataMigration] under its name: "started" before its
// first new file is written, "done" once its last one is saved. A migration
// that is done is never run again, so that what the user changed since is
// never overwritten; one that was started and not done (a run killed or
// failed between its files) is run again. A migration without a record runs
// unless a new file of it already holds entries (the user's, or written by
// a tool that kept no record); a new file without entries (the empty files
// the phone makes on its first start) does not stop it.
#include "DataMigration.h"

#include <vector>

#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/registry.h"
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

namespace {

const char* const kRecordFile = "/config/version.ini";
const char* const kRecordSection = "DataMigration";
const char* const kStarted = "started";
const char* const kDone = "done";

bool AnyChild(const TiXmlElement* root)
{
    return root->FirstChildElement() != nullptr;
}

// A memory key that is not empty.
bool AnyKey(const TiXmlElement* root)
{
    for (const TiXmlElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        const std::string type = TinyXml_GetStringAttr(item, "type", "");
        if (!type.empty() && type != "0" && type != "N/A") {
            return true;
        }
    }
    return false;
}

// A phonebook slot with a name or an address.
bool AnyBook(const TiXmlElement* root)
{
    for (const TiXmlElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        if (!TinyXml_GetStringAttr(item, "name", "").empty() || !TinyXml_GetStringAttr(item, "url", "").empty()) {
            return true;
        }
    }
    return false;
}

bool RunContacts()
{
    return ContactV4XToV50(kOldContactFile, kContactListFile, kContactGroupFile);
}

bool RunDialPlan()
{
    return DialPlanV4XToV50(kOldDialPlanFile, kDialPlanFile);
}

bool RunDialNow()
{
    return DialNowV4XToV50(kOldDialNowFile, kDialNowFile);
}

bool RunDssKeys()
{
    return DSSKeyV4XToV50(kOldDssKeyFile, kMemKeyFile);
}

bool RunDoorPhones()
{
    return DoorPhoneV4XToV50(kDoorPhoneFile, kDoorPhoneFile);
}

bool RunRemoteBook()
{
    return RemoteBookV4XToV50(kOldRemoteBookFile, kRemoteBookFile);
}

struct Migration {
    const char* name;  // its key in the record; nullptr: none kept
    const char* oldPath;
    std::vector<const char*> newPaths;
    // The new file whose entries are the user's data, and what counts as one.
    const char* entriesPath;
    bool (*holdsEntries)(const TiXmlElement* root);
    bool (*run)();
};

const Migration kMigrations[] = {
    {"Contacts", kOldContactFile, {kContactListFile, kContactGroupFile}, kContactListFile, AnyChild, RunContacts},
    {"DialPlan", kOldDialPlanFile, {kDialPlanFile}, kDialPlanFile, AnyChild, RunDialPlan},
    {"DialNow", kOldDialNowFile, {kDialNowFile}, kDialNowFile, AnyChild, RunDialNow},
    {"MemoryKeys", kOldDssKeyFile, {kMemKeyFile}, kMemKeyFile, AnyKey, RunDssKeys},
    // Rewritten in place: a file already in the new form is recognised by it.
    {nullptr, kDoorPhoneFile, {kDoorPhoneFile}, nullptr, nullptr, RunDoorPhones},
    {"RemotePhonebook", kOldRemoteBookFile, {kRemoteBookFile}, kRemoteBookFile, AnyBook, RunRemoteBook},
};

// The migration whose files are being written, and whether its start is on
// record (SaveXmlFile asks before each file it writes).
const Migration* g_running = nullptr;
bool g_startRecorded = false;

bool Record(const Migration& m, const char* state)
{
    if (qelSetRegistryString(kRecordFile, kRecordSection, m.name, state)) {
        return true;
    }
    app_log(kLogModule, APP_LOG_WARNING, "%s: [%s] %s = %s cannot be written\n", kRecordFile, kRecordSection, m.name,
            state);
    NoteFault(kExitWriteFailed);
    return false;
}

enum Entries { kNoEntries, kHasEntries, kUnknown };

Entries NewFileEntries(const Migration& m)
{
    TiXmlDocument doc;
    std::string error;
    const XmlLoad loaded = LoadXmlFile(m.entriesPath, doc, error);
    if (loaded == kXmlMissing) {
        return kNoEntries;
    }
    if (loaded != kXmlLoaded) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: %s; it may hold entries, so %s is not migrated\n", m.entriesPath,
                error.c_str(), m.oldPath);
        NoteFault(kExitInputMissing);
        return kUnknown;
    }
    const TiXmlElement* root = doc.RootElement();
    return root != nullptr && m.holdsEntries(root) ? kHasEntries : kNoEntries;
}

void RunMigration(const Migration& m)
{
    // Temporary files of a run killed while it wrote them.
    for (const char* path : m.newPaths) {
        platform::removeStaleTempFiles(path);
    }
    if (m.name == nullptr) {
        m.run();
        return;
    }
    const std::string state = QEL_SubClass::qelGetRegistryString(kRecordFile, kRecordSection, m.name, "");
    if (state == kDone) {
        app_log(kLogModule, APP_LOG_INFO, "%s: migrated before, skipped\n", m.oldPath);
        return;
    }
    if (!QEL_MiscHelper::pathFileExist(m.oldPath)) {
        return;
    }
    if (state != kStarted) {
        const Entries entries = NewFileEntries(m);
        if (entries == kUnknown) {
            return;
        }
        if (entries == kHasEntries) {
            app_log(kLogModule, APP_LOG_INFO, "%s holds entries this tool did not write: kept, %s not migrated\n",
                    m.entriesPath, m.oldPath);
            return;
        }
    } else {
        app_log(kLogModule, APP_LOG_INFO, "%s: the migration did not finish before, done again\n", m.oldPath);
    }
    g_running = &m;
    g_startRecorded = state == kStarted;
    const bool saved = m.run();
    g_running = nullptr;
    if (saved) {
        Record(m, kDone);
    }
}

}  // namespace

bool MayWriteMigratedFile()
{
    if (g_running == nullptr || g_startRecorded) {
        return true;
    }
    g_startRecorded = Record(*g_running, kStarted);
    return g_startRecorded;
}

void TranslateDataFiles()
{
    for (const Migration& m : kMigrations) {
        RunMigration(m);
    }
}

}  // namespace cfgshift
