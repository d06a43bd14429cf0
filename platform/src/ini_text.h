// The ini dialect of the platform, shared by the one-key functions of
// registry.cpp and the whole-file documents of inifile.cpp: "[section]" and
// "key = value" lines, ';' or '#' comment lines, a value in double quotes
// keeps its blanks. Internal to the platform library.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qel/paths.h"

namespace platform {
namespace ini {

struct IniLine {
    std::string raw;
    std::string section;  // section this line belongs to
    bool isSection = false;
    bool isKey = false;
    std::string key;
    std::string value;
};

struct IniFile {
    std::vector<IniLine> lines;
    int firstBadLine = 0;  // 1-based number of the first line that is no section, key or comment
    int badLines = 0;
};

std::string trim(const std::string& s);
// Files larger than this are not read as ini files: the parsed lines of a
// huge file would take many times its size in memory.
const size_t kMaxFileSize = 16 * 1024 * 1024;

// Reads a whole ini file (mapped path). False with errno set when it cannot
// be read: EISDIR for anything but a regular file, EFBIG for a file over
// kMaxFileSize (read no further than that).
bool readText(const std::string& mappedPath, std::string& text);
// The reason of a failed readText, for a log line.
std::string readError(int error);

// One line of a file's text as the dialect reads it; the views point into
// the text.
struct LineView {
    std::string_view raw;      // without its LF and a CR before it
    std::string_view section;  // the section the line belongs to (a header: its own)
    bool isSection = false;
    bool isKey = false;
    std::string_view key;
    std::string_view value;
};

// Calls visit(const LineView&) for each line of the text in order; the
// number of bad lines and the 1-based number of the first (0: none).
template <class Visit>
int forEachLine(const std::string& text, Visit&& visit, int* firstBadLine);

// Splits a file's text into lines (CR before LF dropped).
IniFile parse(const std::string& text);
// Values with blanks at either end, or that would lose their own quotes when
// read back, are written in quotes.
inline bool needsQuotes(std::string_view v);
// A key or section that would read back as something else is refused.
bool validName(const char* text, bool isSection);
// The line written for a key and its value.
std::string keyLine(const std::string& key, const std::string& value);
// Decimal, or hexadecimal with "0x"; def for anything else.
int toInt(const std::string& v, int def);
// Whole-file write of an ini file (path mapped or not): atomic, keeping the
// file's mode; a new file that holds passwords is readable by its owner alone.
bool writeIniFile(const std::string& path, const std::string& text,
                  Durability durability = Durability::kSynced);

// isspace: the same six characters of ASCII in every locale; the C
// library is asked about the others.
inline bool isBlank(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
        return u == ' ' || (u >= '\t' && u <= '\r');
    }
    return isspace(u) != 0;
}

// Narrows [b, e) to its part without blanks at either end (trim).
inline void trimRange(const char*& b, const char*& e)
{
    while (b < e && isBlank(*b)) {
        ++b;
    }
    while (e > b && isBlank(e[-1])) {
        --e;
    }
}

inline bool needsQuotes(std::string_view v)
{
    if (v.empty()) {
        return false;
    }
    return isBlank(v.front()) || isBlank(v.back()) || (v.size() >= 2 && v.front() == '"' && v.back() == '"');
}

template <class Visit>
int forEachLine(const std::string& text, Visit&& visit, int* firstBadLine)
{
    const char* p = text.data();
    const char* const textEnd = p + text.size();
    int bad = 0;
    int number = 0;
    *firstBadLine = 0;
    std::string_view current;
    while (p < textEnd) {
        const char* const nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(textEnd - p)));
        const char* end = nl != nullptr ? nl : textEnd;
        const char* const next = nl != nullptr ? nl + 1 : textEnd;
        if (end > p && end[-1] == '\r') {
            --end;
        }
        ++number;
        LineView line;
        line.raw = std::string_view(p, static_cast<size_t>(end - p));
        // The line without blanks at either end is [tb, te); a key's name
        // starts and its value ends where it does.
        const char* tb = p;
        const char* te = end;
        trimRange(tb, te);
        bool readable = tb == te || *tb == ';' || *tb == '#';
        if (!readable && *tb == '[') {
            const char* const close = static_cast<const char*>(memchr(tb, ']', static_cast<size_t>(te - tb)));
            if (close != nullptr) {
                const char* nb = tb + 1;
                const char* ne = close;
                trimRange(nb, ne);
                current = std::string_view(nb, static_cast<size_t>(ne - nb));
                line.isSection = true;
                readable = true;
            }
        } else if (!readable) {
            const char* const eq = static_cast<const char*>(memchr(tb, '=', static_cast<size_t>(te - tb)));
            if (eq != nullptr) {
                line.isKey = true;
                readable = true;
                const char* ke = eq;
                while (ke > tb && isBlank(ke[-1])) {
                    --ke;
                }
                line.key = std::string_view(tb, static_cast<size_t>(ke - tb));
                const char* vb = eq + 1;
                const char* ve = te;
                while (vb < ve && isBlank(*vb)) {
                    ++vb;
                }
                if (ve - vb >= 2 && *vb == '"' && ve[-1] == '"') {
                    ++vb;
                    --ve;
                }
                line.value = std::string_view(vb, static_cast<size_t>(ve - vb));
            }
        }
        if (!readable) {
            ++bad;
            if (*firstBadLine == 0) {
                *firstBadLine = number;
            }
        }
        line.section = current;
        visit(static_cast<const LineView&>(line));
        p = next;
    }
    return bad;
}

}  // namespace ini
}  // namespace platform
