// The table-driven ini copy: each record of /phone/resource/cfgshift.xml
// copies one key of an ini file to another, in document order.
#include "TranslateTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "cfgshift.h"
#include "qel/inifile.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace cfgshift {

const char* const kTableFieldNames[TableRecord::kFieldCount] = {"srcFile", "srcSec", "srcKey",
                                                               "dstFile", "dstSec", "dstKey"};

namespace {

// The scan of a plain table. It takes only what TinyXML reads one way
// without doubt, and declines everything else, which TinyXML then parses:
//   text     = [BOM] blank* [declaration] misc* root misc*
//   misc     = blank | "<!--" ... "-->"
//   root     = "<" name attrs blank* ("/>" | ">" (misc | record)* "</" name blank* ">")
//   record   = "<" name attrs blank* ("/>" | ">" blank* "</" name blank* ">")
//   attrs    = (blank+ name blank* "=" blank* quoted)*, no name twice
//   quoted   = '"' characters but '"', '&', '<' and control characters '"', or the same in "'"
//   declaration = "<?xml" (blank+ letters blank* "=" blank* quoted of letters, digits and ".-_")* blank* "?>"
// Blanks are space, tab, CR and LF; names are ASCII letters, digits and
// "_-.:", starting with a letter or "_".
// Classes of characters for the scan.
enum CharClass : unsigned char {
    kBlank = 1,
    kNameStart = 2,
    kNameChar = 4,
    kLetter = 8,
    kDeclarationChar = 16,  // may stand in a quoted value of the declaration
    kEndsDoubleQuoted = 32,  // ends a value in '"': the quote, or what may not stand in it
    kEndsSingleQuoted = 64,
};

struct CharClasses {
    unsigned char of[256];
};

constexpr CharClasses MakeCharClasses()
{
    CharClasses t{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        const bool valueChar = c >= 0x20 && c != '&' && c != '<';
        unsigned char k = 0;
        k |= (c == ' ' || c == '\t' || c == '\n' || c == '\r') ? kBlank : 0;
        k |= (letter || c == '_') ? kNameStart : 0;
        k |= (letter || digit || c == '_' || c == '-' || c == '.' || c == ':') ? kNameChar : 0;
        k |= letter ? kLetter : 0;
        k |= (letter || digit || c == '.' || c == '-' || c == '_') ? kDeclarationChar : 0;
        k |= (!valueChar || c == '"') ? kEndsDoubleQuoted : 0;
        k |= (!valueChar || c == '\'') ? kEndsSingleQuoted : 0;
        t.of[c] = k;
    }
    return t;
}

constexpr CharClasses kCharClasses = MakeCharClasses();

inline bool Is(char c, unsigned char kind)
{
    return (kCharClasses.of[static_cast<unsigned char>(c)] & kind) != 0;
}

// The loops run up to a character outside their class; the text's closing
// NUL is in none, so none runs past the end.
class TableScan {
public:
    TableScan(const std::string& text, std::vector<TableRecord>& records)
        : m_p(text.c_str()), m_end(text.c_str() + text.size()), m_records(records)
    {
    }

    bool Run()
    {
        m_records.clear();
        if (Ahead("\xEF\xBB\xBF")) {
            m_p += 3;
        }
        Blanks();
        if (Ahead("<?") && !Declaration()) {
            return false;
        }
        if (!Misc() || !Element(true)) {
            return false;
        }
        return Misc() && m_p == m_end;
    }

private:
    template <size_t N>
    bool Ahead(const char (&s)[N]) const
    {
        return static_cast<size_t>(m_end - m_p) >= N - 1 && memcmp(m_p, s, N - 1) == 0;
    }

    bool Ahead(char c) const { return m_p < m_end && *m_p == c; }

    // True when it passed at least one blank.
    bool Blanks()
    {
        const char* p = m_p;
        while (Is(*p, kBlank)) {
            ++p;
        }
        const bool passed = p != m_p;
        m_p = p;
        return passed;
    }

    bool Name(std::string_view& name)
    {
        const char* p = m_p;
        if (!Is(*p, kNameStart)) {
            return false;
        }
        ++p;
        while (Is(*p, kNameChar)) {
            ++p;
        }
        name = std::string_view(m_p, static_cast<size_t>(p - m_p));
        m_p = p;
        return true;
    }

