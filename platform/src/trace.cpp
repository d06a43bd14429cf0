// Log output of the platform stand-in.
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>
#include <sys/time.h>

#include "platform/log_capture.h"
#include "qel/trace.h"

namespace platform {
namespace detail {
// Follows the size of LogState::captures and changes under the same mutex; being atomic, it can be
// read without that mutex.
std::atomic<int> g_logCaptureCount{0};
// Starts at the same value as LogState::anyLevel, and the two have to agree.
// updateHighestLevelLocked refreshes it after each change of a level.
std::atomic<int> g_logHighestLevel{6};
}  // namespace detail
}  // namespace platform

namespace {

// The local "HH:MM:SS" of the second a line is written in, kept for the
// lines of the same second (and made again when the time zone changes).
class SecondStamp {
public:
    // The returned reference points to the cached text, which the next call may rewrite, so the
    // caller keeps holding the log mutex while using it.
    const std::string& For(time_t second)
    {
        if (second != m_second || timezone != m_zone || daylight != m_daylight) {
            struct tm tmv;
            localtime_r(&second, &tmv);
            char stamp[32];
            const size_t n = strftime(stamp, sizeof(stamp), "%H:%M:%S", &tmv);
            m_text.assign(stamp, n);
            m_second = second;
            m_zone = timezone;
            m_daylight = daylight;
        }
        return m_text;
    }

private:
    time_t m_second = -1;
    long m_zone = 0;
    int m_daylight = 0;
    std::string m_text;
};

struct LogState {
    std::mutex mutex;
    SecondStamp stamp;  // guarded by the mutex
    // Applies to modules without an entry in moduleLevels.
    int anyLevel = 6;
    std::map<int, int> moduleLevels;
    FILE* file = nullptr;
    std::string filePath;
    // Not owned: a LogCapture enters itself when built and leaves when destroyed.
    std::vector<platform::LogCapture*> captures;
    // Each secret with the count of its registrations.
    std::map<std::string, unsigned int> secrets;
};

LogState& L()
{
    // Never deleted, so destructors of static objects can still log while the program ends.
    static LogState* s = new LogState;
    return *s;
}

// The caller holds the mutex. With a general level of 3 and module 11 at 7 the result is 7: a
// level above it is printed for no module.
void updateHighestLevelLocked(LogState& s)
{
    int highest = s.anyLevel;
    for (const auto& entry : s.moduleLevels) {
        highest = entry.second > highest ? entry.second : highest;
    }
    platform::detail::g_logHighestLevel.store(highest, std::memory_order_release);
}

void maskSecretsLocked(const LogState& s, std::string& text)
{
    for (const auto& entry : s.secrets) {
        const std::string& secret = entry.first;
        // The search goes on behind the three stars, so a replacement is not masked again; a
        // secret that is itself "***" would otherwise loop forever. Empty keys would match at each
        // position, but addLogSecret refuses them.
        for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 3)) {
            text.replace(pos, secret.size(), "***");
        }
    }
}

// The one place where lines are written. The mutex is held throughout, which keeps lines of
// different threads apart; nothing called from here may log, or it would wait for its own lock.
void emit(int module, int level, const std::string& raw)
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string text = raw;
    maskSecretsLocked(s, text);
    // Captures get the masked text before the level test, so they also record lines that are not
    // printed.
    for (platform::LogCapture* c : s.captures) {
        c->add(module, level, text);
    }
    auto it = s.moduleLevels.find(module);
    int limit = it != s.moduleLevels.end() ? it->second : s.anyLevel;
    if (level > limit) {
        return;
    }
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // The text up to a NUL, or without its line breaks at the end.
    size_t end = text.find('\0');
    if (end == std::string::npos) {
        end = text.size();
        while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
            --end;
        }
    }
    // "HH:MM:SS.mmm <module:level> text": the clock part is made once a second.
    char rest[48];
    const int made = snprintf(rest, sizeof(rest), ".%03d <%d:%d> ", static_cast<int>(tv.tv_usec / 1000), module, level);
    // snprintf returns the length it wanted, not what it stored, so the value is limited to the 47
    // characters that fit.
    const size_t restSize = made > 0 ? std::min(static_cast<size_t>(made), sizeof(rest) - 1) : 0;
    const std::string& clock = s.stamp.For(tv.tv_sec);
    std::string line;
    line.reserve(clock.size() + restSize + end + 1);
    line.append(clock).append(rest, restSize).append(text, 0, end).push_back('\n');
    FILE* out = s.file != nullptr ? s.file : stderr;
    fwrite(line.data(), 1, line.size(), out);
    // Flushed per line, so a line does not stay behind in the stdio buffer if the process dies.
    fflush(out);
}

}  // namespace

