// Common utilities: text replacement, file and folder searches, paging windows.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/paths.h"

namespace {

// Runs of separators give no empty patterns: "*.wav|*.mp3;;" yields two. As a space separates too,
// a pattern cannot contain one.
std::vector<std::string> splitFilter(const std::string& filter)
{
    std::vector<std::string> patterns;
    std::string current;
    for (char c : filter) {
        if (c == '|' || c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!current.empty()) {
                patterns.push_back(current);
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        patterns.push_back(current);
    }
    return patterns;
}

// No patterns means no restriction, so an empty filter, or one made up of separators, accepts
// every name. FNM_CASEFOLD lets "*.XML" match "a.xml".
bool matchesFilter(const std::vector<std::string>& patterns, const std::string& name)
{
    if (patterns.empty()) {
        return true;
    }
    for (const std::string& p : patterns) {
        if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            return true;
        }
    }
    return false;
}

// An empty dir gives the bare name, which collectFiles relies on for relative paths at the top
// level.
std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
}

enum EntryKind { ENTRY_OTHER, ENTRY_FILE, ENTRY_DIR };

// Uses stat, which follows links, so a link counts as whatever it points to and a dangling one as
// ENTRY_OTHER. It expects a path that has already been through devicePath.
EntryKind kindOf(const std::string& mappedPath)
{
    struct stat st;
    if (stat(mappedPath.c_str(), &st) != 0) {
        return ENTRY_OTHER;
    }
    if (S_ISREG(st.st_mode)) {
        return ENTRY_FILE;
    }
    if (S_ISDIR(st.st_mode)) {
        return ENTRY_DIR;
    }
    return ENTRY_OTHER;
}

// Names of the visible entries of a directory (with hidden ones: every entry
// but "." and ".."); false when it cannot be read.
bool listNames(const std::string& mappedDir, std::vector<std::string>& names, bool hidden = false)
{
    DIR* d = opendir(mappedDir.c_str());
    if (d == nullptr) {
        return false;
    }
    while (struct dirent* e = readdir(d)) {
        // Without hidden, any name starting with a dot is skipped; with it, just "." and ".." are.
        if (e->d_name[0] == '.' && (!hidden || strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)) {
            continue;
        }
        names.push_back(e->d_name);
    }
    closedir(d);
    return true;
}

// Walks dir depth first and appends matching files to out. Two paths are carried along: dir for
// access, and relative for the result when fullPath is false, so "/a/b/c.txt" searched from "/a"
// is reported as "b/c.txt". The paths reported are the ones before devicePath.
bool collectFiles(const std::string& dir, const std::vector<std::string>& patterns, bool fullPath,
                  bool recursive, const std::string& relative, std::vector<std::string>& out, int depth)
{
    std::vector<std::string> names;
    if (!listNames(platform::devicePath(dir), names)) {
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = join(dir, name);
        const EntryKind kind = kindOf(platform::devicePath(path));
        if (kind == ENTRY_FILE) {
            if (matchesFilter(patterns, name)) {
                out.push_back(fullPath ? path : join(relative, name));
            }
        } else if (kind == ENTRY_DIR && recursive && depth < 16) {
            // Bounded depth: a folder link pointing upwards cannot loop for ever.
            collectFiles(path, patterns, fullPath, recursive, join(relative, name), out, depth + 1);
        }
    }
    return true;
}

}  // namespace

// Replaces from left to right without looking at inserted text again, so a replacement that
// contains from cannot loop: "aaa" with "aa" to "a" gives "aa". An empty from is returned early
// because find would match it at every position.
std::string CommonAPI_TranslateString(const std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return text;
    }
    std::string result;
    size_t begin = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, begin)) {
        result.append(text, begin, at - begin);
        result += to;
        begin = at + from.size();
    }
    result.append(text, begin, std::string::npos);
    return result;
}

// Results are gathered apart and sorted, since readdir promises no order, then appended. What the
// list already held stays in front, and a failed search leaves it unchanged.
bool CommonAPI_FindFilesInDirectory(std::list<std::string>* files, const std::string& directory,
                                    const std::string& filter, bool fullPath, bool recursive)
{
    if (files == nullptr || directory.empty()) {
        return false;
    }
    std::vector<std::string> found;
    if (!collectFiles(directory, splitFilter(filter), fullPath, recursive, std::string(), found, 0)) {
        return false;
    }
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
    return true;
}

