// What the saver writes and the kill test expects to find.
#pragma once

#include <string>

constexpr const char* kProbeKey = "ReliabilityProbe";
constexpr const char* kIniFile = "/config/user/reliability.ini";
constexpr const char* kProbeContact = "probe";

namespace reliability {

// Version n of a value: "n:" and a body that depends on n, a few kilobytes
// long so that a write is caught in the middle often. kBigVersion is over the
// file-size limit of the full-disk case.
constexpr unsigned kBigVersion = 0;

inline std::string payload(unsigned n)
{
    const size_t length = n == kBigVersion ? 8192 : 2048 + (n % 7) * 256;
    std::string body;
    body.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        body += static_cast<char>('a' + (n + i) % 26);
    }
    return std::to_string(n) + ":" + body;
}

// True when the text is payload(n) for some n (and sets n).
inline bool isPayload(const std::string& text, unsigned& n)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    n = static_cast<unsigned>(std::stoul(text.substr(0, colon)));
    return text == payload(n);
}

}  // namespace reliability
