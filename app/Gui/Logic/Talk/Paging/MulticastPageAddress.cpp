// Multicast group addresses as paging keys and the paging configuration give
// them: "a.b.c.d" or "a.b.c.d:port".
#include <string>

#include "Talk/Paging/MulticastPage.h"

namespace {

// A decimal number of 1 to maxDigits digits, at most maxValue.
bool readNumber(const std::string& text, unsigned long maxValue, size_t maxDigits, unsigned long& value)
{
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= maxValue;
}

}  // namespace

bool CMulticastPage::BeMulticastIP(const char* address)
{
    if (address == nullptr) {
        return false;
    }
    std::string text(address);
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        unsigned long port = 0;
        if (!readNumber(text.substr(colon + 1), 65535, 5, port)) {
            return false;
        }
        text.resize(colon);
    }
    unsigned long octets[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? text.find('.', start) : text.size();
        if (dot == std::string::npos || !readNumber(text.substr(start, dot - start), 255, 3, octets[i])) {
            return false;
        }
        start = dot + 1;
    }
    return octets[0] >= 224 && octets[0] <= 239;
}
