// The URL check of the network file action and its HTTP/1.0 client.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "TaskAction/Load_URL.h"
#include "TaskAction/NetworkFileAction.h"
#include "config/configParser.h"
#include "dl/download.h"
#include "qel/fdset.h"
#include "qel/trace.h"

namespace NS_TA {

// Decides whether a URL may be used by fetching it and comparing the answer's body with two fixed
// words. CheckUrl copies the URL into a writable buffer, picks the plain HTTP client or the
// download library by scheme, and turns the number that comes back into the job's error type. On
// the HTTP path, parsing fills host, port and path, http_get sends the request through http_query,
// and then headers and body are read from the same socket. m_nState carries the outcome across
// these calls and starts at -1, so a Load_URL object serves one check.
char http_user_agent[120] = {0};

namespace {

const size_t kUrlBuffer = 261;       // the URL as handed to the check, 260 characters at most
const size_t kHttpsUrlBuffer = 100;  // the rebuilt HTTPS URL, 99 characters at most
// Counts the terminating zero, so a request of 511 characters is the longest that http_query
// sends.
const size_t kRequestBuffer = 512;
// Counts stored characters only, so line buffers are declared one byte larger for the terminator.
const int kLineMaximum = 511;
// The body is kept up to this size; a longer one is read on and dropped (it
// can only be "any other answer").
const int kBodyKept = 64 * 1024;

// 0 "OK", 1 "NOK", 2 anything else; a leading UTF-8 byte-order mark is
// skipped.
int VerdictOf(const char* data, int length)
{
    // The length test comes first so that a body of one or two bytes is not read past its end.
    if (length > 2 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
        static_cast<unsigned char>(data[2]) == 0xBF) {
        data += 3;
        length -= 3;
    }
    // The match is exact in length and case. "OK" after a byte-order mark is 5 bytes, becomes 2
    // and gives 0, while "OK" followed by a line feed is 3 bytes and gives 2.
    if (length == 2 && memcmp(data, "OK", 2) == 0) {
        return 0;
    }
    if (length == 3 && memcmp(data, "NOK", 3) == 0) {
        return 1;
    }
    return 2;
}

// The steady clock keeps a running deadline unaffected when the system time is set.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int LeftMs(long long deadline)
{
    // Never negative, so an expired deadline turns into a poll with no wait. The cast holds
    // because deadlines lie at most 15000 ms ahead.
    long long left = deadline - NowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// ---------------------------------------------------------------- job side

bool CNetworkFileAction::CheckUrl()
{
    // False means that no check was made: no memory, a URL that is too long or an unsupported
    // scheme. Once a client has run the result is true even for a failed check, so callers must
    // read the error type for the verdict.
    Load_URL* loader = new (std::nothrow) Load_URL;
    if (loader == nullptr) {
        SetTaskActionErrorType(TA_NO_RESOURCE);
        return false;
    }
    // A URL that does not fit is refused, never checked cut short.
    if (m_strURL.size() >= kUrlBuffer) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "check url: URL longer than %d characters refused\n",
                static_cast<int>(kUrlBuffer - 1));
        SetTaskActionErrorType(TA_URL_CHECK_FAILED);
        delete loader;
        return false;
    }
    // The clients write zeros into the URL while splitting it, so they get this copy and m_strURL
    // stays whole. Clearing the buffer also supplies the terminator, since the size test above
    // leaves at least one byte free.
    char buffer[kUrlBuffer];
    memset(buffer, 0, sizeof(buffer));
    memcpy(buffer, m_strURL.data(), m_strURL.size());
    const int scheme = GetNetworkFileProtocolType(buffer);
    if (scheme == TA_PROTOCOL_NONE) {
        SetTaskActionErrorType(TA_URL_CHECK_FAILED);
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "DownloadFile: TA_PROTOCOL_NOT_SUPPORTED\n");
        delete loader;
        return false;
    }
    const int verdict = scheme == TA_PROTOCOL_HTTP ? loader->http_receive(buffer) : loader->https_receive(buffer);
    // 0 to 2 come from VerdictOf, 3 is a body that did not arrive in time, and -1 means that no
    // usable answer was obtained.
    switch (verdict) {
    case 0:
        SetTaskActionErrorType(TA_NO_ERROR);
        break;
    case 1:
        SetTaskActionErrorType(TA_URL_CHECK_NOK);
        break;
    case 2:
        SetTaskActionErrorType(TA_URL_CHECK_BAD_ANSWER);
        break;
    case 3:
        SetTaskActionErrorType(TA_URL_CHECK_TIMEOUT);
        break;
    case -1:
        SetTaskActionErrorType(TA_URL_CHECK_FAILED);
        break;
    default:
        SetTaskActionErrorType(TA_GENERAL_FAILURE);
        break;
    }
    delete loader;
    return true;
}

