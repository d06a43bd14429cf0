// The platform's printf-style formatter with a format from the input and
// arguments of the types the format asks for (at most three conversions, so
// every argument read is one that was passed). The result must be the same
// whatever the buffer size, cut and terminated where the buffer ends.
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qel/strhelper.h"

namespace {

enum Kind { kInt, kLong, kDouble, kLongDouble, kText, kWide, kPointer };

// One value per kind, so "%d %d" gets the same i twice. The pointers borrow from locals of the
// entry function and must not outlive them.
struct Values {
    int i = 0;
    long long ll = 0;
    double d = 0;
    long double ld = 0;
    const char* text = "";
    const unsigned short* wide = nullptr;
    void* ptr = nullptr;
};

// Reads the conversions of the format into kinds; false for a format outside
// the grammar this target vouches for, or with more than three arguments.
bool scan(const std::string& f, std::vector<Kind>& kinds)
{
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            continue;
        }
        ++i;
        while (i < f.size() && strchr("-+ #0", f[i]) != nullptr) {
            ++i;
        }
        // A '*' takes an int of its own ahead of the converted value: "%*.*f" yields kInt, kInt,
        // kDouble and so uses all three places.
        if (i < f.size() && f[i] == '*') {
            kinds.push_back(kInt);
            ++i;
        } else {
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                ++i;
            }
        }
        if (i < f.size() && f[i] == '.') {
            ++i;
            if (i < f.size() && f[i] == '*') {
                kinds.push_back(kInt);
                ++i;
            } else {
                while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                    ++i;
                }
            }
        }
        std::string len;
        // Longer prefixes stand before their own beginnings; with "l" ahead of "ll", "%lld" would
        // leave an 'l' as the conversion letter and be refused.
        for (const char* p : {"I64", "hh", "ll", "h", "l", "z", "L"}) {
            if (f.compare(i, strlen(p), p) == 0) {
                len = p;
                i += len.size();
                break;
            }
        }
        if (i >= f.size()) {
            return false;
        }
        char c = f[i];
        bool wideLen = len == "l" || len == "ll" || len == "I64" || len == "z";
        if (strchr("diouxX", c) != nullptr) {
            kinds.push_back(wideLen || len == "L" ? kLong : kInt);
        } else if (strchr("cC", c) != nullptr) {
            kinds.push_back(kInt);
        } else if (strchr("eEfgGaA", c) != nullptr) {
            kinds.push_back(len == "L" ? kLongDouble : kDouble);
        } else if (c == 's') {
            kinds.push_back(len == "l" ? kWide : kText);
        } else if (c == 'S') {
            kinds.push_back(len == "h" ? kText : kWide);
        } else if (c == 'p' || c == 'n') {
            kinds.push_back(kPointer);
        } else if (c != '%') {
            return false;
        }
        if (c == '%' && !len.empty()) {
            return false;
        }
        if (kinds.size() > 3) {
            return false;
        }
    }
    return true;
}

// Turns the arguments into the va_list the formatter takes. Each run needs a fresh one, since
// reading a va_list uses it up.
int call(char* buffer, int maxChars, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = QEL_StringHelper::chVsprintf(buffer, maxChars, format, args);
    va_end(args);
    return n;
}

// Each level appends the value for kinds[at] to the pack and recurses, so run-time kinds become a
// statically typed call. The limit of three ends the template instantiation and matches the limit
// in scan; a larger limit there alone would drop arguments here.
template <class... A>
int format(char* buffer, int maxChars, const char* f, const std::vector<Kind>& kinds, size_t at, const Values& v,
           A... args)
{
    if constexpr (sizeof...(A) >= 3) {
        return call(buffer, maxChars, f, args...);
    } else {
        if (at == kinds.size()) {
            return call(buffer, maxChars, f, args...);
        }
        switch (kinds[at]) {
        case kInt: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.i);
        case kLong: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.ll);
        case kDouble: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.d);
        case kLongDouble: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.ld);
        case kText: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.text);
        case kWide: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.wide);
        case kPointer: return format(buffer, maxChars, f, kinds, at + 1, v, args..., v.ptr);
        }
        return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Layout: 16 bytes of argument values, then the format, a NUL, then the
    // text argument.
    if (size < 16) {
        return 0;
    }
    Values v;
    // i and ll overlap on the first eight bytes, and data[0] also sets the small buffer's size
    // below.
    memcpy(&v.i, data, sizeof(v.i));
    memcpy(&v.ll, data, sizeof(v.ll));
    memcpy(&v.d, data + 8, sizeof(v.d));
    v.ld = v.d;
    std::string rest(reinterpret_cast<const char*>(data + 16), size - 16);
    size_t nul = rest.find('\0');
    std::string f = rest.substr(0, nul);
    std::string text = nul == std::string::npos ? std::string("(text)") : rest.substr(nul + 1);
    text = text.substr(0, text.find('\0'));
    std::vector<unsigned short> wide;
    // Two bytes make one unit, low byte first, and an odd last byte is dropped: 41 42 43 (hex)
    // gives only 0x4241.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned short w = static_cast<unsigned short>(static_cast<unsigned char>(text[i]) |
                                                       (static_cast<unsigned char>(text[i + 1]) << 8));
        if (w == 0) {
            break;
        }
        wide.push_back(w);
    }
    wide.push_back(0);
    v.text = text.c_str();
    v.wide = wide.data();
    // Target for "%n", as wide as a long long so that a store of any integer length fits.
    long long slot = 0;
    v.ptr = &slot;
    std::vector<Kind> kinds;
    if (f.size() > 256 || !scan(f, kinds)) {
        return 0;
    }
    int total = format(nullptr, 0, f.c_str(), kinds, 0, v);
    FUZZ_CHECK(total >= 0);
    // A width can ask for a huge result, so anything above 1 MiB ends here before a buffer is
    // allocated.
    if (total > (1 << 20)) {
        return 0;
    }
    std::vector<char> full(static_cast<size_t>(total) + 1, '\x7f');
    int again = format(full.data(), total + 1, f.c_str(), kinds, 0, v);
    FUZZ_CHECK(again == total);
    FUZZ_CHECK(full[static_cast<size_t>(total)] == '\0');
    // The buffer has one byte more than the formatter is told of, and that byte must keep its
    // 0x7f. With data[0] = 20, cut is 3: "hello" may leave "he" and a NUL, yet still returns 5.
    int cut = static_cast<int>(data[0] % 17);
    std::vector<char> small(static_cast<size_t>(cut) + 1, '\x7f');
    int n = format(small.data(), cut, f.c_str(), kinds, 0, v);
    FUZZ_CHECK(n == total);
    if (cut > 0) {
        size_t kept = strlen(small.data());
        // Kept may be shorter than cut - 1, because "%c" with a zero value puts a NUL inside the
        // text.
        FUZZ_CHECK(kept <= static_cast<size_t>(cut - 1));
        FUZZ_CHECK(memcmp(small.data(), full.data(), kept) == 0);
    }
    FUZZ_CHECK(small[static_cast<size_t>(cut)] == '\x7f');
    return 0;
}
