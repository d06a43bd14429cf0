// The user password file.
#include "CommonUnits/FilePassword.h"

#include <crypt.h>

#include <cstring>
#include <memory>

#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Checks a user's password against a text file of "name:hash" lines. The constructor reads the
// whole file once into m_entries, so later changes to the file are not seen by an existing object.
// IsRightUserPassword looks the name up there and lets the system crypt hash the password again
// for comparison. Buffers that held hashes are overwritten after use, and the destructor does the
// same for the stored entries.
const int kLogModule = 22;
// A password file of a phone holds a handful of users.
const size_t kMaxFileSize = 256 * 1024;

void wipe(std::string& s)
{
    if (!s.empty()) {
        // explicit_bzero is used because the compiler may drop a plain memset on memory that is
        // not read again. It has to run before clear(), which sets the size to 0.
        explicit_bzero(&s[0], s.size());
    }
    s.clear();
}

bool startsWith(const std::string& s, const char* prefix)
{
    // A string shorter than the prefix simply compares unequal.
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// Compares without stopping at the first difference.
bool sameText(const char* a, const std::string& b)
{
    size_t n = strlen(a);
    if (n != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i) {
        // Collects the differing bits of all positions, so the loop runs its full length wherever
        // the texts differ. Only a length mismatch returns early.
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

}  // namespace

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
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        // On a last line without a newline this moves pos past the end of the text, which ends the
        // loop.
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t colon = line.find(':');
        // Refuses an empty name, a missing colon and an embedded NUL; the hash is later passed on
        // as a C string, which a NUL would cut short.
        if (colon == 0 || colon == std::string::npos || line.find('\0') != std::string::npos) {
            app_log(kLogModule, APP_LOG_WARNING, "filePassword: line %d of %s is not \"name:hash\", skipped\n",
                    lineNo, path.c_str());
            wipe(line);
            continue;
        }
        std::string name = line.substr(0, colon);
        // Only the second field is the hash: "anna:$6$ab$xyz:more" gives "$6$ab$xyz". Without a
        // second colon it runs to the end of the line.
        size_t hashEnd = line.find(':', colon + 1);
        std::string hash = line.substr(colon + 1, hashEnd == std::string::npos ? std::string::npos
                                                                                 : hashEnd - colon - 1);
        m_entries.emplace_back(name, hash);
        wipe(hash);
        wipe(line);
    }
    wipe(text);
    // Reached even when no line was usable; the flag tells only that the file was read and was
    // within the size limit.
    m_bLoaded = true;
}

filePassword::~filePassword()
{
    for (auto& entry : m_entries) {
        wipe(entry.second);
    }
}

int filePassword::IsRightUserPassword(const std::string& user, const std::string& password) const
{
    // crypt_r stops at the first NUL, so a password with one inside would be checked by its
    // leading part alone.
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
        app_log(kLogModule, APP_LOG_WARNING,
                "filePassword: the hash of %s is Apache MD5 ($apr1$), which the system crypt does not support\n",
                user.c_str());
        return 0;
    }
    if (startsWith(*hash, "{SHA}")) {
        app_log(kLogModule, APP_LOG_WARNING,
                "filePassword: the hash of %s is unsalted SHA-1 ({SHA}), which is not supported\n", user.c_str());
        return 0;
    }
    // crypt_r needs a zeroed work area (about 32 KiB: not on the stack).
    std::unique_ptr<struct crypt_data> data(new struct crypt_data());
    // The stored hash also serves as the setting: crypt takes scheme and salt from its beginning,
    // so the right password reproduces the whole stored string.
    const char* result = crypt_r(password.c_str(), hash->c_str(), data.get());
    int match = 0;
    // Failure is reported as null or as a string starting with '*', depending on the crypt
    // library, so both are tested.
    if (result == nullptr || result[0] == '*') {
        app_log(kLogModule, APP_LOG_WARNING,
                "filePassword: the hash of %s is in a scheme the system crypt does not support\n", user.c_str());
    } else {
        match = sameText(result, *hash) ? 1 : 0;
    }
    // Must follow the comparison, because result points into this work area.
    explicit_bzero(data.get(), sizeof(struct crypt_data));
    return match;
}