namespace platform {

namespace {
// Values of query parameters that carry a password ("password", "passwd",
// "pwd", any case) become "***".
std::string maskQueryPasswords(const std::string& text)
{
    static const char* const names[] = {"password=", "passwd=", "pwd="};
    // A name counts only right after "?", "&" or ";": most texts (log lines)
    // have none of them and are returned as they are without a scan per name.
    if (text.find('?') == std::string::npos && text.find('&') == std::string::npos &&
        text.find(';') == std::string::npos) {
        return text;
    }
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t best = std::string::npos;
        size_t bestLen = 0;
        for (const char* name : names) {
            const size_t len = strlen(name);
            for (size_t i = pos; i + len <= text.size(); ++i) {
                const char before = i == 0 ? '\0' : text[i - 1];
                if ((before == '?' || before == '&' || before == ';') && strncasecmp(text.c_str() + i, name, len) == 0) {
                    // Each name is searched from pos and the earliest hit wins, so several
                    // parameters are handled in text order whatever the order of names.
                    if (i < best) {
                        best = i;
                        bestLen = len;
                    }
                    break;
                }
            }
        }
        if (best == std::string::npos) {
            break;
        }
        const size_t valueStart = best + bestLen;
        // In "?user=a&pwd=x1&b=2" the value runs from "x1" to the next '&', giving
        // "?user=a&pwd=***&b=2". An empty value gets no stars.
        size_t valueEnd = text.find_first_of("&#; \t\r\n\"'<>", valueStart);
        if (valueEnd == std::string::npos) {
            valueEnd = text.size();
        }
        out.append(text, pos, valueStart - pos);
        if (valueEnd > valueStart) {
            out.append("***");
        }
        pos = valueEnd;
    }
    out.append(text, pos, std::string::npos);
    return out;
}
}  // namespace

// Replaces the part before '@' in URLs, then password parameters, then registered secrets. It
// takes the log mutex for the last step, so it must not be called with that mutex held; the
// logging functions call it before emit.
std::string maskUrlCredentials(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t scheme = text.find("://", pos);
        if (scheme == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        size_t authStart = scheme + 3;
        out.append(text, pos, authStart - pos);
        size_t end = text.find_first_of("/?# \t\r\n\"'<>", authStart);
        if (end == std::string::npos) {
            end = text.size();
        }
        size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
        if (at != std::string::npos && at >= authStart && at < end) {
            out.append("***@");
            pos = at + 1;
        } else {
            pos = authStart;
        }
    }
    out = maskQueryPasswords(out);
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    maskSecretsLocked(s, out);
    return out;
}

void addLogSecret(const std::string& secret)
{
    if (secret.size() < 3) {
        return;  // too short to tell apart from ordinary text
    }
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counted, because two owners may register the same text: it stays masked until each has
    // removed it.
    ++s.secrets[secret];
}

void removeLogSecret(const std::string& secret)
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.secrets.find(secret);
    if (it == s.secrets.end()) {
        return;
    }
    if (--it->second == 0) {
        s.secrets.erase(it);
    }
}

size_t logSecretCount()
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.secrets.size();
}

void ScopedLogSecret::set(const std::string& secret)
{
    if (secret == m_secret) {
        return;
    }
    reset();
    // m_secret stays empty here, so a later reset does not take away a registration this object
    // never made.
    if (secret.size() < 3) {
        return;  // not taken by addLogSecret either
    }
    addLogSecret(secret);
    m_secret = secret;
}

void ScopedLogSecret::reset()
{
    if (!m_secret.empty()) {
        removeLogSecret(m_secret);
        m_secret.clear();
    }
}

void setLogLevel(int module, int level)
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A negative module sets the general level and forgets the single ones, so module levels have
    // to be set after it to last.
    if (module < 0) {
        s.anyLevel = level;
        s.moduleLevels.clear();
    } else {
        s.moduleLevels[module] = level;
    }
    updateHighestLevelLocked(s);
}

