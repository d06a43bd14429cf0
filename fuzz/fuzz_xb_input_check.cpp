// An entry of an input screen's field: the first byte picks the field's input
// type (every type, and one outside the list), the rest is the entered text,
// any bytes. The check must agree with the C library's scanf reading of the
// type's format wherever that reading is defined (no number beyond int; an
// address holding a NUL is none), and a failed entry names its own type's tip.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "XmlBrowserUI/XMLInputFrame.h"
#include "fuzz_support.h"
#include "platform/device.h"

namespace {

// True when a run of digits could overflow a scanf "%d".
bool HasLongNumber(const char* text)
{
    int run = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        run = (*p >= '0' && *p <= '9') ? run + 1 : 0;
        if (run > 9) {
            return true;
        }
    }
    return false;
}

bool In(int v, int low, int high)
{
    return v >= low && v <= high;
}

// The format's reading by the C library.
bool ScanfValid(INPUT_TYPE type, const std::string& text)
{
    const char* s = text.c_str();
    int a = 0;
    int b = 0;
    int c = 0;
    char word[16] = {0};
    switch (type) {
    case INPUT_IP:
        return text.empty() || (strlen(s) == text.size() && netIsValidIP(s));
    case INPUT_TIME_US:
        return sscanf(s, "%d:%d:%d %15s", &a, &b, &c, word) == 4 && In(a, 1, 12) && In(b, 0, 59) && In(c, 0, 59) &&
               (strcmp(word, "AM") == 0 || strcmp(word, "PM") == 0);
    case INPUT_TIME_INT:
        return sscanf(s, "%d:%d:%d", &a, &b, &c) == 3 && In(a, 0, 23) && In(b, 0, 59) && In(c, 0, 59);
    case INPUT_DATE_US:
        return sscanf(s, "%d/%d/%d", &a, &b, &c) == 3 && In(a, 1, 12) && In(b, 1, 31) && In(c, 0, 9999);
    case INPUT_DATE_INT:
        return sscanf(s, "%d/%d/%d", &a, &b, &c) == 3 && In(a, 1, 31) && In(b, 1, 12) && In(c, 0, 9999);
    default:
        return true;
    }
}

XB_TIP_TYPE TipOf(INPUT_TYPE type)
{
    switch (type) {
    case INPUT_IP:
        return XB_TIP_INVALID_IP;
    case INPUT_TIME_US:
        return XB_TIP_INVALID_US_TIME;
    case INPUT_TIME_INT:
        return XB_TIP_INVALID_TIME;
    case INPUT_DATE_US:
        return XB_TIP_INVALID_US_DATE;
    case INPUT_DATE_INT:
        return XB_TIP_INVALID_DATE;
    default:
        return XB_TIP_NONE;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    if (size == 0) {
        return 0;
    }
    const INPUT_TYPE type = static_cast<INPUT_TYPE>(data[0] % 9);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const XB_TIP_TYPE tip = CXMLInputFrame::CheckInput(type, text);
    FUZZ_CHECK(tip == XB_TIP_NONE || tip == TipOf(type));
    FUZZ_CHECK(CXMLInputFrame::CheckInput(type, text) == tip);
    if (!HasLongNumber(text.c_str())) {
        FUZZ_CHECK((tip == XB_TIP_NONE) == ScanfValid(type, text));
    }
    return 0;
}
