// Trimming of the common utility functions.
#include "common/commonapi.h"

// Trims by a caller's text or, in the functions after it, by white space. Type 1 removes chars
// once as a whole leading string, while 2 (end) and 3 (both ends) treat it as a set of characters:
// "ababc" with "ab" gives "abc" for type 1 and "c" for type 3.
std::string CommonAPI_TrimString(const std::string& text, const std::string& chars, int trimType)
{
    if (chars.empty()) {
        return text;
    }
    switch (trimType) {
    case 1:
        if (text.compare(0, chars.size(), chars) == 0) {
            return text.substr(chars.size());
        }
        return text;
    case 2: {
        const size_t last = text.find_last_not_of(chars);
        return last == std::string::npos ? std::string() : text.substr(0, last + 1);
    }
    case 3: {
        const size_t first = text.find_first_not_of(chars);
        if (first == std::string::npos) {
            return std::string();
        }
        const size_t last = text.find_last_not_of(chars);
        return text.substr(first, last - first + 1);
    }
    default:
        return text;
    }
}

std::string CommonAPI_TrimWhitespaceFromString(const std::string& text, int trimType)
{
    static const char kWhite[] = " \t\r\n\v\f";
    // Unknown types must leave here, because the tests below only ask which end to spare and would
    // trim both.
    switch (trimType) {
    case 1:
    case 2:
    case 3:
        break;
    default:
        return text;
    }
    size_t first = 0;
    size_t end = text.size();
    if (trimType != 2) {
        first = text.find_first_not_of(kWhite);
        if (first == std::string::npos) {
            return std::string();
        }
    }
    if (trimType != 1) {
        const size_t last = text.find_last_not_of(kWhite);
        if (last == std::string::npos) {
            return std::string();
        }
        end = last + 1;
    }
    return text.substr(first, end - first);
}

// Removes every space, inner ones too, but no tabs: "a b c" becomes "abc". It works in the
// caller's writable buffer; out never overtakes in, so no unread character is overwritten.
char* CommonAPI_TrimWhitespace(char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (*in != ' ') {
            *out++ = *in;
        }
    }
    *out = '\0';
    return text;
}
