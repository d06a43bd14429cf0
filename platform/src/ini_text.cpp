// The ini dialect shared by the registry functions and the ini documents.
#include "ini_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "config/configMapper.h"
#include "qel/paths.h"

namespace platform {
namespace ini {

std::string trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return s.substr(b, e - b);
}

// The text ends up either whole or empty, never partial. When fopen fails, its own errno is left
// for the caller.
bool readText(const std::string& mappedPath, std::string& text)
{
    text.clear();
    FILE* f = fopen(mappedPath.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    struct stat st;
    int error = 0;
    // Checked on the open file, so the type and size belong to what is read. A directory can be
    // opened for reading on Linux, hence the test for a regular file.
    if (fstat(fileno(f), &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = EISDIR;
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
        error = EFBIG;
    }
    // The size it had straight into the text, then what it grew by.
    if (error == 0 && st.st_size > 0) {
        text.resize(static_cast<size_t>(st.st_size));
        // Cuts the text to what was really read, in case the file shrank after fstat.
        text.resize(fread(&text[0], 1, text.size(), f));
    }
    char buf[8192];
    // Runs until nothing more comes, which also covers files that report size 0 but have content.
    // Only then can ferror tell a read error from the end of the file.
    while (error == 0) {
        const size_t n = fread(buf, 1, sizeof(buf), f);
        if (n == 0) {
            error = ferror(f) != 0 ? EIO : 0;
            break;
        }
        if (text.size() + n > kMaxFileSize) {
            error = EFBIG;  // grew while it was read
            break;
        }
        text.append(buf, n);
    }
    fclose(f);
    if (error != 0) {
        text.clear();
        // Set after fclose, which may change errno itself.
        errno = error;
        return false;
    }
    return true;
}

std::string readError(int error)
{
    if (error == EFBIG) {
        return "larger than " + std::to_string(kMaxFileSize) + " bytes";
    }
    return error == ENOENT ? "missing" : strerror(error);
}

// Copies every view into strings of its own, so the result does not depend on the text afterwards.
// The reserve counts one line more than there are line feeds, for a last line without one.
IniFile parse(const std::string& text)
{
    IniFile ini;
    ini.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    ini.badLines = forEachLine(
        text,
        [&ini](const LineView& view) {
            ini.lines.emplace_back();
            IniLine& line = ini.lines.back();
            line.raw.assign(view.raw);
            line.section.assign(view.section);
            line.isSection = view.isSection;
            line.isKey = view.isKey;
            line.key.assign(view.key);
            line.value.assign(view.value);
        },
        &ini.firstBadLine);
    return ini;
}

// A section may be empty, which names the keys before any header; a key may not. A key such as
// ";a" would read back as a comment, and "a=b" would be split at its '='.
bool validName(const char* text, bool isSection)
{
    const std::string s = text;
    if (s.find_first_of("\r\n") != std::string::npos || s.find('\0') != std::string::npos) {
        return false;
    }
    if (isSection) {
        return s.find(']') == std::string::npos && trim(s) == s;
    }
    return !s.empty() && trim(s) == s && s.find('=') == std::string::npos && s[0] != '[' && s[0] != ';' &&
           s[0] != '#';
}

// A value "abc " is written as key = "abc ", and the reader takes off just the outer pair of
// quotes.
std::string keyLine(const std::string& key, const std::string& value)
{
    return key + " = " + (needsQuotes(value) ? "\"" + value + "\"" : value);
}

// "010" gives 10 and "0x1F" gives 31. strtoll works in a wider type, so a number like 3000000000
// is seen to exceed int and gives def instead of a truncated value.
int toInt(const std::string& v, int def)
{
    std::string t = trim(v);
    if (t.empty()) {
        return def;
    }
    // Decimal, or hexadecimal with "0x" (a leading 0 is not octal).
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    char* end = nullptr;
    errno = 0;
    long long n = strtoll(t.c_str(), &end, hex ? 16 : 10);
    if (end == t.c_str() || errno == ERANGE || n < INT_MIN || n > INT_MAX) {
        return def;
    }
    return static_cast<int>(n);
}

// The mapper's table decides the mode passed on: a path with at least one item marked for
// encryption gets kSecretFileMode.
bool writeIniFile(const std::string& path, const std::string& text, Durability durability)
{
    return writeFileAtomic(path, text, durability,
                           iniFileHoldsSecrets(path) ? kSecretFileMode : kPublicFileMode);
}

}  // namespace ini
}  // namespace platform
