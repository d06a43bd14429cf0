// Pieces shared by the parser's source files (not part of its interface).
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "qel/trace.h"

namespace xbparse {

// A decimal number as the object format reads it: leading whitespace, an
// optional sign and the digits that follow; text without digits reads as 0.
// Values beyond int are held at its ends.
inline int readNumber(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    if (end == text) {
        return 0;
    }
    if (value > INT_MAX || (errno == ERANGE && value > 0)) {
        return INT_MAX;
    }
    if (value < INT_MIN || (errno == ERANGE && value < 0)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

inline int readNumber(const std::string& text)
{
    return readNumber(text.c_str());
}

// The value of the named attribute when it is there and not empty (what
// DetectAttr takes for given), else null.
inline const char* attrValue(pugi::xml_node node, const char* name)
{
    const char* value = node.attribute(name).value();
    return *value != '\0' ? value : nullptr;
}

// A failed allocation of a record or an item.
inline void logNullPointer(int line)
{
    app_log(39, APP_LOG_INFO, "Unexpected NULL pointer ! File:[%s] Line:[%d]\n", "XmlBrowserParser", line);
}

}  // namespace xbparse