// ---------------------------------------------------------------- client

Load_URL::Load_URL()
    : m_nReadTimeoutMs(5000),
      m_nReadTries(3),
      m_nPort(80),
      m_nState(-1),
      m_nLineTimeoutMs(15000),
      m_nConnectTimeoutMs(5000),
      m_nConnectTries(5)
{
}

Load_URL::~Load_URL()
{
    FreeParsed();
}

// Clears host and path only. Port and state stay, and http_receive relies on that when it returns
// m_nState afterwards.
void Load_URL::FreeParsed()
{
    m_strHost.clear();
    m_strPath.clear();
}

// Returns the number that CheckUrl translates. An answer other than 200, such as 404, leaves
// m_nState at its initial -1 and so counts as a failed check.
int Load_URL::http_receive(char* url)
{
    std::string path;
    if (http_parse_url(url, path) != 0) {
        FreeParsed();
        return -1;
    }
    char* data = nullptr;
    int length = 0;
    const int status = http_get(path, &data, &length);
    // A body timeout also makes http_get return -1, so state 3 is excluded here. Otherwise a
    // timeout would be reported as a plain failure.
    if (status == -1 && m_nState != 3) {
        free(data);
        FreeParsed();
        return -1;
    }
    if (status == 200 && m_nState != 3 && data != nullptr) {
        m_nState = VerdictOf(data, length);
    }
    free(data);
    FreeParsed();
    return m_nState;
}

int Load_URL::http_parse_url(char* url, std::string& path)
{
    FreeParsed();
    path.clear();
    if (url == nullptr || strncmp(url, "http://", 7) != 0) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Invalid url - must start with 'http://'\n");
        return -1;
    }
    char* host = url + 7;
    char* end = host + strcspn(host, ":/");
    const char stop = *end;
    *end = '\0';
    if (stop == ':') {
        char* digits = end + 1;
        char* after = nullptr;
        errno = 0;
        // strtol by itself would take leading blanks or a sign, so the first character must be a
        // digit. If it is not, port is -1 and the test below ends before it reads the null pointer
        // in after.
        long port = isdigit(static_cast<unsigned char>(*digits)) ? strtol(digits, &after, 10) : -1;
        // The digits must run up to the end or to a "/", so "80x" is refused, as are 0 and 65536.
        if (port <= 0 || port > 65535 || errno != 0 || (*after != '\0' && *after != '/')) {
            app_log(TA_LOG_MODULE, APP_LOG_WARNING, "Invalid port in url\n");
            return -1;
        }
        m_nPort = static_cast<int>(port);
        path = *after == '/' ? after + 1 : "";
    } else if (stop == '/') {
        m_nPort = 80;
        path = end + 1;
    } else {
        m_nPort = 80;
    }
    m_strHost = host;
    m_strPath = path;
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "host=(%s), port=%d, filename=(%s)\n\n", m_strHost.c_str(), m_nPort,
            m_strPath.c_str());
    return 0;
}

