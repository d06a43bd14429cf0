// Rules of the platform's common utilities that the directories and the call
// log share.
#include <cctype>
#include <climits>

#include "common/commonapi.h"

// Takes the text of pattern before its last 'x' as a prefix, finds that prefix anywhere in action,
// and turns the 1-based number after it into a 0-based index. With pattern "linex", action "line5"
// gives 4; "line0" gives -1, the same as no match.
int CommonAPI_ParseIdByClickAction(const std::string& action, const std::string& pattern)
{
    const std::string::size_type x = pattern.rfind('x');
    if (x == std::string::npos || x == 0) {
        return -1;
    }
    const std::string prefix = pattern.substr(0, x);
    const std::string::size_type at = action.find(prefix);
    if (at == std::string::npos) {
        return -1;
    }
    std::string::size_type i = at + prefix.size();
    if (i >= action.size() || !isdigit(static_cast<unsigned char>(action[i]))) {
        return -1;
    }
    long long value = 0;
    for (; i < action.size() && isdigit(static_cast<unsigned char>(action[i])); ++i) {
        value = value * 10 + (action[i] - '0');
        if (value > INT_MAX) {
            return -1;
        }
    }
    return static_cast<int>(value - 1);
}
