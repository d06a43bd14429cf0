// Common utility functions.
#include "common/commonapi.h"

#include <atomic>

#include "platform/journal.h"

// Splits a text at a separator, and journals factory reset requests, answering them with a
// presettable flag. Pieces are appended to what the list already holds, empty ones included:
// "a,,b," gives "a", "", "b" and "". An empty text adds nothing and returns false.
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

namespace {
std::atomic<bool> g_factoryResetResult{true};
}  // namespace

bool CommonAPI_ResetToFatory(int option)
{
    platform::journal::record("CommonAPI_ResetToFatory(" + std::to_string(option) + ")");
    return g_factoryResetResult.load();
}

namespace platform {
void setFactoryResetResult(bool started)
{
    g_factoryResetResult = started;
}
}  // namespace platform
