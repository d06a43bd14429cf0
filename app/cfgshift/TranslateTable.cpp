// The table-driven ini copy: each record of /phone/resource/cfgshift.xml
// copies one key of an ini file to another, in document order.
#include <map>
#include <string>

#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/inifile.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

const char* const kVersionFile = "/config/version.ini";
const char* const kTableFile = "/phone/resource/cfgshift.xml";
// Names longer than this are no section or key of the phone's files.
const size_t kMaxName = 511;

// The ini files the table names, each read once and written once at the end
// (a table of thousands of records over large files would otherwise replace
// a file for every record). A record reads what an earlier one wrote.
class TableFiles {
public:
    // False when the file exists but cannot be read (its value is unknown); a
    // missing file or key reads as the empty text.
    bool Read(const std::string& path, const std::string& section, const std::string& key, std::string& value)
    {
        const Entry& e = get(path);
        if (!e.readable) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: exists but cannot be read, [%s] %s not copied\n", path.c_str(),
                    section.c_str(), key.c_str());
            NoteFault(kExitInputMissing);
            return false;
        }
        value = e.doc.GetTextValue(section, key, "");
        return true;
    }

    // False when the value cannot be written: a malformed name or value, or a
    // file that exists but cannot be read (writing would replace it).
    bool Write(const std::string& path, const std::string& section, const std::string& key, const std::string& value)
    {
        Entry& e = get(path);
        if (!e.readable) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: exists but cannot be read, [%s] %s not written\n", path.c_str(),
                    section.c_str(), key.c_str());
            NoteFault(kExitInputMissing);
            return false;
        }
        bool changed = false;
        if (!e.doc.SetTextValue(section, key, value, &changed)) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: [%s] %s refused (malformed name or a line break in the value)\n",
                    path.c_str(), section.c_str(), key.c_str());
            return false;
        }
        e.dirty = e.dirty || changed;
        return true;
    }

    bool Flush()
    {
        bool ok = true;
        for (auto& entry : m_files) {
            if (entry.second.dirty && !entry.second.doc.Save(entry.first)) {
                app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written, its copied values are lost\n",
                        entry.first.c_str());
                NoteFault(kExitWriteFailed);
                ok = false;
            }
        }
        m_files.clear();
        return ok;
    }

private:
    struct Entry {
        QEL_FileHelper::iniDocument doc;
        bool readable = true;
        bool dirty = false;
    };

    Entry& get(const std::string& path)
    {
        auto it = m_files.find(path);
        if (it != m_files.end()) {
            return it->second;
        }
        Entry& e = m_files[path];
        if (!e.doc.Load(path) && !e.doc.IsMissing()) {
            e.readable = false;
        }
        return e;
    }

    std::map<std::string, Entry> m_files;
};

// Paths already judged (a table names the same few files thousands of times).
bool safePath(const std::string& path, bool target)
{
    static const std::vector<std::string> kTargets = {"/config/"};
    static std::map<std::string, bool> judged[2];
    auto it = judged[target].find(path);
    if (it == judged[target].end()) {
        it = judged[target].emplace(path, IsSafeDevicePath(path, target ? kTargets : std::vector<std::string>())).first;
    }
    return it->second;
}

bool usableNames(const std::string& path, const std::string& section, const std::string& key, bool target)
{
    if (!safePath(path, target)) {
        app_log(kLogModule, APP_LOG_WARNING, "translate table: path [%.255s] refused (%s)\n", path.c_str(),
                target ? "targets must be files under /config/" : "not a plain absolute path");
        return false;
    }
    if (section.size() > kMaxName || key.size() > kMaxName) {
        app_log(kLogModule, APP_LOG_WARNING, "translate table: a section or key of %s is over %zu characters\n",
                path.c_str(), kMaxName);
        return false;
    }
    return true;
}

// The value a record copies; false when its source cannot be used or read
// (the record then fails and writes nothing). A record without srcFile,
// srcSec or srcKey copies the empty text, as does one whose source file or
// key is missing.
bool ReadTranslateSource(TableFiles& files, const TiXmlElement* record, std::string& value)
{
    value.clear();
    const char* file = record->Attribute("srcFile");
    const char* section = record->Attribute("srcSec");
    const char* key = record->Attribute("srcKey");
    if (file == nullptr || section == nullptr || key == nullptr) {
        return true;
    }
    return usableNames(file, section, key, false) && files.Read(file, section, key, value);
}

bool WriteTranslateTarget(TableFiles& files, const TiXmlElement* record, const std::string& value)
{
    const char* file = record->Attribute("dstFile");
    const char* section = record->Attribute("dstSec");
    const char* key = record->Attribute("dstKey");
    if (file == nullptr || section == nullptr || key == nullptr || !usableNames(file, section, key, true)) {
        return false;
    }
    return files.Write(file, section, key, value);
}

}  // namespace

bool IsSyncFromOldEnabled()
{
    return qelGetRegistryInt(kVersionFile, "SyncConfig", "bEnableFromOld", 1) != 0;
}

bool TranslateConfigByTable()
{
    if (!QEL_MiscHelper::pathFileExist(kTableFile)) {
        app_log(kLogModule, APP_LOG_WARNING, "The file [%s] not exist !\n", kTableFile);
        NoteFault(kExitInputMissing);
        return false;
    }
    TiXmlDocument doc;
    std::string error;
    const XmlLoad loaded = LoadXmlFile(kTableFile, doc, error);
    const TiXmlElement* root = loaded == kXmlLoaded ? doc.RootElement() : nullptr;
    if (root == nullptr || root->FirstChildElement() == nullptr) {
        if (loaded != kXmlLoaded) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be read: %s\n", kTableFile, error.c_str());
            NoteFault(kExitInputMissing);
        }
        app_log(kLogModule, APP_LOG_WARNING, "No config translate record!\n");
        return false;
    }
    TableFiles files;
    int number = 0;
    for (const TiXmlElement* record = root->FirstChildElement(); record != nullptr;
         record = record->NextSiblingElement()) {
        ++number;
        std::string value;
        if (!ReadTranslateSource(files, record, value) || !WriteTranslateTarget(files, record, value)) {
            app_log(kLogModule, APP_LOG_WARNING, "Sync config fail!\n");
            app_log(kLogModule, APP_LOG_WARNING, "%s: record %d not copied\n", kTableFile, number);
        }
    }
    return files.Flush();
}

}  // namespace cfgshift
