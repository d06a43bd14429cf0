// Tests: collects every log line (before level filtering) while it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class LogCapture {
public:
    struct Line {
        int module;
        int level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    bool contains(const std::string& fragment) const;
    std::string all() const;
    void add(int module, int level, const std::string& text);

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

}  // namespace platform