// Returns 200 with a zero-terminated body that the caller must free, another status without a
// body, or -1. Every path leaves the socket closed.
int Load_URL::http_get(const std::string& path, char** data, int* length)
{
    *data = nullptr;
    *length = 0;
    int sock = -1;
    const int status = http_query("GET", path, "", true, nullptr, 0, &sock);
    // Redirects are not followed: a 302 ends here like any other status. The socket is still open
    // when a status line was received, and is -1 when the query itself failed.
    if (status != 200) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Return Not 200OK, ret = %d\n", status);
        if (sock >= 0) {
            close(sock);
        }
        return status;
    }
    int contentLength = 0;
    char line[kLineMaximum + 1];
    for (;;) {
        // The length returned counts the line's end characters, so the blank line that closes the
        // headers gives 1 or 2 with an empty buffer. Values below 1 are a closed connection, an
        // error or a timeout.
        const int n = http_read_line(sock, line, kLineMaximum);
        if (n < 1) {
            app_log(TA_LOG_MODULE, APP_LOG_INFO, "Read error on socket while reading result\n");
            close(sock);
            return -1;
        }
        if (line[0] == '\0') {
            break;
        }
        // The header's name is matched without regard to case.
        for (char* p = line; *p != '\0' && *p != ':'; ++p) {
            *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
        }
        int value = 0;
        if (sscanf(line, "content-length: %d", &value) == 1) {
            contentLength = value;
        }
    }
    // The body is measured by its announced length alone, so an answer without a positive
    // Content-Length fails the check even if it has a body.
    if (contentLength <= 0) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "No/Bad length in header\n");
        close(sock);
        return -1;
    }
    const int kept = std::min(contentLength, kBodyKept);
    char* body = static_cast<char*>(malloc(static_cast<size_t>(kept) + 1));
    if (body == nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Can't allocate memory\n");
        close(sock);
        return -1;
    }
    int got = http_read_buffer(sock, body, kept);
    // got counts dropped bytes too, so that it can be compared with the full length. For 70000
    // bytes, 65536 are kept and the other 4464 are read in pieces of 4096 and 368.
    if (got == kept && contentLength > kept) {
        // Read the rest of a long body and drop it.
        char scratch[4096];
        int rest = contentLength - kept;
        // Each piece is a new http_read_buffer call with a time budget of its own. A timeout
        // closes the socket and sets state 3, after which it must not be read again.
        while (rest > 0 && m_nState != 3) {
            const int want = std::min(rest, static_cast<int>(sizeof(scratch)));
            const int n = http_read_buffer(sock, scratch, want);
            if (n != want) {
                break;
            }
            rest -= n;
            got += n;
        }
    }
    if (got == contentLength) {
        close(sock);
        body[kept] = '\0';
        *data = body;
        // The bytes kept: a longer body is "any other answer" all the same.
        *length = kept;
        return 200;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "Read error while reading data\n");
    free(body);
    // In state 3 http_read_buffer has already closed the socket. A second close could hit a
    // descriptor that another thread has since been given.
    if (m_nState != 3) {
        close(sock);
    }
    return -1;
}

