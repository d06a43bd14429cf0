// A password file as htpasswd writes it: any bytes; users and passwords
// taken from the input are checked against it, and one user's password is
// changed and saved.
//
// Hashes whose work factor the file itself sets are checked only within the
// bound of their scheme (hashcost::WithinBound), so a costly hash is refused
// at once rather than taken for a hang.
#include <string>

#include "CommonUnits/Access/FilePassword.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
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
