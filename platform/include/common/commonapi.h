// Common utility functions of the platform base library.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

// Splits text at every occurrence of separator and appends the pieces to out,
// in order. Empty pieces (two separators in a row, a separator at either end)
// are kept as empty strings; blanks are not removed. An empty text appends
// nothing. True when at least one piece was appended.
bool CommonAPI_ParseStringBySeparator(const std::string& text, char separator, std::list<std::string>& out);

// The text with every occurrence of `from` replaced by `to`, found from left
// to right; the inserted text is not searched again ("a-b-c" with "-" to "--"
// gives "a--b--c"). The text unchanged when `from` is empty or does not occur.
std::string CommonAPI_TranslateString(const std::string& text, const std::string& from, const std::string& to);

// The text percent-encoded for a URL path segment or query value: the
// unreserved characters (ASCII letters and digits, "-", ".", "_", "~") and
// every character of `keep` stay as they are; every other byte, including
// each byte of a UTF-8 character, becomes "%" and two upper-case hex digits
// ("a b&c" gives "a%20b%26c").
std::string CommonAPI_PercentEncode(const std::string& text, const std::string& keep);
// The text with every "%" followed by two hex digits replaced by the byte
// they give ("p%40ss" gives "p@ss"); anything else, a "%" without two hex
// digits and "+" included, stays as it is.
std::string CommonAPI_PercentDecode(const std::string& text);

// Splits a click action of the form name(argument), e.g.
// "OpenPage(status_list.xml)", into the action name ("OpenPage") and the
// argument ("status_list.xml"): the name is the text before the first "(",
// the argument the text between it and the closing ")" that ends the action
// (it may hold parentheses of its own, and may be empty). False, leaving both
// outputs as they were, when an output is null, the action has no "(", does
// not end with ")" or has an empty name.
bool CommonAPI_ParseActionInfo(std::string* action, std::string* argument, const std::string& clickAction);

// Copy of a text without white space (blank, tab, carriage return, line feed,
// vertical tab, form feed): trimType 1 at the start, 2 at the end, 3 at both
// ends; any other type: the text unchanged.
std::string CommonAPI_TrimWhitespaceFromString(const std::string& text, int trimType);
// Removes every space character (' ') of a C string in place, also inside it,
// and returns it; null gives null.
char* CommonAPI_TrimWhitespace(char* text);

// Files directly inside a directory (a device path, mapped under the root).
// filter: patterns separated by '|', ',', ';' or blanks, each a shell
// wildcard ("*.wav") matched against the file name without regard to case;
// an empty filter takes every file. Hidden files (a name starting with '.')
// and everything that is not a regular file are skipped.
// fullPath: true appends the directory joined with the name ("/" put between
// them when the directory does not end with one), false the name alone.
// recursive: true also walks the sub-folders (hidden ones skipped).
// Names are appended in byte order of their paths. False when the directory
// cannot be read (nothing appended).
bool CommonAPI_FindFilesInDirectory(std::list<std::string>* files, const std::string& directory,
                                    const std::string& filter, bool fullPath, bool recursive);

// Sub-folders directly inside a directory (mapped under the root), hidden ones
// skipped, in byte order. fullPath: true gives the directory joined with the
// folder's name, without a trailing "/"; false the name alone. False when the
// directory cannot be read.
bool CommonAPI_FindDirectoryInDirectory(std::list<std::string>* folders, const std::string& directory,
                                        bool fullPath);

// One entry of a directory and its kind, the entry itself looked at (a
// symbolic link is a link, whatever it points at).
struct CommonAPI_DirEntry {
    enum Kind { kFile, kFolder, kLink, kOther, kUnknown /* it vanished or cannot be looked at */ };
    std::string name;
    Kind kind = kUnknown;
};
// Every entry of a directory (mapped under the root) but "." and "..", hidden
// ones included, in byte order of the names. False when the directory cannot
// be read (nothing appended).
bool CommonAPI_ListDirectoryEntries(std::vector<CommonAPI_DirEntry>* entries, const std::string& directory);

// Paging window over a list of `total` entries: the window starts at `begin`
// and holds `count` entries (count 0 or below: up to the end), cut at the end
// of the list. Sets from and to (both included). False, leaving both as they
// were, when the list is empty or begin is not a position of the list.
bool CommonAPI_GetFromAndToIndex(int* from, int* to, int begin, int count, int total);