    // name blank* "=" blank* and the quoted value: a declaration's holds
    // kDeclarationChar characters alone.
    bool Attribute(std::string_view& name, std::string_view& value, bool declaration)
    {
        if (!Name(name)) {
            return false;
        }
        Blanks();
        if (*m_p != '=') {
            return false;
        }
        ++m_p;
        Blanks();
        const char quote = *m_p;
        if (quote != '"' && quote != '\'') {
            return false;
        }
        const char* const from = m_p + 1;
        const char* p = from;
        if (declaration) {
            while (Is(*p, kDeclarationChar)) {
                ++p;
            }
        } else {
            const unsigned char ends = quote == '"' ? kEndsDoubleQuoted : kEndsSingleQuoted;
            while (!Is(*p, ends)) {
                ++p;
            }
        }
        if (p == m_end || *p != quote) {
            return false;
        }
        value = std::string_view(from, static_cast<size_t>(p - from));
        m_p = p + 1;
        return true;
    }

    bool Declaration()
    {
        if (!Ahead("<?xml")) {
            return false;
        }
        m_p += 5;
        for (;;) {
            const bool blank = Blanks();
            if (Ahead("?>")) {
                m_p += 2;
                return true;
            }
            std::string_view name;
            std::string_view value;
            if (!blank || !Attribute(name, value, true)) {
                return false;
            }
            for (const char c : name) {
                if (!Is(c, kLetter)) {
                    return false;
                }
            }
        }
    }

    bool Comment()
    {
        m_p += 4;  // "<!--"
        for (const char* c = m_p; m_end - c >= 3; ++c) {
            if (c[0] == '-' && c[1] == '-' && c[2] == '>') {
                m_p = c + 3;
                return true;
            }
        }
        return false;
    }

    bool Misc()
    {
        for (;;) {
            Blanks();
            if (!Ahead("<!--")) {
                return true;
            }
            if (!Comment()) {
                return false;
            }
        }
    }

    // The field an attribute name stands for; kFieldCount for another name.
    static int FieldOf(std::string_view name)
    {
        static constexpr std::string_view kNames[TableRecord::kFieldCount] = {"srcFile", "srcSec", "srcKey",
                                                                              "dstFile", "dstSec", "dstKey"};
        if ((name.size() == 6 || name.size() == 7) && (name[0] == 's' || name[0] == 'd')) {
            for (int f = 0; f < TableRecord::kFieldCount; ++f) {
                if (name.size() == kNames[f].size() && memcmp(name.data(), kNames[f].data(), name.size()) == 0) {
                    return f;
                }
            }
        }
        return TableRecord::kFieldCount;
    }

    // At "<"; the root holds records and comments, a record nothing but
    // blanks.
    bool Element(bool root)
    {
        if (!Ahead('<')) {
            return false;
        }
        ++m_p;
        std::string_view name;
        if (!Name(name)) {
            return false;
        }
        TableRecord record;
        // Names of other attributes, to find one named twice (an error to
        // TinyXML).
        std::string_view others[kMaxOthers];
        size_t otherCount = 0;
        for (;;) {
            const bool blank = Blanks();
            if (Ahead("/>")) {
                m_p += 2;
                break;
            }
            if (Ahead('>')) {
                ++m_p;
                if (!Content(root) || !EndTag(name)) {
                    return false;
                }
                break;
            }
            std::string_view attribute;
            std::string_view value;
            if (!blank || !Attribute(attribute, value, false)) {
                return false;
            }
            const int f = FieldOf(attribute);
            if (f < TableRecord::kFieldCount) {
                if (record.present[f]) {
                    return false;
                }
                record.value[f] = value;
                record.present[f] = true;
                continue;
            }
            if (otherCount == kMaxOthers) {
                return false;
            }
            for (size_t i = 0; i < otherCount; ++i) {
                if (others[i] == attribute) {
                    return false;
                }
            }
            others[otherCount++] = attribute;
        }
        if (!root) {
            m_records.push_back(record);
        }
        return true;
    }

    bool Content(bool root)
    {
        for (;;) {
            Blanks();
            if (Ahead("</")) {
                return true;
            }
            if (!root) {
                return false;
            }
            if (Ahead("<!--")) {
                if (!Comment()) {
                    return false;
                }
                continue;
            }
            if (m_p[0] != '<' || !Is(m_p[1], kNameStart) || !Element(false)) {
                return false;
            }
        }
    }