// Connects, sends the request and reads the status line only, leaving the headers unread. On
// success with keepOpen the socket passes to the caller through sock; on every other path it is
// closed here.
int Load_URL::http_query(const char* method, const std::string& path, const char* extraHeader, bool keepOpen,
                         const char* data, int length, int* sock)
{
    if (sock != nullptr) {
        *sock = -1;
    }
    // getaddrinfo rather than gethostbyname: several checks may run on
    // different workers at once.
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    // Only IPv4 addresses are requested, which is what makes the copy into a sockaddr_in below
    // valid. The first address found is the only one tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (m_strHost.empty() || getaddrinfo(m_strHost.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "No such host\n");
        return -1;
    }
    sockaddr_in address;
    memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(m_nPort));

    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Can't create socket\n");
        return -1;
    }
    // Must come before the first connect, which would otherwise block for as long as the system
    // likes. The socket stays non-blocking, so later reads wait in a select first.
    sockSetBlocking(fd, false);
    bool connected = false;
    // The attempts share one socket, so a later one picks up a handshake still under way. With 5
    // attempts of 5000 ms an unreachable host can take about 25 seconds.
    for (int attempt = 0; attempt < m_nConnectTries && !connected; ++attempt) {
        connected = sockAsyncConnect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address),
                                     m_nConnectTimeoutMs);
    }
    if (!connected) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Can't connect to host\n");
        close(fd);
        return -1;
    }

    char request[kRequestBuffer];
    const int used = snprintf(request, sizeof(request),
                              "%s /%.256s HTTP/1.0\r\nUser-Agent: %s\r\nHost: %s\r\n%sAccept: */*\r\n"
                              "Connection: Keep-Alive\r\n\r\n",
                              method, path.c_str(), http_user_agent, m_strHost.c_str(),
                              extraHeader != nullptr ? extraHeader : "");
    if (used < 0 || static_cast<size_t>(used) >= sizeof(request)) {
        // Never sent cut short.
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "query header too long\n");
        close(fd);
        return -1;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "query header:\n%s \n\n", request);
    // The request has to go out in a single write; a partial one counts as a failure and is not
    // continued.
    if (write(fd, request, static_cast<size_t>(used)) != used) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Write error on socket while writing header\n");
        close(fd);
        return -1;
    }
    if (data != nullptr && length > 0 && write(fd, data, static_cast<size_t>(length)) != length) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Write error on socket while writing data\n");
        close(fd);
        return -1;
    }
    char line[kLineMaximum + 1];
    if (http_read_line(fd, line, kLineMaximum) < 1) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Read error on socket while reading result\n");
        close(fd);
        return -1;
    }
    int status = 0;
    // The minor version is matched but not stored, so one conversion is a full match. "HTTP/1.1
    // 200 OK" gives 200.
    if (sscanf(line, "HTTP/1.%*d %03d", &status) != 1) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "Invalid answer from data server\n");
        close(fd);
        return -1;
    }
    if (keepOpen && sock != nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "recv header:\n%s \n ret = %d\n\n", line, status);
        *sock = fd;
    } else {
        close(fd);
    }
    return status;
}

// Reads a byte at a time so that nothing beyond the line feed is taken from the socket; the body
// is read from it later. Returns the bytes consumed, or 0 or less on failure. The buffer needs
// maximum + 1 bytes.
int Load_URL::http_read_line(int sock, char* buffer, int maximum)
{
    // One time budget for the whole line.
    const long long deadline = NowMs() + m_nLineTimeoutMs;
    int count = 0;
    int stored = 0;
    while (stored < maximum) {
        chFD_SET set(sock);
        if (set.readSelect(LeftMs(deadline)) < 0) {
            buffer[stored] = '\0';
            return 0;
        }
        char c = 0;
        if (read(sock, &c, 1) != 1) {
            buffer[stored] = '\0';
            return -count;
        }
        ++count;
        // Dropped from the text but already counted, which keeps a blank line's result above zero.
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            break;
        }
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return count;
}

// Returns the bytes read, and fewer than length means failure. Only a timeout sets state 3 and
// closes the socket; after an error or an early end the caller still has to close it.
int Load_URL::http_read_buffer(int sock, char* buffer, int length)
{
    // One time budget for the whole body.
    const long long deadline = NowMs() + m_nReadTimeoutMs;
    int got = 0;
    while (got < length) {
        bool ready = false;
        // The tries share the one deadline, so repeating the wait does not lengthen it. Once the
        // time is used up, the remaining tries only poll.
        for (int tries = 0; tries < m_nReadTries && !ready; ++tries) {
            chFD_SET set(sock);
            const int r = set.readSelect(LeftMs(deadline));
            if (r < 0) {
                return 0;
            }
            ready = r > 0;
        }
        if (!ready) {
            m_nState = 3;
            close(sock);
            return got;
        }
        const ssize_t n = read(sock, buffer + got, static_cast<size_t>(length - got));
        if (n <= 0) {
            return got;
        }
        got += static_cast<int>(n);
    }
    return got;
}

