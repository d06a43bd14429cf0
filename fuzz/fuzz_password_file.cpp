// A password file as htpasswd writes it: any bytes; users and passwords
// taken from the input are checked against it.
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
    return 0;
}