    bool EndTag(std::string_view name)
    {
        m_p += 2;  // "</"
        std::string_view end;
        if (!Name(end) || end != name) {
            return false;
        }
        Blanks();
        if (!Ahead('>')) {
            return false;
        }
        ++m_p;
        return true;
    }

    static const size_t kMaxOthers = 32;
    const char* m_p;
    const char* const m_end;
    std::vector<TableRecord>& m_records;
};

}  // namespace

bool ScanPlainTable(const std::string& text, std::vector<TableRecord>& records)
{
    return TableScan(text, records).Run();
}

XmlLoad TranslateTable::Load(const std::string& path, std::string& error)
{
    std::string content;
    const XmlLoad read = ReadXmlFile(path, content, error);
    if (read != kXmlLoaded) {
        m_records.clear();
        m_scanned = false;
        return read;
    }
    return Parse(std::move(content), error);
}

XmlLoad TranslateTable::Parse(std::string content, std::string& error, bool scan)
{
    m_records.clear();
    m_scanned = false;
    m_doc.Clear();
    m_converted.clear();
    m_content = std::move(content);
    const std::string* text = nullptr;
    if (scan && CheckXmlText(m_content, m_converted, text, error) == kXmlLoaded && ScanPlainTable(*text, m_records)) {
        m_scanned = true;
        return kXmlLoaded;
    }
    m_records.clear();
    const XmlLoad loaded = ParseXmlText(m_content, m_doc, error);
    const TiXmlElement* root = loaded == kXmlLoaded ? m_doc.RootElement() : nullptr;
    for (const TiXmlElement* e = root != nullptr ? root->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement()) {
        TableRecord record;
        for (int f = 0; f < TableRecord::kFieldCount; ++f) {
            const char* value = e->Attribute(kTableFieldNames[f]);
            record.present[f] = value != nullptr;
            record.value[f] = value != nullptr ? std::string_view(value) : std::string_view();
        }
        m_records.push_back(record);
    }
    return loaded;
}

namespace {

const char* const kVersionFile = "/config/version.ini";
const char* const kTableFile = "/phone/resource/cfgshift.xml";
// Names longer than this are no section or key of the phone's files.
const size_t kMaxName = 511;

// A text of the table for a "%.*s" of a log line.
int logLength(std::string_view text, size_t most = std::string_view::npos)
{
    return static_cast<int>(std::min(text.size(), std::min(most, static_cast<size_t>(INT_MAX))));
}

// The ini files the table names, each read once and written once at the end
// (a table of thousands of records over large files would otherwise replace
// a file for every record). A record reads what an earlier one wrote.
class TableFiles {
public:
    // False when the file exists but cannot be read (its value is unknown); a
    // missing file or key reads as the empty text.
    bool Read(std::string_view path, std::string_view section, std::string_view key, std::string& value)
    {
        const Entry& e = get(path);
        if (!e.readable) {
            app_log(kLogModule, APP_LOG_WARNING, "%.*s: exists but cannot be read, [%.*s] %.*s not copied\n",
                    logLength(path), path.data(), logLength(section), section.data(), logLength(key), key.data());
            NoteFault(kExitInputMissing);
            return false;
        }
        m_section.assign(section);
        m_key.assign(key);
        value = e.doc.GetTextValue(m_section, m_key, m_none);
        return true;
    }

