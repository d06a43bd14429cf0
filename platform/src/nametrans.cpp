// The configuration-name translator over its XML data file.
#include "config/nameTranslator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Loads an XML file of items into a process-wide table and answers lookups that turn a config
// path, section and key into a name and kind. Items with a plain file go into a map, those whose
// file holds "%d" into a list of patterns; a lookup tries the map first, then the patterns in file
// order. Lookups return 1 until a load has succeeded, and each load first empties the table.
const size_t kMaxName = 511;

struct Row {
    std::string name;
    int kind = 0;
};

// A row whose file holds "%d": the text around it.
struct PatternRow {
    std::string head;
    std::string tail;
    std::string section;
    std::string key;
    Row row;
};

struct Table {
    bool loaded = false;
    std::map<std::tuple<std::string, std::string, std::string>, Row> exact;
    std::vector<PatternRow> patterns;
};

Table& T()
{
    static Table* table = new Table;  // lives as long as the process
    return *table;
}

// The number a pattern's "%d" stands for in path, or -1.
int matchPattern(const PatternRow& p, const std::string& path)
{
    // The strict size test leaves at least one character for the number and keeps head and tail
    // from overlapping. With head "/a/line" and tail ".cfg", "/a/line12.cfg" has 13 characters
    // against 11, so "12" is left and 12 is returned.
    if (path.size() <= p.head.size() + p.tail.size() || path.compare(0, p.head.size(), p.head) != 0 ||
        path.compare(path.size() - p.tail.size(), p.tail.size(), p.tail) != 0) {
        return -1;
    }
    const std::string digits = path.substr(p.head.size(), path.size() - p.head.size() - p.tail.size());
    // Three digits at most keep the number within 0 to 999, so atoi cannot overflow; signs and
    // spaces are refused.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return atoi(digits.c_str());
}

int deliver(const Row& row, const std::string& name, char* out, int size, int* kind)
{
    // Checked again because a number put in for "%d" can lengthen a name. The size counts the
    // ending zero, so 8 holds 7 characters. A refusal leaves out and kind untouched.
    if (name.size() > kMaxName || name.size() + 1 > static_cast<size_t>(size)) {
        app_log(1, APP_LOG_WARNING, "name translator: the name of a key is too long (%zu characters), refused",
                name.size());
        return 3;
    }
    memcpy(out, name.c_str(), name.size() + 1);
    if (kind != nullptr) {
        *kind = row.kind;
    }
    return 0;
}

}  // namespace

int load_trans(const char* dataFile)
{
    // Emptied before any check, so a failed load leaves no old rows behind and lookups return 1.
    release_trans();
    if (dataFile == nullptr || *dataFile == '\0') {
        return 1;
    }
    std::string content;
    if (!platform::readFile(dataFile, content)) {
        app_log(1, APP_LOG_WARNING, "name translator: %s cannot be read", dataFile);
        return 2;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(content.data(), content.size());
    if (!parsed || !doc.document_element()) {
        app_log(1, APP_LOG_WARNING, "name translator: %s is no XML document (%s)", dataFile, parsed.description());
        return 3;
    }
    Table& t = T();
    int number = 0;
    for (pugi::xml_node item = doc.document_element().child("item"); item; item = item.next_sibling("item")) {
        ++number;
        const std::string file = item.attribute("file").value();
        const std::string section = item.attribute("section").value();
        const std::string key = item.attribute("key").value();
        Row row;
        row.name = item.attribute("name").value();
        row.kind = item.attribute("kind").as_int(0);
        if (file.empty() || section.empty() || key.empty() || row.name.empty() || row.name.size() > kMaxName) {
            app_log(1, APP_LOG_WARNING, "name translator: row %d of %s skipped (a column missing or too long)",
                    number, dataFile);
            continue;
        }
        // Only the first "%d" is the number's place; a second one stays as plain text in the tail.
        const size_t mark = file.find("%d");
        if (mark == std::string::npos) {
            // When file, section and key repeat, emplace keeps the first row.
            t.exact.emplace(std::make_tuple(file, section, key), row);
            continue;
        }
        PatternRow p;
        p.head = file.substr(0, mark);
        p.tail = file.substr(mark + 2);
        p.section = section;
        p.key = key;
        p.row = row;
        t.patterns.push_back(p);
    }
    t.loaded = true;
    return 0;
}

int get_config_name_by_path(const char* iniPath, const char* section, const char* key, char* name, int size,
                            int* kind)
{
    const Table& t = T();
    if (!t.loaded || iniPath == nullptr || section == nullptr || key == nullptr || name == nullptr || size <= 0) {
        return 1;
    }
    // Set early so that results 2 and 3 leave an empty string.
    name[0] = '\0';
    const std::string path = iniPath;
    auto it = t.exact.find(std::make_tuple(path, std::string(section), std::string(key)));
    if (it != t.exact.end()) {
        return deliver(it->second, it->second.name, name, size, kind);
    }
    for (const PatternRow& p : t.patterns) {
        if (p.section != section || p.key != key) {
            continue;
        }
        const int n = matchPattern(p, path);
        if (n < 0) {
            continue;
        }
        std::string itemName = p.row.name;
        const size_t mark = itemName.find("%d");
        if (mark != std::string::npos) {
            // The name carries the path's number plus one: number 0 with the name "Line%d" gives
            // "Line1".
            itemName.replace(mark, 2, std::to_string(n + 1));
        }
        // The first fitting pattern decides, even when deliver refuses its name.
        return deliver(p.row, itemName, name, size, kind);
    }
    return 2;
}

void release_trans()
{
    Table& t = T();
    t.exact.clear();
    t.patterns.clear();
    t.loaded = false;
}
