// Text matching and conversion of the common utilities.
#include <cctype>
#include <cstdint>

#include "common/commonapi.h"

namespace {

// The C library's lower-case mapping of the current locale (std::tolower),
// taken once per comparison: where the library keeps it as a table, one
// look-up per character instead of a call.
class LowerCase {
public:
#ifdef __GLIBC__
    // The table pointer belongs to the locale in force now, so an object is meant to live for one
    // comparison, as in matchText, and not across a change of locale.
    LowerCase() : m_table(*__ctype_tolower_loc()) {}
    int operator()(char c) const { return m_table[static_cast<unsigned char>(c)]; }

private:
    const std::int32_t* m_table;
#else
    int operator()(char c) const { return std::tolower(static_cast<unsigned char>(c)); }
#endif
};

// The size test comes before the subtraction because size_t would wrap round if pos were past the
// end. Without the second test the loop below could read beyond text.
bool equalAt(std::string_view text, size_t pos, std::string_view pattern, bool caseSensitive,
             const LowerCase& lower)
{
    if (pos > text.size() || text.size() - pos < pattern.size()) {
        return false;
    }
    if (caseSensitive) {
        return text.compare(pos, pattern.size(), pattern) == 0;
    }
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (lower(text[pos + i]) != lower(pattern[i])) {
            return false;
        }
    }
    return true;
}

// The matchType 0 asks for equal text, 2 for a prefix, and 1 and 3 both for a substring; other
// values match nothing. An empty pattern is turned away first, since as a prefix or substring it
// would match every text.
inline bool matchText(std::string_view text, std::string_view pattern, bool caseSensitive, int matchType)
{
    if (pattern.empty()) {
        return false;
    }
    const LowerCase lower;
    switch (matchType) {
    case 0:
        return text.size() == pattern.size() && equalAt(text, 0, pattern, caseSensitive, lower);
    case 2:
        return equalAt(text, 0, pattern, caseSensitive, lower);
    case 1:
    case 3:
        if (caseSensitive) {
            return text.find(pattern) != std::string_view::npos;
        }
        // Adding to pos, rather than subtracting the pattern's size from the text's, keeps the
        // bound right when the pattern is the longer one: the loop then does not run at all.
        for (size_t pos = 0; pos + pattern.size() <= text.size(); ++pos) {
            if (equalAt(text, pos, pattern, caseSensitive, lower)) {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

}  // namespace

bool CommonAPI_StringMatch(const std::string& text, const std::string& pattern, bool caseSensitive,
                           int matchType)
{
    return matchText(text, pattern, caseSensitive, matchType);
}

bool CommonAPI_StringMatchView(std::string_view text, std::string_view pattern, bool caseSensitive, int matchType)
{
    return matchText(text, pattern, caseSensitive, matchType);
}

// Works byte by byte on a copy: 1 lowers, 2 raises, and other types return the text unchanged. The
// casts are needed because a negative char is not a valid argument for tolower or toupper.
std::string CommonAPI_StringConvert(const std::string& text, int convertType)
{
    std::string out = text;
    if (convertType == 1) {
        for (char& c : out) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    } else if (convertType == 2) {
        for (char& c : out) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// True when the key consists entirely of 0-9, '*' and '#'; an empty key is refused, as the loop
// alone would accept it.
bool CommonAPI_IsSearchByT9(const std::string& key)
{
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        if (!(c >= '0' && c <= '9') && c != '*' && c != '#') {
            return false;
        }
    }
    return true;
}

std::string CommonAPI_PercentEncode(const std::string& text, const std::string& keep)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        // The b < 0x80 test keeps the locale out of it: isalnum may accept higher bytes, yet each
        // byte of a multi-byte character has to be escaped.
        const bool unreserved = (b < 0x80 && std::isalnum(b)) || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || (b != 0 && keep.find(c) != std::string::npos)) {
            out += c;
        } else {
            // The high half of the byte is written first: '/' is 0x2F, so 2 and 15 pick "%2F". A
            // '%' is escaped as well unless keep lists it, and listing it means decoding may not
            // give the original text back.
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0f];
        }
    }
    return out;
}

std::string CommonAPI_PercentDecode(const std::string& text)
{
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must exist and be valid, otherwise the '%' is copied as it stands, so
        // "100%" and "%4" survive. Decoding is a single pass: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool CommonAPI_ParseActionInfo(std::string* action, std::string* argument, const std::string& clickAction)
{
    if (action == nullptr || argument == nullptr) {
        return false;
    }
    // Splits at the first '(' and requires ')' as the last character, so "f(a(b))" yields "f" and
    // "a(b)", and "f()" an empty argument. On failure neither output is touched.
    const size_t open = clickAction.find('(');
    if (open == std::string::npos || open == 0 || clickAction.back() != ')') {
        return false;
    }
    *action = clickAction.substr(0, open);
    *argument = clickAction.substr(open + 1, clickAction.size() - open - 2);
    return true;
}
