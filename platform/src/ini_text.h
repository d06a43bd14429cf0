// The ini dialect of the platform, shared by the one-key functions of
// registry.cpp and the whole-file documents of inifile.cpp: "[section]" and
// "key = value" lines, ';' or '#' comment lines, a value in double quotes
// keeps its blanks. Internal to the platform library.
#pragma once

#include <string>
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

// Splits a file's text into lines (CR before LF dropped).
IniFile parse(const std::string& text);
// Values with blanks at either end, or that would lose their own quotes when
// read back, are written in quotes.
bool needsQuotes(const std::string& v);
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

}  // namespace ini
}  // namespace platform
