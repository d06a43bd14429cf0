// Common utility functions.
#include "common/commonapi.h"

bool CommonAPI_ParseStringBySeparator(const std::string& text, char separator, std::list<std::string>& out)
{
    if (text.empty()) {
        return false;
    }
    size_t begin = 0;
    while (true) {
        size_t end = text.find(separator, begin);
        if (end == std::string::npos) {
            out.push_back(text.substr(begin));
            break;
        }
        out.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return true;
}
