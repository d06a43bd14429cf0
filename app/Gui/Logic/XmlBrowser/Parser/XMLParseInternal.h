// Pieces shared by the parser's source files (not part of its interface).
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "qel/trace.h"

namespace xbparse {

// A decimal number as the object format reads it: leading whitespace, an
// optional sign and the digits that follow; text without digits reads as 0.
// Values beyond int are held at its ends.
inline int readNumber(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) {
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

// A failed allocation of a record or an item.
inline void logNullPointer(int line)
{
    app_log(39, APP_LOG_INFO, "Unexpected NULL pointer ! File:[%s] Line:[%d]\n", "XmlBrowserParser", line);
}

}  // namespace xbparse
