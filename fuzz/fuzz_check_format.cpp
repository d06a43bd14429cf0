// Typed text checked against every edit kind of the settings pages: the first
// byte picks the kind, the rest is the text (UTF-8, as an edit hands it over).
#include <QString>

#include <string>

#include "fuzz_support.h"
#include "ui/subpage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const EDIT_TYPE kinds[] = {EDIT_TYPE_NAME,      EDIT_TYPE_TEXT,        EDIT_TYPE_IPV4,
                                      EDIT_TYPE_IPV6,      EDIT_TYPE_IPV4_MASK,   EDIT_TYPE_IPV6_PREFIX,
                                      EDIT_TYPE_NUMBER,    EDIT_TYPE_ACCOUNT};
    if (size == 0) {
        return 0;
    }
    const EDIT_TYPE kind = kinds[data[0] % (sizeof(kinds) / sizeof(kinds[0]))];
    const std::string bytes = phonefuzz::text(data + 1, size - 1);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
    const bool valid = CCheckFormat::IsFormatValid(text, kind);
    if (valid) {
        // Nothing valid is empty, longer than its kind allows or outside
        // printable ASCII.
        FUZZ_CHECK(!text.isEmpty() && text.size() <= CCheckFormat::MaxLength(kind));
        for (QChar c : text) {
            FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() <= 0x7e);
        }
    }
    // The same text gives the same answer.
    FUZZ_CHECK(CCheckFormat::IsFormatValid(text, kind) == valid);
    return 0;
}
