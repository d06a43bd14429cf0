// Shared helpers of the template tests: counting non-fatal reports and
// building 16-bit texts.
#pragma once

#include <string>
#include <vector>

#include "platform/log_capture.h"
#include "test_root.h"

namespace tpltest {

// Reports of one header with exactly this condition text.
inline int countReports(const platform::LogCapture& log, const std::string& header, const std::string& text)
{
    int n = 0;
    const std::string prefix = "ERROR " + header + ":";
    const std::string suffix = ": " + text;
    for (const auto& line : log.lines()) {
        const std::string& t = line.text;
        if (t.compare(0, prefix.size(), prefix) == 0 && t.size() >= suffix.size() &&
            t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0) {
            ++n;
        }
    }
    return n;
}

// Every report of any header.
inline int countAllReports(const platform::LogCapture& log)
{
    int n = 0;
    for (const auto& line : log.lines()) {
        if (line.text.compare(0, 10, "ERROR lib/") == 0) {
            ++n;
        }
    }
    return n;
}

// A zero-terminated 16-bit text.
class U16 {
public:
    explicit U16(const char16_t* text)
    {
        for (; *text != 0; ++text) {
            m_chars.push_back(static_cast<unsigned short>(*text));
        }
        m_chars.push_back(0);
    }
    const unsigned short* get() const { return m_chars.data(); }
    operator const unsigned short*() const { return m_chars.data(); }

private:
    std::vector<unsigned short> m_chars;
};

// Fixture: fresh root plus a capture of the reports.
class TemplateTest : public phonetest::RootedTest {
protected:
    int reports(const std::string& header, const std::string& text) const { return countReports(log, header, text); }
    int allReports() const { return countAllReports(log); }

    platform::LogCapture log;
};

}  // namespace tpltest
