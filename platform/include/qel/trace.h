// Logging and non-fatal reports of the platform.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// Log levels used across the phone.
enum {
    APP_LOG_ERR = 3,
    APP_LOG_WARNING = 4,
    APP_LOG_NOTICE = 5,
    APP_LOG_INFO = 6,
    APP_LOG_DEBUG = 7,
};

// One line per call, tagged with module and level. Lines above the level set
// for the module (run_cmd_log_apply) are dropped. Credentials inside URLs
// ("scheme://user:password@host") and the values of password query
// parameters ("?password=...", "&passwd=...", "&pwd=...") are masked before
// the line is written.
void app_log(int module, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Broken assumption report: always logged as a warning with source and line.
void qelWarningMessage(int code, const char* file, int line, const char* text);

namespace QEL_TraceHelper {
// Writes the report of a failed check (the out-of-line half of
// qelErrorMessage).
void qelReportFailedCheck(const char* file, int line, const char* text);

// Non-fatal check: reported only when condition is false; the caller goes on.
// A check that holds returns at once, without a call.
inline void qelErrorMessage(int condition, const char* file, int line, const char* text)
{
    if (__builtin_expect(condition == 0, 0)) {
        qelReportFailedCheck(file, line, text);
    }
}

// Trace line of the platform, written where the log goes (standard error
// unless a log file is set). Levels 0 to 3 report faults and are written as
// warnings of module 0; higher levels are debug lines.
void qelTrace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A traced scope: "enter <name>" when made, "leave <name>" when it ends, as
// debug trace lines.
class chTraceStack {
public:
    explicit chTraceStack(const char* name);
    ~chTraceStack();
    chTraceStack(const chTraceStack&) = delete;
    chTraceStack& operator=(const chTraceStack&) = delete;

private:
    static const int kScopeLevel = 5;
    std::string m_name;
};
}  // namespace QEL_TraceHelper

namespace platform {

// Replaces the password (and user) of every "scheme://user:password@" in text,
// and the value of every password query parameter, with "***". Used by
// app_log and by callers that echo URLs.
std::string maskUrlCredentials(const std::string& text);
// A secret (a password put into a request) that no log line may show: from
// now on every occurrence is written as "***". Texts shorter than three
// characters are not taken.
void addLogSecret(const std::string& secret);
// Lets go of one registration of a secret: it is shown again once every
// registration of it has been let go. A text never registered (or too short
// to be taken) changes nothing, so a caller can never unmask a secret that
// another part of the process still holds.
void removeLogSecret(const std::string& secret);
// The number of secrets registered now.
size_t logSecretCount();

// A secret held while the object lives (for a value that is secret only for
// a while, such as the number of a password call): set registers it, letting
// go of the one held before; the destructor lets go of it.
class ScopedLogSecret {
public:
    ScopedLogSecret() = default;
    ~ScopedLogSecret() { reset(); }
    ScopedLogSecret(const ScopedLogSecret&) = delete;
    ScopedLogSecret& operator=(const ScopedLogSecret&) = delete;
    void set(const std::string& secret);
    void reset();
    const std::string& value() const { return m_secret; }

private:
    std::string m_secret;
};

namespace detail {
// Read without a lock: the log captures alive (they take every line) and the
// highest level any module writes.
extern std::atomic<int> g_logCaptureCount;
extern std::atomic<int> g_logHighestLevel;
}  // namespace detail
// Whether a line of that level would be written or captured now (app_log
// drops every other line before formatting it): a caller whose arguments
// cost something to make asks first.
inline bool logLineWanted(int level)
{
    return detail::g_logCaptureCount.load(std::memory_order_acquire) > 0 ||
           level <= detail::g_logHighestLevel.load(std::memory_order_acquire);
}
// Module numbers of the log run from 0 to kLogModuleLast.
const int kLogModuleLast = 255;
// Sets the highest level written for a module (-1: every module).
void setLogLevel(int module, int level);
int logLevel(int module);
// Sends log lines to a file instead of standard error (empty path: stderr).
bool setLogFile(const std::string& path);

}  // namespace platform