// Number of the item a click action names. The pattern ends in "x" where the
// action carries the item's number, counted from 1 ("call_log_x" in
// "OpenSubPage(call_log_3)"); the result counts from 0 (here 2). -1 when the
// action does not hold the pattern's text before the "x", when no decimal
// digits follow it, or when the number is 0 or too large for an int.
int CommonAPI_ParseIdByClickAction(const std::string& action, const std::string& pattern);

// Text matching (file names, searches). matchType:
//   0: the whole text equals the pattern;
//   1: the text contains the pattern (searches; a file name such as
//      "Silent.wav" is found in "/a/b/Silent.wav" and "Resource:Silent.wav");
//   2: the text starts with the pattern;
//   3: the text contains the pattern.
// caseSensitive false compares ASCII letters without regard to case. An empty
// pattern matches nothing; another match type matches nothing.
bool CommonAPI_StringMatch(const std::string& text, const std::string& pattern, bool caseSensitive,
                           int matchType);
// The same match on texts held elsewhere (views of names kept in a block).
bool CommonAPI_StringMatchView(std::string_view text, std::string_view pattern, bool caseSensitive, int matchType);

// Whether a search key is typed on the keypad: not empty and only the digits
// 0 to 9, "*" and "#" (the searches then match numbers and the keypad form of
// names instead of names).
bool CommonAPI_IsSearchByT9(const std::string& key);

// Whether the text is a non-empty beginning of a test-mode access code:
// kind 0 the factory test mode ("#*3"); other kinds know no code (false).
bool CommonAPI_IsTestModePrefix(const std::string& text, int kind);

// Converted copy of a text. convertType 1: ASCII letters to lower case;
// 2: to upper case; any other type: the text unchanged.
std::string CommonAPI_StringConvert(const std::string& text, int convertType);

// Trimmed copy of a text. trimType 1: removes `chars` once from the start
// when the text begins with it as a whole (so "sip:" strips a leading
// "sip:" and nothing of "sips:..."); 2: removes every character of the set
// `chars` from the end; 3: removes every character of the set from both
// ends. Any other type, or empty `chars`: the text unchanged.
std::string CommonAPI_TrimString(const std::string& text, const std::string& chars, int trimType);

// Factory reset of the device with the given reset option (the platform's
// reset kinds, passed through unchanged). The stand-in journals
// "CommonAPI_ResetToFatory(option)" and answers what a test set
// (platform::setFactoryResetResult, true at start); the process keeps
// running. True when the reset was started.
bool CommonAPI_ResetToFatory(int option);

namespace platform {
// Tests: the answer of CommonAPI_ResetToFatory from now on.
void setFactoryResetResult(bool started);
}  // namespace platform

// ---- contact exchange files (read from a device path)
// Format of a contact exchange file: CONTACT_FILE_V50 when a root_group or a
// root_contact element stands at the top level, or inside a top-level
// kx_contact; else, for a top-level contactData, CONTACT_FILE_P5X when it has
// a groupinfo child and CONTACT_FILE_V40 when not; CONTACT_FILE_UNKNOWN for
// anything else, a file that is not XML, a missing file and a null path.
enum { CONTACT_FILE_UNKNOWN = -1, CONTACT_FILE_P5X = 0, CONTACT_FILE_V40 = 1, CONTACT_FILE_V50 = 2 };
int CommonAPI_ParseContactFileType(const char* path);
// Whether the file's contents fit an empty local directory with these
// limits. Counted: the groups the file names (its group elements and the
// groups its contacts name) other than the fixed "All Contacts" and
// "Blacklist" (in the older format "Anonymous" and "Black List"), plus those
// two, which every directory holds; the contacts outside and inside the
// blacklist; names compared without regard to ASCII case, empty names
// skipped, each name counted once. The first limit passed gives the code:
// CONTACT_FILE_FITS when all fit, else CONTACT_FILE_TOO_MANY_GROUPS,
// CONTACT_FILE_TOO_MANY_CONTACTS, CONTACT_FILE_TOO_MANY_BLACKLISTED;
// CONTACT_FILE_UNREADABLE for a file of no known format or not readable.
enum {
    CONTACT_FILE_FITS = 0,
    CONTACT_FILE_TOO_MANY_GROUPS = 2,
    CONTACT_FILE_TOO_MANY_CONTACTS = 3,
    CONTACT_FILE_TOO_MANY_BLACKLISTED = 4,
    CONTACT_FILE_UNREADABLE = 5,
};
int CommonAPI_CanContactFileImported(const char* path, int maxGroups, int maxContacts, int maxBlack);
