// The user password file.
#include "CommonUnits/Access/FilePassword.h"

#include <crypt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "CommonUnits/Access/HashCost.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Reads a file of "name:hash" lines, checks passwords against it, and replaces or adds a user's
// hash. The constructor keeps the lines in m_lines and the parsed users in m_entries, with
// m_entryLine giving the line of each user. SetUserPassword changes only this memory, and
// SaveToFile must follow for the change to reach a file. IsRightUserPassword picks the scheme by
// the hash's beginning: two are computed here, the rest go to the system's crypt_r. Buffers with
// hashes or password text are zeroed after use.
const int kLogModule = 22;
// A password file of a phone holds a handful of users.
const size_t kMaxFileSize = 256 * 1024;

void wipe(std::string& s)
{
    if (!s.empty()) {
        // explicit_bzero is not optimized away, unlike a memset on a string that is about to die.
        // It must come before clear, which sets the size to 0.
        explicit_bzero(&s[0], s.size());
    }
    s.clear();
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// Compares without stopping at the first difference.
bool sameText(const char* a, const std::string& b)
{
    size_t n = strlen(a);
    // A different length ends the comparison early; for equal lengths the time does not depend on
    // where the texts differ.
    if (n != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

// ---- the two schemes of htpasswd that the system crypt lacks

uint32_t rotl(uint32_t x, int n)
{
    // n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value. The
    // callers here use 1 to 30.
    return (x << n) | (x >> (32 - n));
}

// MD5 message digest, as the Apache MD5 scheme builds on it.
class Md5 {
public:
    // Starts from MD5's standard state. An object serves one digest: Final does not put this state
    // back, so each new digest needs a new object.
    Md5() : m_a(0x67452301), m_b(0xefcdab89), m_c(0x98badcfe), m_d(0x10325476), m_length(0), m_used(0) {}
    ~Md5() { explicit_bzero(m_block, sizeof(m_block)); }

    void Update(const void* data, size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        m_length += size;
        while (size > 0) {
            // Fewer than 64 bytes are buffered between calls. With 60 waiting and 10 arriving, 4
            // complete the block, which is transformed, and 6 stay buffered.
            size_t n = std::min(size, sizeof(m_block) - m_used);
            memcpy(m_block + m_used, p, n);
            m_used += n;
            p += n;
            size -= n;
            if (m_used == sizeof(m_block)) {
                Transform();
                m_used = 0;
            }
        }
    }
    void Update(const std::string& text) { Update(text.data(), text.size()); }

    void Final(unsigned char out[16])
    {
        // Taken before the padding, because the Update calls below also add to m_length and the
        // digest must hold the length of the message alone.
        const uint64_t bits = m_length * 8;
        const unsigned char pad = 0x80;
        Update(&pad, 1);
        const unsigned char zero = 0;
        // Leaves exactly 8 bytes for the length. A 3-byte message gets the 0x80 byte and 52 zeros;
        // with 60 bytes buffered the zeros run over into one more block.
        while (m_used != 56) {
            Update(&zero, 1);
        }
        unsigned char size[8];
        for (int i = 0; i < 8; ++i) {
            // MD5 stores the length with its lowest byte first, and the digest bytes below are
            // taken from the words in the same order.
            size[i] = static_cast<unsigned char>(bits >> (8 * i));
        }
        Update(size, 8);
        const uint32_t words[4] = {m_a, m_b, m_c, m_d};
        for (int i = 0; i < 16; ++i) {
            out[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
        }
    }

private:
    void Transform()
    {
        static const uint32_t k[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static const int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            // Builds each word from its bytes, lowest first, so the result does not depend on the
            // processor's byte order. The casts come before the shifts because a byte of 0x80 or
            // more shifted by 24 would not fit an int.
            m[i] = static_cast<uint32_t>(m_block[4 * i]) | static_cast<uint32_t>(m_block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(m_block[4 * i + 2]) << 16 | static_cast<uint32_t>(m_block[4 * i + 3]) << 24;
        }
        uint32_t a = m_a, b = m_b, c = m_c, d = m_d;
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            // Each group of 16 steps has its own mixing function and its own order of message
            // words: step 17 uses word (5 * 17 + 1) % 16 = 6.
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t next = d;
            d = c;
            c = b;
            // At this point a and b still hold the values from before the step; only c and d have
            // moved on. Assigning a earlier would change the digest.
            b = b + rotl(a + f + k[i] + m[g], r[i]);
            a = next;
        }
        // The block's result is added to the running state, which chains the blocks together.
        m_a += a;
        m_b += b;
        m_c += c;
        m_d += d;
        explicit_bzero(m, sizeof(m));
    }

    uint32_t m_a, m_b, m_c, m_d;
    uint64_t m_length;
    // Number of bytes waiting in m_block; those beyond it have no meaning.
    size_t m_used;
    unsigned char m_block[64];
};

// SHA-1 message digest, as htpasswd's "{SHA}" lines hold it (Base64).
void sha1(const std::string& text, unsigned char out[20])
{
    uint32_t h[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    // Works on a padded copy, so the caller's text stays as it is; the copy holds the password and
    // is wiped at the end.
    std::string msg = text;
    const uint64_t bits = static_cast<uint64_t>(text.size()) * 8;
    msg += static_cast<char>(0x80);
    // The padded size becomes a multiple of 64 once the 8 length bytes follow: 3 characters make
    // one block, while 56 characters no longer leave room and make two.
    while (msg.size() % 64 != 56) {
        msg += '\0';
    }
    for (int i = 7; i >= 0; --i) {
        // SHA-1 stores its length with the highest byte first, the reverse of Md5::Final; its
        // words and its digest follow the same order.
        msg += static_cast<char>(bits >> (8 * i));
    }
    uint32_t w[80];
    for (size_t block = 0; block < msg.size(); block += 64) {
        for (int i = 0; i < 16; ++i) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(msg.data()) + block + 4 * i;
            w[i] = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
        }
        for (int i = 16; i < 80; ++i) {
            // Stretches the 16 words of the block to 80, each from four earlier ones, so the loop
            // has to run upwards.
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5a827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ed9eba1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8f1bbcdc;
            } else {
                f = b ^ c ^ d;
                k = 0xca62c1d6;
            }
            const uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    for (int i = 0; i < 20; ++i) {
        // Byte 5, for example, is h[1] shifted right by 16, the second highest byte of the second
        // word.
        out[i] = static_cast<unsigned char>(h[i / 4] >> (24 - 8 * (i % 4)));
    }
    explicit_bzero(w, sizeof(w));
    wipe(msg);
}

std::string base64(const unsigned char* data, size_t size)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four characters. The 20-byte SHA-1 digest has two bytes in its last
    // group, so it gives 28 characters ending in one "=".
    for (size_t i = 0; i < size; i += 3) {
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size) {
            v |= static_cast<uint32_t>(data[i + 1]) << 8;
        }
        if (i + 2 < size) {
            v |= data[i + 2];
        }
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < size ? table[(v >> 6) & 63] : '=';
        out += i + 2 < size ? table[v & 63] : '=';
    }
    return out;
}

// The MD5-based crypt that htpasswd writes by default ("$apr1$<salt>$<hash>");
// with the magic "$1$" it is the system's MD5 crypt.
std::string md5Crypt(const std::string& password, const std::string& magic, const std::string& setting)
{
    // setting must begin with magic. It may be a whole stored hash, as only the salt is taken from
    // it.
    std::string salt = setting.substr(magic.size());
    // The salt ends at the next "$" or after 8 characters, whichever comes first; without a "$",
    // find gives npos and the limit of 8 applies.
    salt = salt.substr(0, std::min<size_t>(8, salt.find('$')));
    unsigned char final[16];

    Md5 alternate;
    alternate.Update(password);
    alternate.Update(salt);
    alternate.Update(password);
    alternate.Final(final);

    Md5 ctx;
    ctx.Update(password);
    ctx.Update(magic);
    ctx.Update(salt);
    // Feeds as many digest bytes as the password has characters, starting over after 16: a
    // 20-character password takes 16 and then 4.
    for (size_t left = password.size(); left > 0; left -= std::min<size_t>(left, 16)) {
        ctx.Update(final, std::min<size_t>(left, 16));
    }
    const char zero = '\0';
    // Walks the bits of the length from the lowest: a 1 adds a NUL byte, a 0 the password's first
    // character. Length 5 (binary 101) adds NUL, first character, NUL. An empty password never
    // enters the loop.
    for (size_t i = password.size(); i != 0; i >>= 1) {
        ctx.Update((i & 1) != 0 ? &zero : password.data(), 1);
    }
    ctx.Final(final);

    // A thousand rounds make each guess dearer. The order of the inputs is part of the format:
    // round 0 takes digest and password, round 1 password, salt, password and digest. Any change
    // would make existing hashes fail to match.
    for (int i = 0; i < 1000; ++i) {
        Md5 round;
        if ((i & 1) != 0) {
            round.Update(password);
        } else {
            round.Update(final, 16);
        }
        if (i % 3 != 0) {
            round.Update(salt);
        }
        if (i % 7 != 0) {
            round.Update(password);
        }
        if ((i & 1) != 0) {
            round.Update(final, 16);
        } else {
            round.Update(password);
        }
        round.Final(final);
    }

    static const char itoa64[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out = magic + salt + "$";
    // Writes the lowest 6 bits first, with an alphabet in another order than Base64, so base64()
    // cannot be used in its place.
    auto to64 = [&](uint32_t v, int n) {
        while (n-- > 0) {
            out += itoa64[v & 0x3f];
            v >>= 6;
        }
    };
    // The format scatters the digest bytes over the groups. Five groups of 4 characters, and 2
    // more for byte 11 left over, make 22 characters.
    const int order[5][3] = {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}};
    for (const auto& o : order) {
        to64(static_cast<uint32_t>(final[o[0]]) << 16 | static_cast<uint32_t>(final[o[1]]) << 8 | final[o[2]], 4);
    }
    to64(final[11], 2);
    explicit_bzero(final, sizeof(final));
    return out;
}

}  // namespace

// m_bLoaded turns true only at the very end, so a file that cannot be read or is too large leaves
// no entries and SetUserPassword refuses to work on it.
filePassword::filePassword(const std::string& path) : m_bLoaded(false)
{
    std::string text;
    if (!platform::readFile(path, text)) {
        app_log(kLogModule, APP_LOG_ERR, "filePassword: cannot read %s\n", path.c_str());
        return;
    }
    if (text.size() > kMaxFileSize) {
        app_log(kLogModule, APP_LOG_ERR, "filePassword: %s is larger than %zu bytes, not read\n", path.c_str(),
                kMaxFileSize);
        wipe(text);
        return;
    }
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without a line break still counts, and a break at the very end does not add
        // an empty line.
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Comments, empty lines and lines skipped below are kept too, so saving gives them back in
        // their place. A "\r" at a line's end is not kept.
        m_lines.push_back(line);
        if (line.empty() || line[0] == '#') {
            wipe(line);
            continue;
        }
        size_t colon = line.find(':');
        // An entry needs a name before the colon. A NUL is refused because crypt_r reads the hash
        // as a C string and would stop there.
        if (colon == 0 || colon == std::string::npos || line.find('\0') != std::string::npos) {
            app_log(kLogModule, APP_LOG_WARNING, "filePassword: line %d of %s is not \"name:hash\", skipped\n",
                    lineNo, path.c_str());
            wipe(line);
            continue;
        }
        std::string name = line.substr(0, colon);
        // The hash ends at a second colon if there is one: in "admin:HASH:note" it is "HASH", and
        // the rest stays only in m_lines.
        size_t hashEnd = line.find(':', colon + 1);
        std::string hash = line.substr(colon + 1, hashEnd == std::string::npos ? std::string::npos
                                                                                 : hashEnd - colon - 1);
        m_entries.emplace_back(name, hash);
        // Grows in step with m_entries: entry i stands in line m_entryLine[i]. With a comment on
        // the first line, the first user has index 0 and line index 1.
        m_entryLine.push_back(m_lines.size() - 1);
        wipe(hash);
        wipe(line);
    }
    wipe(text);
    m_bLoaded = true;
}

filePassword::~filePassword()
{
    for (auto& entry : m_entries) {
        wipe(entry.second);
    }
    for (auto& line : m_lines) {
        wipe(line);
    }
}

namespace {

// A new hash of the password, with the scheme and work factor of `current`
// where they are strong enough (hashcost::NewSetting).
std::string newHash(const std::string& password, const std::string& current)
{
    std::unique_ptr<struct crypt_data> data(new struct crypt_data());
    std::string hash;
    // Parameters the system crypt refuses give a SHA-512 hash instead.
    for (const std::string& setting : {hashcost::NewSetting(current), hashcost::NewSetting(std::string())}) {
        const char* result = setting.empty() ? nullptr : crypt_r(password.c_str(), setting.c_str(), data.get());
        // crypt_r reports a failure with null or with a text that begins with "*", which must
        // never be stored as a hash.
        if (result != nullptr && result[0] != '*') {
            // Copied out here because result points into the work area, which is wiped below.
            hash = result;
            break;
        }
    }
    explicit_bzero(data.get(), sizeof(struct crypt_data));
    return hash;
}

}  // namespace

bool filePassword::SetUserPassword(const std::string& user, const std::string& password)
{
    // Refuses whatever would break the line format: a colon or line break in the name, or a "#"
    // that would turn the line into a comment. The length 3 is given because the set begins with a
    // NUL, which would otherwise end it at once.
    if (!m_bLoaded || user.empty() || user[0] == '#' || user.find_first_of(":\r\n") != std::string::npos ||
        user.find('\0') != std::string::npos ||
        password.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) {
        return false;
    }
    size_t index = 0;
    // Stops at the first line of the name, the same one IsRightUserPassword uses, so a change
    // reaches the hash that is checked.
    while (index < m_entries.size() && m_entries[index].first != user) {
        ++index;
    }
    // Made before anything is altered, so a failure leaves lines and entries as they were. A user
    // not in the file passes an empty current hash.
    std::string hash = newHash(password, index < m_entries.size() ? m_entries[index].second : std::string());
    if (hash.empty()) {
        app_log(kLogModule, APP_LOG_ERR, "filePassword: no new hash could be made for %s\n", user.c_str());
        return false;
    }
    if (index == m_entries.size()) {
        m_entries.emplace_back(user, hash);
        m_lines.push_back(user + ":" + hash);
        m_entryLine.push_back(m_lines.size() - 1);
    } else {
        std::string& line = m_lines[m_entryLine[index]];
        const size_t colon = line.find(':');
        const size_t rest = line.find(':', colon + 1);
        // Fields after the hash survive: "admin:OLD:note" becomes "admin:NEW:note".
        std::string changed = user + ":" + hash + (rest == std::string::npos ? std::string() : line.substr(rest));
        wipe(line);
        line.swap(changed);
        wipe(m_entries[index].second);
        // The line and the entry must both take the new hash: checks read the entry, and saving
        // writes the line.
        m_entries[index].second = hash;
    }
    wipe(hash);
    return true;
}

bool filePassword::SaveToFile(const std::string& path) const
{
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += '\n';
    }
    // The text replaces the file in one step, so a reader does not meet a half-written password
    // file.
    const bool saved = platform::writeFileAtomic(path, text, platform::Durability::kSynced, platform::kSecretFileMode);
    wipe(text);
    if (!saved) {
        app_log(kLogModule, APP_LOG_ERR, "filePassword: %s could not be written\n", path.c_str());
    }
    return saved;
}

