// Action-URL templates and call data: any bytes split at newlines into a
// template and the record's fields, filled in. Whatever the values hold, the
// URL keeps the structure of its template: no '&', '?', '#', blank or control
// byte comes from a value.
#include <algorithm>
#include <string>
#include <vector>

#include "ActionUR/ActionUrl/ActionUrl.h"
#include "fuzz_support.h"

namespace {

size_t structural(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return c == '&' || c == '?' || c == '#' || u <= 0x20 || u >= 0x7f;
    }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static NS_AU::CActionUrl* url = NS_AU::CActionUrl::GetInstance();
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size && i < 64 * 1024; ++i) {
        if (data[i] == '\n' && parts.size() < 15) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    parts.resize(15);
    ActionUrlData record;
    std::string* fields[] = {&record.m_strActiveUrl,     &record.m_strActiveUser, &record.m_strActiveHost,
                             &record.m_strLocal,         &record.m_strDisplayLocal, &record.m_strRemote,
                             &record.m_strDisplayRemote, &record.m_strCallId,     &record.m_strDuration,
                             &record.m_strCallDirection, &record.m_strCallNumber, &record.m_strAccountId,
                             &record.m_strTarget,        &record.m_strNoAnswerDelay};
    for (size_t i = 0; i < 14; ++i) {
        *fields[i] = parts[i + 1];
    }
    const std::string filled = url->MyReplaceVar(parts[0], record);
    FUZZ_CHECK(structural(filled) == structural(parts[0]));
    return 0;
}