    // False when the value cannot be written: a malformed name or value, or a
    // file that exists but cannot be read (writing would replace it).
    bool Write(std::string_view path, std::string_view section, std::string_view key, const std::string& value)
    {
        Entry& e = get(path);
        if (!e.readable) {
            app_log(kLogModule, APP_LOG_WARNING, "%.*s: exists but cannot be read, [%.*s] %.*s not written\n",
                    logLength(path), path.data(), logLength(section), section.data(), logLength(key), key.data());
            NoteFault(kExitInputMissing);
            return false;
        }
        bool changed = false;
        m_section.assign(section);
        m_key.assign(key);
        if (!e.doc.SetTextValue(m_section, m_key, value, &changed)) {
            app_log(kLogModule, APP_LOG_WARNING,
                    "%.*s: [%.*s] %.*s refused (malformed name or a line break in the value)\n", logLength(path),
                    path.data(), logLength(section), section.data(), logLength(key), key.data());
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
        m_last = nullptr;
        return ok;
    }

private:
    struct Entry {
        QEL_FileHelper::iniDocument doc;
        bool readable = true;
        bool dirty = false;
    };

    Entry& get(std::string_view path)
    {
        if (m_last != nullptr && m_last->first == path) {
            return m_last->second;
        }
        auto it = m_files.find(path);
        if (it == m_files.end()) {
            it = m_files.emplace(std::string(path), Entry()).first;
            Entry& e = it->second;
            if (!e.doc.Load(it->first) && !e.doc.IsMissing()) {
                e.readable = false;
            }
        }
        m_last = &*it;
        return it->second;
    }

    // Written in path order.
    std::map<std::string, Entry, std::less<>> m_files;
    // The file used last, which the next record names most often.
    std::pair<const std::string, Entry>* m_last = nullptr;
    // The names of the record at hand (their buffers kept from record to record).
    std::string m_section;
    std::string m_key;
    const std::string m_none;
};

// Paths already judged (a table names the same few files thousands of times).
bool safePath(std::string_view path, bool target)
{
    static const std::vector<std::string> kTargets = {"/config/"};
    static std::map<std::string, bool, std::less<>> judged[2];
    // The last one judged, which the next record names most often.
    static const std::pair<const std::string, bool>* last[2] = {nullptr, nullptr};
    if (last[target] != nullptr && last[target]->first == path) {
        return last[target]->second;
    }
    auto it = judged[target].find(path);
    if (it == judged[target].end()) {
        const std::string name(path);
        it = judged[target].emplace(name, IsSafeDevicePath(name, target ? kTargets : std::vector<std::string>())).first;
    }
    last[target] = &*it;
    return it->second;
}

bool usableNames(std::string_view path, std::string_view section, std::string_view key, bool target)
{
    if (!safePath(path, target)) {
        app_log(kLogModule, APP_LOG_WARNING, "translate table: path [%.*s] refused (%s)\n", logLength(path, 255),
                path.data(), target ? "targets must be files under /config/" : "not a plain absolute path");
        return false;
    }
    if (section.size() > kMaxName || key.size() > kMaxName) {
        app_log(kLogModule, APP_LOG_WARNING, "translate table: a section or key of %.*s is over %zu characters\n",
                logLength(path), path.data(), kMaxName);
        return false;
    }
    return true;
}

// The value a record copies; false when its source cannot be used or read
// (the record then fails and writes nothing). A record without srcFile,
// srcSec or srcKey copies the empty text, as does one whose source file or
// key is missing.
bool ReadTranslateSource(TableFiles& files, const TableRecord& record, std::string& value)
{
    value.clear();
    if (!record.present[TableRecord::kSrcFile] || !record.present[TableRecord::kSrcSec] ||
        !record.present[TableRecord::kSrcKey]) {
        return true;
    }
    const std::string_view file = record.value[TableRecord::kSrcFile];
    const std::string_view section = record.value[TableRecord::kSrcSec];
    const std::string_view key = record.value[TableRecord::kSrcKey];
    return usableNames(file, section, key, false) && files.Read(file, section, key, value);
}

bool WriteTranslateTarget(TableFiles& files, const TableRecord& record, const std::string& value)
{
    if (!record.present[TableRecord::kDstFile] || !record.present[TableRecord::kDstSec] ||
        !record.present[TableRecord::kDstKey]) {
        return false;
    }
    const std::string_view file = record.value[TableRecord::kDstFile];
    const std::string_view section = record.value[TableRecord::kDstSec];
    const std::string_view key = record.value[TableRecord::kDstKey];
    return usableNames(file, section, key, true) && files.Write(file, section, key, value);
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
    TranslateTable table;
    std::string error;
    const XmlLoad loaded = table.Load(kTableFile, error);
    if (table.Records().empty()) {
        if (loaded != kXmlLoaded) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be read: %s\n", kTableFile, error.c_str());
            NoteFault(kExitInputMissing);
        }
        app_log(kLogModule, APP_LOG_WARNING, "No config translate record!\n");
        return false;
    }
    TableFiles files;
    int number = 0;
    std::string value;
    for (const TableRecord& record : table.Records()) {
        ++number;
        if (!ReadTranslateSource(files, record, value) || !WriteTranslateTarget(files, record, value)) {
            app_log(kLogModule, APP_LOG_WARNING, "Sync config fail!\n");
            app_log(kLogModule, APP_LOG_WARNING, "%s: record %d not copied\n", kTableFile, number);
        }
    }
    return files.Flush();
}

}  // namespace cfgshift