int filePassword::IsRightUserPassword(const std::string& user, const std::string& password) const
{
    // A password with a NUL inside would reach crypt_r cut short, and "abc" with a NUL and more
    // after it would pass as "abc".
    if (user.empty() || password.find('\0') != std::string::npos) {
        return 0;
    }
    const std::string* hash = nullptr;
    for (const auto& entry : m_entries) {
        if (entry.first == user) {
            hash = &entry.second;  // the first line of a name counts
            break;
        }
    }
    if (hash == nullptr) {
        return 0;
    }
    if (startsWith(*hash, "$apr1$")) {
        // The stored hash supplies the salt. The result carries magic and salt too, so the whole
        // texts can be compared.
        std::string computed = md5Crypt(password, "$apr1$", *hash);
        const int match = sameText(computed.c_str(), *hash) ? 1 : 0;
        wipe(computed);
        return match;
    }
    if (startsWith(*hash, "{SHA}")) {
        unsigned char digest[20];
        sha1(password, digest);
        // This scheme has no salt: equal passwords give equal lines, and the digest alone decides.
        std::string computed = "{SHA}" + base64(digest, sizeof(digest));
        explicit_bzero(digest, sizeof(digest));
        const int match = sameText(computed.c_str(), *hash) ? 1 : 0;
        wipe(computed);
        return match;
    }
    // Other writers fill the file: a check runs only within the work bound of
    // its scheme, so that a costly hash cannot hold the main thread.
    std::string factor;
    if (!hashcost::WithinBound(*hash, &factor)) {
        app_log(kLogModule, APP_LOG_WARNING, "filePassword: the hash of %s asks for %s; not checked\n", user.c_str(),
                factor.c_str());
        return 0;
    }
    // crypt_r needs a zeroed work area (about 32 KiB: not on the stack).
    std::unique_ptr<struct crypt_data> data(new struct crypt_data());
    // The stored hash serves as the setting, since crypt_r takes scheme, cost and salt from its
    // beginning and repeats them in the result.
    const char* result = crypt_r(password.c_str(), hash->c_str(), data.get());
    int match = 0;
    if (result == nullptr || result[0] == '*') {
        app_log(kLogModule, APP_LOG_WARNING,
                "filePassword: the hash of %s is in a scheme the system crypt does not support\n", user.c_str());
    } else {
        match = sameText(result, *hash) ? 1 : 0;
    }
    // Wiped only after the comparison, because result points into this area.
    explicit_bzero(data.get(), sizeof(struct crypt_data));
    return match;
}
