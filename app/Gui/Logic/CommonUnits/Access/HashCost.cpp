// Work factors of crypt hashes: reading them, bounding them, carrying them
// into a new hash.
#include "CommonUnits/Access/HashCost.h"

#include <crypt.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace hashcost {

namespace {

enum class Scheme { kFixed, kBcrypt, kSha256, kSha512, kYescrypt, kScrypt, kSha1Crypt, kSunMd5, kBsdi };

// The bounds of a check: one check at the bound takes at most about half a
// second on the build host (Release; the figures are in docs/reliability.md).
// Each lies above the system crypt's default for its scheme and above the
// defaults of htpasswd, openssl passwd and mkpasswd.
struct Bound {
    Scheme scheme;
    const char* name;
    const char* unit;
    uint64_t limit;
};
const Bound kBounds[] = {
    {Scheme::kBcrypt, "bcrypt", "cost", 12},
    {Scheme::kSha256, "SHA-256 crypt", "rounds", 800000},
    {Scheme::kSha512, "SHA-512 crypt", "rounds", 1000000},
    // N * r * p * (t + 1) blocks of 128 bytes: 128 MiB of memory at the bound.
    {Scheme::kYescrypt, "yescrypt", "blocks", uint64_t(1) << 20},
    {Scheme::kScrypt, "scrypt", "blocks", uint64_t(1) << 20},
    {Scheme::kSha1Crypt, "SHA-1 crypt", "iterations", 300000},
    {Scheme::kSunMd5, "Sun MD5 crypt", "rounds", 250000},
    {Scheme::kBsdi, "BSDi crypt", "rounds", 2500000},
};

const Bound& boundOf(Scheme scheme)
{
    for (const Bound& b : kBounds) {
        if (b.scheme == scheme) {
            return b;
        }
    }
    return kBounds[0];  // not reached: every scheme with a factor has a bound
}

const char kItoa64[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int atoi64(char c)
{
    const char* at = c != '\0' ? strchr(kItoa64, c) : nullptr;
    return at != nullptr ? static_cast<int>(at - kItoa64) : -1;
}

uint64_t times(uint64_t a, uint64_t b)
{
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max() : a * b;
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// The factor a hash sets, as the system crypt reads it.
struct Factor {
    Scheme scheme = Scheme::kFixed;
    bool readable = true;
    uint64_t work = 0;   // in the unit of the scheme's bound
    std::string params;  // yescrypt and scrypt: the parameter text
};

// Plain decimal digits from `pos` up to a '$' (which must follow). The crypt
// functions refuse signs and blanks here, except the SHA-1 crypt, which would
// read "-1" as four thousand million iterations: such texts are unreadable.
bool decimalTo(const std::string& s, size_t pos, uint64_t& value)
{
    const size_t end = s.find('$', pos);
    if (end == std::string::npos || end == pos || end - pos > 10 ||
        s.find_first_not_of("0123456789", pos) != end) {
        return false;
    }
    value = strtoull(s.c_str() + pos, nullptr, 10);
    return true;
}

// One number of yescrypt's parameter encoding: its first character tells how
// many follow.
bool yescryptNumber(const std::string& s, size_t& pos, uint32_t min, uint64_t& value)
{
    int c = pos < s.size() ? atoi64(s[pos++]) : -1;
    if (c < 0) {
        return false;
    }
    uint32_t start = 0;
    uint32_t end = 47;
    uint32_t chars = 1;
    uint32_t bits = 0;
    value = min;
    while (static_cast<uint32_t>(c) > end) {
        value += static_cast<uint64_t>(end + 1 - start) << bits;
        start = end + 1;
        end = start + (62 - end) / 2;
        ++chars;
        bits += 6;
    }
    value += static_cast<uint64_t>(static_cast<uint32_t>(c) - start) << bits;
    while (--chars > 0) {
        c = pos < s.size() ? atoi64(s[pos++]) : -1;
        if (c < 0) {
            return false;
        }
        bits -= 6;
        value += static_cast<uint64_t>(c) << bits;
    }
    return true;
}

// "$y$" / "$gy$": flavour, log2 N, r, then optionally which of p and t
// follow (upgrades and ROMs, which the system crypt refuses, are unreadable).
void readYescrypt(const std::string& hash, size_t pos, Factor& f)
{
    const size_t begin = pos;
    uint64_t flavour = 0, logN = 0, r = 0, p = 1, t = 0, have = 0;
    f.readable = yescryptNumber(hash, pos, 0, flavour) && yescryptNumber(hash, pos, 1, logN) && logN <= 63 &&
                 yescryptNumber(hash, pos, 1, r);
    if (f.readable && pos < hash.size() && hash[pos] != '$') {
        f.readable = yescryptNumber(hash, pos, 1, have) && (have & ~uint64_t(3)) == 0 &&
                     ((have & 1) == 0 || yescryptNumber(hash, pos, 2, p)) &&
                     ((have & 2) == 0 || yescryptNumber(hash, pos, 1, t));
    }
    f.readable = f.readable && pos < hash.size() && hash[pos] == '$';
    if (f.readable) {
        f.work = times(times(times(uint64_t(1) << logN, r), p), t + 1);
        f.params = hash.substr(begin, pos - begin);
    }
}

// "$7$": log2 N in one character, r and p in five each (30 bits, low first).
void readScrypt(const std::string& hash, Factor& f)
{
    const size_t kLength = 11;
    f.readable = hash.size() >= 3 + kLength;
    uint64_t values[2] = {0, 0};
    for (size_t i = 0; f.readable && i < 10; ++i) {
        const int c = atoi64(hash[4 + i]);
        f.readable = c >= 0;
        values[i / 5] |= static_cast<uint64_t>(c < 0 ? 0 : c) << (6 * (i % 5));
    }
    const int logN = f.readable ? atoi64(hash[3]) : -1;
    f.readable = f.readable && logN >= 1 && logN <= 63;
    if (f.readable) {
        f.work = times(times(uint64_t(1) << logN, values[0]), values[1]);
        f.params = hash.substr(3, kLength);
    }
}

Factor factorOf(const std::string& hash)
{
    Factor f;
    if (hash.size() > 3 && hash[0] == '$' && hash[1] == '2' && hash[3] == '$') {
        f.scheme = Scheme::kBcrypt;
        f.readable = hash.size() > 6 && isdigit(static_cast<unsigned char>(hash[4])) &&
                     isdigit(static_cast<unsigned char>(hash[5])) && hash[6] == '$';
        f.work = f.readable ? static_cast<uint64_t>((hash[4] - '0') * 10 + (hash[5] - '0')) : 0;
    } else if (startsWith(hash, "$5$") || startsWith(hash, "$6$")) {
        f.scheme = hash[1] == '5' ? Scheme::kSha256 : Scheme::kSha512;
        f.work = 5000;  // without "rounds="
        if (startsWith(hash.substr(3), "rounds=")) {
            f.readable = decimalTo(hash, 10, f.work);
        }
    } else if (startsWith(hash, "$y$") || startsWith(hash, "$gy$")) {
        f.scheme = Scheme::kYescrypt;
        readYescrypt(hash, hash[1] == 'y' ? 3 : 4, f);
    } else if (startsWith(hash, "$7$")) {
        f.scheme = Scheme::kScrypt;
        readScrypt(hash, f);
    } else if (startsWith(hash, "$sha1$")) {
        f.scheme = Scheme::kSha1Crypt;
        f.readable = decimalTo(hash, 6, f.work);
    } else if (startsWith(hash, "$md5")) {
        f.scheme = Scheme::kSunMd5;
        if (startsWith(hash, "$md5,rounds=")) {
            f.readable = decimalTo(hash, 12, f.work);
        }
    } else if (startsWith(hash, "_")) {
        f.scheme = Scheme::kBsdi;
        f.readable = hash.size() >= 5;
        for (size_t i = 0; f.readable && i < 4; ++i) {
            const int c = atoi64(hash[1 + i]);
            f.readable = c >= 0;
            f.work |= static_cast<uint64_t>(c < 0 ? 0 : c) << (6 * i);
        }
    }
    return f;
}

std::string gensalt(const std::string& prefix, unsigned long count)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    return crypt_gensalt_rn(prefix.c_str(), count, nullptr, 0, setting, sizeof(setting)) != nullptr ? setting
                                                                                                     : std::string();
}

// A setting of a memory-hard scheme with the parameters `current` carries:
// the system's default when they ask for less, the largest of the system's
// levels within the bound when they ask for more.
std::string memoryHardSetting(const std::string& prefix, const Factor& current)
{
    const std::string fallback = gensalt(prefix, 0);
    const Factor standard = factorOf(fallback);
    const uint64_t bound = boundOf(current.scheme).limit;
    if (fallback.empty() || !current.readable || current.work < standard.work) {
        return fallback;
    }
    if (current.work > bound) {
        for (unsigned long level = 11; level > 0; --level) {
            const std::string setting = gensalt(prefix, level);
            if (!setting.empty() && factorOf(setting).work <= bound) {
                return setting;
            }
        }
        return fallback;
    }
    // The current parameters with the fresh salt of the default setting.
    const size_t salt = prefix == "$7$" ? prefix.size() + standard.params.size() : fallback.rfind('$') + 1;
    return prefix + current.params + (prefix == "$7$" ? "" : "$") + fallback.substr(salt);
}

}  // namespace

bool WithinBound(const std::string& hash, std::string* what)
{
    const Factor f = factorOf(hash);
    if (f.scheme == Scheme::kFixed) {
        return true;
    }
    const Bound& bound = boundOf(f.scheme);
    if (f.readable && f.work <= bound.limit) {
        return true;
    }
    if (what != nullptr) {
        *what = std::string(bound.name) + (f.readable ? " " + std::string(bound.unit) + " " + std::to_string(f.work) +
                                                            " (bound " + std::to_string(bound.limit) + ")"
                                                      : " with " + std::string(bound.unit) + " that cannot be read");
    }
    return false;
}

std::string NewSetting(const std::string& current)
{
    const Factor f = factorOf(current);
    switch (f.scheme) {
    case Scheme::kBcrypt:
        // Not "$2x$", which marks hashes of a faulty implementation.
        if (current[2] == 'a' || current[2] == 'b' || current[2] == 'y') {
            const std::string prefix = current.substr(0, 4);
            const uint64_t standard = factorOf(gensalt(prefix, 0)).work;
            const uint64_t cost = f.readable ? std::min(std::max(f.work, standard), boundOf(f.scheme).limit) : 0;
            return gensalt(prefix, static_cast<unsigned long>(cost));
        }
        break;
    case Scheme::kYescrypt:
        return memoryHardSetting(current[1] == 'y' ? "$y$" : "$gy$", f);
    case Scheme::kScrypt:
        return memoryHardSetting("$7$", f);
    case Scheme::kSha256:
    case Scheme::kSha512:
        if (f.readable && f.work > factorOf(gensalt("$6$", 0)).work) {
            return gensalt("$6$", static_cast<unsigned long>(std::min(f.work, boundOf(Scheme::kSha512).limit)));
        }
        break;
    default:
        break;
    }
    return gensalt("$6$", 0);
}

}  // namespace hashcost
