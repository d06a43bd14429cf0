// Password check of the phone's user accounts.
#include "CommonUnits/Access/UserPassword.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "CommonUnits/Access/FilePassword.h"
#include "Setting/setting_api.h"
#include "qel/trace.h"

namespace {

const int kLogModule = 22;
// The characters a traditional crypt salt may hold.
const char kSaltAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./";
const size_t kBlockText = 8;
const size_t kBlockOut = 13;

// Fills buf with unpredictable bytes (a salt must not be guessable ahead).
bool randomBytes(unsigned char* buf, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = getrandom(buf + done, size - done, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (done == size) {
        return true;
    }
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    while (done < size) {
        ssize_t n = read(fd, buf + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == size;
}

void wipe(std::string& s)
{
    if (!s.empty()) {
        explicit_bzero(&s[0], s.size());
    }
    s.clear();
}

}  // namespace

bool CommonUnits_IsPasswordMatched(const std::string& user, const std::string& password)
{
    const std::string path = std::string("/config/data/") + "htpasswd";
    const std::string name = Setting_GetUserDisplayName(user);
    filePassword file(path);
    bool match = file.IsRightUserPassword(name, password) != 0;
    app_log(kLogModule, APP_LOG_INFO, "password check of %s: %s\n", name.c_str(), match ? "accepted" : "refused");
    return match;
}

std::string CommonUnits_EncryptedText(const char* text, const char* salt)
{
    const char* clear = text != nullptr ? text : "";
    const size_t length = strlen(clear);
    const size_t blocks = length == 0 ? 1 : (length - 1) / kBlockText + 1;
    const size_t wanted = kBlockOut * blocks;

    // The salt buffer: the given salt, completed to 13 characters a block;
    // each further block starts with the buffer's first two characters.
    std::string buffer = salt != nullptr ? salt : "";
    if (buffer.size() < wanted) {
        unsigned char random[kBlockOut];
        size_t used = sizeof(random);
        while (buffer.size() < wanted) {
            if (!buffer.empty() && buffer.size() % kBlockOut == 0) {
                buffer.append(buffer, 0, 2);
                continue;
            }
            if (used == sizeof(random)) {
                if (!randomBytes(random, sizeof(random))) {
                    app_log(kLogModule, APP_LOG_ERR, "EncryptedText: no random source for the salt\n");
                    return std::string();
                }
                used = 0;
            }
            // 256 is a multiple of 64: every salt character is equally likely.
            buffer += kSaltAlphabet[random[used++] % 64];
        }
        explicit_bzero(random, sizeof(random));
    }

    // crypt_r needs a zeroed work area (about 32 KiB: not on the stack).
    std::unique_ptr<struct crypt_data> data(new struct crypt_data());
    std::string out;
    out.reserve(wanted);
    for (size_t i = 0; i < blocks; ++i) {
        const size_t from = i * kBlockText;
        std::string key(clear + from, from < length ? std::min(kBlockText, length - from) : 0);
        // The traditional scheme reads two salt characters: hand it exactly
        // those, so a longer buffer can never select another scheme.
        const std::string setting = buffer.substr(i * kBlockOut, 2);
        memset(data.get(), 0, sizeof(struct crypt_data));
        const char* piece = crypt_r(key.c_str(), setting.c_str(), data.get());
        wipe(key);
        if (piece == nullptr || piece[0] == '*' || strlen(piece) != kBlockOut) {
            app_log(kLogModule, APP_LOG_WARNING, "EncryptedText: the system crypt refused the salt\n");
            explicit_bzero(data.get(), sizeof(struct crypt_data));
            wipe(out);
            return std::string();
        }
        out += piece;
    }
    explicit_bzero(data.get(), sizeof(struct crypt_data));
    return out;
}
