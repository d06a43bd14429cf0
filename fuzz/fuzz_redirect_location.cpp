// A location the redirect service answers, read by the redirect client:
// the user name and password taken out of it, and the server URL rebuilt
// with them.
#include <string>

#include "Autoboard/AutopControl.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static CAutopControl* control = GetAutopController();
    // Nothing learnt from the previous input.
    control->Exit();
    const std::string url = phonefuzz::text(data, size);
    const bool parsed = control->ParseUserName(url.c_str());
    const std::string server = control->GetServerUrl();
    const std::string user = control->GetUserName();
    if (!parsed) {
        // A refused location changes nothing.
        FUZZ_CHECK(server.empty() && user.empty());
    }
    if (!user.empty()) {
        const std::string packed = control->PacketRedirectURL();
        // Four parts of at most 199 characters and the separators.
        FUZZ_CHECK(packed.size() <= 4 * 199 + 5);
        // The location as it came, up to its first blank.
        FUZZ_CHECK(url.compare(0, packed.size(), packed) == 0);
        // No '@' left before the path: the host is plain.
        const size_t host = server.find("://") + 3;
        FUZZ_CHECK(server.find('@', host) == std::string::npos ||
                   server.find('@', host) > server.find_first_of("/?#", host));
        // Reading the rebuilt URL again gives the same parts.
        control->Exit();
        FUZZ_CHECK(control->ParseUserName(packed.c_str()));
        FUZZ_CHECK(control->GetServerUrl() == server && control->GetUserName() == user);
        FUZZ_CHECK(control->PacketRedirectURL() == packed);
    }
    phonefuzz::drain();
    return 0;
}
