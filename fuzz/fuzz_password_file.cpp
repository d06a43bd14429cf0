// A password file as htpasswd writes it: any bytes; users and passwords
// taken from the input are checked against it, and one user's password is
// changed and saved.
//
// Hashes whose work factor the file itself sets (bcrypt costs, "rounds=" of
// the SHA crypts, the memory-hard schemes) are valid but take as long as
// their factor asks: a cost-15 bcrypt hash alone runs for seconds. Inputs
// that ask for more work than the checks below allow are skipped, so that a
// slow but valid hash is never taken for a hang.
#include <cctype>
#include <cstdlib>
#include <string>

#include "CommonUnits/Access/FilePassword.h"
#include "fuzz_support.h"

namespace {

// The largest bcrypt cost and SHA-crypt rounds the target computes.
const int kMaxBcryptCost = 10;
const long kMaxShaRounds = 20000;

bool costly(const std::string& file)
{
    for (size_t at = file.find("$2"); at != std::string::npos; at = file.find("$2", at + 1)) {
        // "$2?$NN$": a variant letter, then the two-digit cost.
        if (at + 6 < file.size() && file[at + 3] == '$' && isdigit(static_cast<unsigned char>(file[at + 4])) &&
            isdigit(static_cast<unsigned char>(file[at + 5])) &&
            (file[at + 4] - '0') * 10 + (file[at + 5] - '0') > kMaxBcryptCost) {
            return true;
        }
    }
    for (size_t at = file.find("rounds="); at != std::string::npos; at = file.find("rounds=", at + 1)) {
        const char* digits = file.c_str() + at + 7;
        if (isdigit(static_cast<unsigned char>(*digits)) && strtol(digits, nullptr, 10) > kMaxShaRounds) {
            return true;
        }
    }
    return file.find("$y$") != std::string::npos || file.find("$gy$") != std::string::npos ||
           file.find("$7$") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    if (costly(std::string(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    phonefuzz::writeDeviceFile("/config/system/.htpasswd", data, size);
    filePassword file("/config/system/.htpasswd");
    std::string text = phonefuzz::text(data, size > 64 ? 64 : size);
    size_t colon = text.find(':');
    std::string user = colon == std::string::npos ? text : text.substr(0, colon);
    file.IsRightUserPassword(user, "admin");
    file.IsRightUserPassword("admin", text);
    file.IsRightUserPassword("", "");
    // A changed password survives the save, and the other users stay.
    const size_t users = file.GetUserCount();
    if (file.SetUserPassword(user, "changed-pw")) {
        FUZZ_CHECK(file.SaveToFile("/config/system/.htpasswd.saved"));
        filePassword saved("/config/system/.htpasswd.saved");
        FUZZ_CHECK(saved.IsRightUserPassword(user, "changed-pw") != 0);
        FUZZ_CHECK(saved.GetUserCount() == file.GetUserCount() && file.GetUserCount() >= users);
    }
    return 0;
}