// Looks at one level only and skips hidden folders. Links to folders are included, because kindOf
// follows them.
bool CommonAPI_FindDirectoryInDirectory(std::list<std::string>* folders, const std::string& directory,
                                        bool fullPath)
{
    if (folders == nullptr || directory.empty()) {
        return false;
    }
    std::vector<std::string> names;
    if (!listNames(platform::devicePath(directory), names)) {
        return false;
    }
    std::vector<std::string> found;
    for (const std::string& name : names) {
        const std::string path = join(directory, name);
        if (kindOf(platform::devicePath(path)) == ENTRY_DIR) {
            found.push_back(fullPath ? path : name);
        }
    }
    std::sort(found.begin(), found.end());
    folders->insert(folders->end(), found.begin(), found.end());
    return true;
}

bool CommonAPI_ListDirectoryEntries(std::vector<CommonAPI_DirEntry>* entries, const std::string& directory)
{
    if (entries == nullptr || directory.empty()) {
        return false;
    }
    std::vector<std::string> names;
    if (!listNames(platform::devicePath(directory), names, true)) {
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        CommonAPI_DirEntry entry;
        entry.name = name;
        struct stat st;
        // lstat does not follow links, so a link is reported as kLink whatever its target. An
        // entry that vanished after the listing is kept as kUnknown instead of failing the whole
        // call.
        if (lstat(platform::devicePath(join(directory, name)).c_str(), &st) != 0) {
            entry.kind = CommonAPI_DirEntry::kUnknown;
        } else if (S_ISREG(st.st_mode)) {
            entry.kind = CommonAPI_DirEntry::kFile;
        } else if (S_ISDIR(st.st_mode)) {
            entry.kind = CommonAPI_DirEntry::kFolder;
        } else if (S_ISLNK(st.st_mode)) {
            entry.kind = CommonAPI_DirEntry::kLink;
        } else {
            entry.kind = CommonAPI_DirEntry::kOther;
        }
        entries->push_back(entry);
    }
    return true;
}

// Works out an inclusive, 0-based window. With total 12, begin 0 and count 5 give 0 to 4, while
// begin 10 and count 5 give 10 to 11. A count of zero or less means up to the end. On failure from
// and to are not written.
bool CommonAPI_GetFromAndToIndex(int* from, int* to, int begin, int count, int total)
{
    if (from == nullptr || to == nullptr || total <= 0 || begin < 0 || begin >= total) {
        return false;
    }
    int last = total - 1;
    // Comparing count - 1 with the distance left, before adding, keeps begin + count from
    // overflowing for a huge count.
    if (count > 0 && count - 1 < last - begin) {
        last = begin + count - 1;
    }
    *from = begin;
    *to = last;
    return true;
}

int CommonAPI_ParseIdByClickAction(const std::string& action, const std::string& pattern)
{
    std::string stem = pattern;
    // Only an 'x' at the very end is a placeholder; a pattern without one is used whole as the
    // stem.
    if (!stem.empty() && stem.back() == 'x') {
        stem.pop_back();
    }
    if (stem.empty()) {
        return -1;
    }
    const size_t at = action.find(stem);
    if (at == std::string::npos) {
        return -1;
    }
    long long number = 0;
    size_t pos = at + stem.size();
    const size_t first = pos;
    while (pos < action.size() && action[pos] >= '0' && action[pos] <= '9') {
        number = number * 10 + (action[pos] - '0');
        // Checked after each digit, so a long run of digits is refused well before number itself
        // could overflow.
        if (number > 2147483647LL) {
            return -1;
        }
        ++pos;
    }
    // Numbers in the action count from 1, so 0 is refused like missing digits; "line3" with
    // "linex" gives 2.
    if (pos == first || number == 0) {
        return -1;
    }
    return static_cast<int>(number - 1);
}

namespace QEL_MiscHelper {

// True for folders and other kinds of entry as well as files; a link counts only if its target
// exists.
bool pathFileExist(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    struct stat st;
    return stat(platform::devicePath(path).c_str(), &st) == 0;
}

}  // namespace QEL_MiscHelper

namespace QEL_SubClass {

bool qelCopyFile(const std::string& dest, const std::string& src)
{
    struct stat st;
    std::string content;
    // lstat rather than stat makes a link as source fail the copy instead of being followed. The
    // whole file is then held in memory, and its permission bits go with it to the destination.
    if (dest.empty() || lstat(platform::devicePath(src).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !platform::readFile(src, content)) {
        return false;
    }
    return platform::writeFileAtomic(dest, content, platform::Durability::kUnsynced, st.st_mode & 0777);
}

}  // namespace QEL_SubClass

// True while text could still grow into the code, or equals it: "#" and "#*" pass, "#1" does not.
// The length test comes first because a longer text can no longer be a beginning of it.
bool CommonAPI_IsTestModePrefix(const std::string& text, int kind)
{
    static const std::string kFactoryTestCode = "#*3";
    if (kind != 0 || text.empty() || text.size() > kFactoryTestCode.size()) {
        return false;
    }
    return kFactoryTestCode.compare(0, text.size(), text) == 0;
}