// Can be called again on the same socket: EISCONN means an earlier attempt has completed
// meanwhile, and EALREADY that it is still running.
bool Load_URL::sockAsyncConnect(int sock, const sockaddr* address, int addressLength, int milliseconds)
{
    if (connect(sock, address, static_cast<socklen_t>(addressLength)) == 0 || errno == EISCONN) {
        return true;
    }
    if (errno != EINPROGRESS && errno != EALREADY) {
        return false;
    }
    chFD_SET set(sock);
    if (set.writeSelect(milliseconds) <= 0) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof(error);
    // A socket also becomes writable when its connect fails, so the pending error has to be read
    // to tell the two apart.
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        return false;
    }
    return error == 0;
}

bool Load_URL::sockSetBlocking(int sock, bool blocking)
{
    int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(sock, F_SETFL, flags) == 0;
}

// Returns -1 only when the URL is refused before a request is made. A failed transfer gives 2, so
// unlike on the HTTP path it is reported as a bad answer.
int Load_URL::https_receive(char* url)
{
    if (url == nullptr || strncmp(url, "https://", 8) != 0) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "Invalid url - must start with 'https://'\n");
        return -1;
    }
    const int trust = configParser_GetConfigInt("HTTPSTrustCertificates");
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "ssl_trust[%d]\n", trust);

    // User information of the authority: "user:password@" before the first
    // "/", the ":" before the "@".
    char* rest = url + 8;
    const char* user = nullptr;
    const char* password = nullptr;
    char* slash = strchr(rest, '/');
    char* at = strchr(rest, '@');
    char* colon = strchr(rest, ':');
    if (at != nullptr && colon != nullptr && colon < at && (slash == nullptr || at < slash)) {
        *at = '\0';
        *colon = '\0';
        user = rest;
        password = colon + 1;
        rest = at + 1;
    }
    char checked[kHttpsUrlBuffer];
    // Built after the split, so user name and password reach neither this URL nor the log line
    // below.
    const int used = snprintf(checked, sizeof(checked), "https://%s", rest);
    if (used < 0 || static_cast<size_t>(used) >= sizeof(checked)) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "https_receive: URL longer than %d characters refused\n",
                static_cast<int>(kHttpsUrlBuffer - 1));
        return -1;
    }
    // The user name is part of the URL's credentials, masked like them.
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "https_receive: url = %s, user = %s\n", checked,
            user != nullptr && user[0] != '\0' ? "***" : "");

    DownloadUrlInfo info;
    memset(&info, 0, sizeof(info));
    info.method = DL_METHOD_GET;
    info.url = checked;
    // Both point into the caller's buffer, which has to stay unchanged while the request is
    // opened.
    info.user = const_cast<char*>(user);
    info.password = const_cast<char*>(password);
    char redirect[DL_REDIRECT_BUFFER_SIZE];
    memset(redirect, 0, sizeof(redirect));
    dl_response_t response;
    memset(&response, 0, sizeof(response));

    // The setting applies to this check's own request only: "only trusted
    // certificates" off lets it accept any certificate. Every other transfer
    // keeps the process's policy.
    const int acceptAny = trust == 0 ? 1 : 0;
    dl_set_thread_option(DL_OPTIONS_SSL_TRUST, &acceptAny);
    DL_HTTP_HANDLE handle = nullptr;
    dl_http_open(&handle, &info, redirect, &response);
    // Cleared right after the open, before any return, so that the option does not carry over to
    // later transfers on this worker thread.
    dl_clear_thread_options();
    response.msg[sizeof(response.msg) - 1] = '\0';
    app_log(TA_LOG_MODULE, APP_LOG_WARNING, "check url, result code = %d, msg = %s\n", response.status,
            response.msg);
    if (response.status != 0 || handle == nullptr) {
        dl_http_close(handle);
        return 2;
    }
    char data[8];
    memset(data, 0, sizeof(data));
    // Seven bytes are enough to decide: a byte-order mark and "NOK" take 6, so a seventh byte
    // shows that the answer is longer and gives 2.
    int n = dl_http_read(handle, data, 7, &response);
    dl_http_close(handle);
    if (n < 0) {
        n = 0;
    }
    data[n] = '\0';
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "https_receive: bufData = %s\n", data);
    return VerdictOf(data, n);
}

}  // namespace NS_TA
