// A URI of an XML browser object: any text, through the URI processor with
// the recorded stand-ins (lamps, keys, keypad, remote directory, restarts).
// Links that would leave the machine (http, https, Wav.Play) only go through
// the percent-encoding, which must leave nothing outside its kept set and
// "%XX", and give the same text when run again.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "XmlBrowser/Uri/URIProcesser.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "fuzz_support.h"
#include "platform/journal.h"
#include "platform/sleep.h"

namespace {

bool Encoded(const std::string& text)
{
    static const char kKept[] = "~!*()'@#$&=:/,;?-_.";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || std::isxdigit(static_cast<unsigned char>(text[i + 1])) == 0 ||
                std::isxdigit(static_cast<unsigned char>(text[i + 2])) == 0) {
                return false;
            }
        } else if (std::isalnum(c) == 0 && std::strchr(kKept, c) == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static bool started = false;
    if (!started) {
        started = true;
        platform::setSleepHandler([](unsigned int) {});
        xmlbrowser_Init();
    }
    const std::string text = phonefuzz::text(data, size);
    if (!text.empty()) {
        QEL_StringHelper::chReferenceStringT<char> once(text.c_str(), static_cast<int>(text.size()));
        encodeURI(once);
        const std::string first = static_cast<const char*>(once);
        FUZZ_CHECK(Encoded(first));
        QEL_StringHelper::chReferenceStringT<char> twice(first.c_str(), static_cast<int>(first.size()));
        encodeURI(twice);
        FUZZ_CHECK(first == static_cast<const char*>(twice));
    }
    const std::string word = text.substr(0, text.find(':'));
    if (word != "http" && word != "https" && word != "Wav.Play") {
        std::string uri = text;
        GetURIProcesserInstance()->ProcessURI(uri);
    }
    phonefuzz::drain();
    xmlbrowser_testing::Reset();
    xmlbrowser_Init();
    platform::journal::clear();
    return 0;
}