int logLevel(int module)
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.moduleLevels.find(module);
    return it != s.moduleLevels.end() ? it->second : s.anyLevel;
}

// An empty path closes the file and sends output back to stderr. The old file is closed before the
// new one is opened, so after a failed open output goes to stderr too, not to the old file.
bool setLogFile(const std::string& path)
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file != nullptr && path == s.filePath) {
        return true;  // already writing there
    }
    if (s.file != nullptr) {
        fclose(s.file);
        s.file = nullptr;
        s.filePath.clear();
    }
    if (path.empty()) {
        return true;
    }
    // 'a' appends to an existing log, and 'e' closes the descriptor on exec, so programs started
    // by runProgram do not inherit it.
    s.file = fopen(path.c_str(), "ae");
    if (s.file != nullptr) {
        s.filePath = path;
    }
    return s.file != nullptr;
}

LogCapture::LogCapture()
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    // From here on emit may call add from any thread, until the destructor takes the pointer out
    // under the same mutex.
    s.captures.push_back(this);
    platform::detail::g_logCaptureCount.fetch_add(1, std::memory_order_acq_rel);
}

LogCapture::~LogCapture()
{
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.captures.begin(); it != s.captures.end(); ++it) {
        if (*it == this) {
            s.captures.erase(it);
            platform::detail::g_logCaptureCount.fetch_sub(1, std::memory_order_acq_rel);
            break;
        }
    }
}

void LogCapture::add(int module, int level, const std::string& text)
{
    // emit calls this with the log mutex held, so the order is log mutex first, then m_mutex. Code
    // holding m_mutex must not log.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({module, level, text});
}

std::vector<LogCapture::Line> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& l : m_lines) {
        if (l.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string LogCapture::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (const auto& l : m_lines) {
        out += l.text;
        // A text that ends in a line break already gets no second one.
        if (out.empty() || out.back() != '\n') {
            out += '\n';
        }
    }
    return out;
}

}  // namespace platform

void app_log(int module, int level, const char* format, ...)
{
    // The level first: a line nobody sees is neither formatted nor masked.
    if (format == nullptr || !platform::logLineWanted(level)) {
        return;
    }
    // Longer messages are cut to 2047 characters.
    char buffer[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buffer, sizeof(buffer), format, ap);
    va_end(ap);
    emit(module, level, platform::maskUrlCredentials(buffer));
}

void qelWarningMessage(int code, const char* file, int line, const char* text)
{
    char buffer[1024];
    snprintf(buffer, sizeof(buffer), "WARNING(%d) %s:%d: %s", code, file != nullptr ? file : "?", line,
             text != nullptr ? text : "");
    emit(0, APP_LOG_WARNING, platform::maskUrlCredentials(buffer));
}

namespace QEL_TraceHelper {

void qelReportFailedCheck(const char* file, int line, const char* text)
{
    char buffer[1024];
    snprintf(buffer, sizeof(buffer), "ERROR %s:%d: %s", file != nullptr ? file : "?", line, text != nullptr ? text : "");
    emit(0, APP_LOG_ERR, platform::maskUrlCredentials(buffer));
}

void qelTrace(int level, const char* format, ...)
{
    // Levels up to 3 become warnings, so the message of runProgram is one; higher numbers are
    // debug output.
    const int logLevel = level <= 3 ? APP_LOG_WARNING : APP_LOG_DEBUG;
    if (format == nullptr || !platform::logLineWanted(logLevel)) {
        return;
    }
    char buffer[2048];
    const int head = snprintf(buffer, sizeof(buffer), "trace(%d) ", level);
    va_list ap;
    va_start(ap, format);
    // The text follows the prefix in the same buffer. The prefix is at most 19 characters even for
    // the longest int, so the remaining size stays positive.
    vsnprintf(buffer + head, sizeof(buffer) - static_cast<size_t>(head), format, ap);
    va_end(ap);
    emit(0, logLevel, platform::maskUrlCredentials(buffer));
}

// The name is copied, so the caller's text need not live until the destructor writes the matching
// "leave" line.
chTraceStack::chTraceStack(const char* name) : m_name(name != nullptr ? name : "")
{
    qelTrace(kScopeLevel, "enter %s", m_name.c_str());
}

chTraceStack::~chTraceStack()
{
    qelTrace(kScopeLevel, "leave %s", m_name.c_str());
}

}  // namespace QEL_TraceHelper
