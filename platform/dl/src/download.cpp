// Download library of the platform over libcurl.
#include "dl/download.h"
#include "dl/dl_sim.h"

// The calls below go to libcurl through the table of its functions that
// startCurl fills.
#include <curl/curl.h>
#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Module number that curlSymbol, startCurl and dlog hand to app_log.
const int kLogModule = 1;  // platform
const char* const kRingFolder = "/tmp/DistinctRing/";

// The process-wide settings as one copyable value. currentOptions hands out a whole copy, so a
// transfer keeps the settings it started with even if dl_set_option runs meanwhile. The initial
// values here are also what dl_config_init restores.
struct Options {
    std::string userAgent;
    std::string caTrustPath;
    std::string caServerFile;
    std::string caTrustUsePath;
    std::string caServerUseFile;
    int sslMethod = 0;
    int sslTrust = 0;
    int maxRedirect = 5;
    // In bytes, 1 MiB by default; 0 switches off both checks that perform sets up, the one on the
    // announced size and the one in writeBody.
    int maxFileSize = 1048576;
    int timeout = 5;
    int useIPv6 = 0;
    int checkCN = 1;
    int authTimes = 1;
    DistinctRingConfig rings[DL_RING_TABLE_SIZE];

    // A zeroed table has empty texts, and dl_distinctive_ringtone_download skips an entry with an
    // empty text, so a fresh table matches nothing.
    Options() { memset(rings, 0, sizeof(rings)); }
};

// State shared by all threads. The mutex guards every other member and is not recursive: dlog,
// currentOptions and leastTimeout lock it themselves, so calling one of them while holding it
// would deadlock.
struct Library {
    std::mutex mutex;
    Options options;
    int logTarget = 2;
    int logLevel = 6;
    // -1 equals none of the option numbers in DL_OPTIONS, so no listed option fails at the start.
    int failingOption = -1;  // dl_sim_fail_option
    int leastTimeout = 0;    // dl_sim_least_timeout
};

Library& Lib()
{
    static Library* lib = new Library;  // never destroyed: transfers may run during exit
    return *lib;
}

// A copy of the process-wide options, taken under the lock.
Options currentOptions()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    return lib.options;
}

// The floor in seconds that perform applies to its time-out; 0 has no effect, because the option's
// own value is then the larger one.
int leastTimeout()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    return lib.leastTimeout;
}

// The options that hold a text, and the options that hold a number with the
// values they accept: one place for both dl_set_option and dl_get_option.
struct TextOption {
    int option;
    // Pointer to member: it names a field of Options without an object, so the same row serves
    // writing in dl_set_option and reading in dl_get_option.
    std::string Options::*field;
};
const TextOption kTextOptions[] = {
    {DL_OPTIONS_USER_AGENT, &Options::userAgent},
    {DL_OPTIONS_SSL_CA_TRUST_PATH, &Options::caTrustPath},
    {DL_OPTIONS_SSL_CA_SERVER_FILE, &Options::caServerFile},
    {DL_OPTIONS_SSL_CA_TRUST_USE_PATH, &Options::caTrustUsePath},
    {DL_OPTIONS_SSL_CA_SERVER_USE_FILE, &Options::caServerUseFile},
};

// least and most are both inclusive. A value outside them is refused by dl_set_option and the
// field keeps its old value; INT_MIN to INT_MAX marks a flag where any int is accepted.
struct NumberOption {
    int option;
    int Options::*field;
    int least;
    int most;
};
// A new numeric option needs its field in Options and a row here; dl_set_option and dl_get_option
// then handle it without further change. The time-out starts at 1, so 0 cannot be stored as "no
// time-out".
const NumberOption kNumberOptions[] = {
    {DL_OPTIONS_SSL_METHOD, &Options::sslMethod, 0, 4},
    {DL_OPTIONS_SSL_TRUST, &Options::sslTrust, INT_MIN, INT_MAX},
    {DL_OPTIONS_MAX_REDIRECT, &Options::maxRedirect, 0, INT_MAX},
    {DL_OPTIONS_MAX_FILESIZE, &Options::maxFileSize, 0, INT_MAX},
    {DL_OPTIONS_TIMEOUT, &Options::timeout, 1, INT_MAX},
    {DL_OPTIONS_USEIPV6, &Options::useIPv6, INT_MIN, INT_MAX},
    {DL_OPTIONS_SSL_CHECK_CN, &Options::checkCN, INT_MIN, INT_MAX},
    {DL_OPTIONS_AUTH_TIMES, &Options::authTimes, 0, INT_MAX},
};

// Works for both tables because their rows share a member named option; the array length is
// deduced, so a table can grow without a count to maintain. Null means the number is not in this
// table, and the callers then try the next kind.
template <typename Entry, size_t N>
const Entry* findOption(const Entry (&table)[N], int option)
{
    for (const Entry& entry : table) {
        if (entry.option == option) {
            return &entry;
        }
    }
    return nullptr;
}

// Overrides of one thread. The has... flags are needed because 0 is a meaningful value, for
// example a redirect limit of 0 means "do not follow"; without the flag it could not be told from
// "not set".
struct ThreadOptions {
    bool hasTrust = false;
    int trust = 0;
    bool hasCheckCN = false;
    int checkCN = 1;
    bool hasTimeout = false;
    int timeout = 5;
    bool hasMaxRedirect = false;
    int maxRedirect = 0;
};
// perform reads this on the thread that called the API, and curl_easy_perform blocks that same
// thread, so overrides set by one thread do not reach the transfers of another.
thread_local ThreadOptions t_options;

// libcurl and the libraries it needs (TLS, SSH, Kerberos, LDAP, ...) are
// opened with the first transfer, not when phonegui starts: most of them
// would only cost start-up time and memory until then. The name is libcurl's
// stable ABI name.
#ifndef PHONE_CURL_SONAME
#define PHONE_CURL_SONAME "libcurl.so.4"
#endif

// The libcurl functions used here, as pointers. They are written once, inside the call_once of
// startCurl, and may be called only after startCurl has returned true; until then they can be
// null.
struct CurlApi {
    bool ready = false;
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    // Variadic, as in libcurl: the compiler does not convert the value to the type the option
    // expects. That is why the calls below pass 1L, curl_off_t casts and typed null pointers; a
    // plain int where libcurl reads a long would be undefined behaviour.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    struct curl_slist* (*slist_append)(struct curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(struct curl_slist*) = nullptr;
};
CurlApi g_curl;
std::once_flag g_curlOnce;

// The type of the pointer is deduced from the CurlApi field passed in, so the cast follows the
// field's declaration. dlsym cannot check that this declaration matches the library's function; a
// wrong signature in CurlApi would go unnoticed here.
template <class F>
bool curlSymbol(void* library, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(library, name));
    if (fn == nullptr) {
        app_log(kLogModule, APP_LOG_ERR, "download: %s has no %s", PHONE_CURL_SONAME, name);
        return false;
    }
    return true;
}

// Opens libcurl once; false (logged) when it cannot be had.
bool startCurl()
{
    // The first caller does the loading while other threads wait in call_once, so they see the
    // finished table. A failure is remembered as well: ready stays false and later transfers do
    // not try to load again.
    std::call_once(g_curlOnce, [] {
        // RTLD_NOW resolves the library's undefined functions at this point, so a missing
        // dependency shows up as a failed load and not in the middle of a transfer. The handle is
        // not closed, since g_curl points into the library.
        void* library = dlopen(PHONE_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            // dlerror may return null, and a null must not reach the %s of the log line.
            const char* why = dlerror();
            app_log(kLogModule, APP_LOG_ERR, "download: %s cannot be loaded: %s", PHONE_CURL_SONAME,
                    why != nullptr ? why : "?");
            return;
        }
        // The && chain stops at the first missing function, which curlSymbol logs. ready is then
        // left false, so a partly filled table is not used.
        if (curlSymbol(library, "curl_global_init", g_curl.global_init) &&
            curlSymbol(library, "curl_easy_init", g_curl.easy_init) &&
            curlSymbol(library, "curl_easy_setopt", g_curl.easy_setopt) &&
            curlSymbol(library, "curl_easy_perform", g_curl.easy_perform) &&
            curlSymbol(library, "curl_easy_getinfo", g_curl.easy_getinfo) &&
            curlSymbol(library, "curl_easy_cleanup", g_curl.easy_cleanup) &&
            curlSymbol(library, "curl_easy_strerror", g_curl.easy_strerror) &&
            curlSymbol(library, "curl_slist_append", g_curl.slist_append) &&
            curlSymbol(library, "curl_slist_free_all", g_curl.slist_free_all)) {
            // libcurl's global set-up has to come before the first easy handle; inside call_once
            // it runs a single time however many threads start transfers together.
            g_curl.global_init(CURL_GLOBAL_DEFAULT);
            g_curl.ready = true;
        }
    });
    return g_curl.ready;
}

#undef curl_easy_setopt
#undef curl_easy_getinfo
// From here on the usual libcurl names mean the pointers in g_curl. The two #undef lines above
// clear macros that curl.h may define for the same names. Code placed above this point would refer
// to the real functions, which then have to be linked.
#define curl_easy_init g_curl.easy_init
#define curl_easy_setopt g_curl.easy_setopt
#define curl_easy_perform g_curl.easy_perform
#define curl_easy_getinfo g_curl.easy_getinfo
#define curl_easy_cleanup g_curl.easy_cleanup
#define curl_easy_strerror g_curl.easy_strerror
#define curl_slist_append g_curl.slist_append
#define curl_slist_free_all g_curl.slist_free_all

// The format attribute lets the compiler check the arguments against the format string, with the
// format as parameter 2 and the values from parameter 3.
void dlog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void dlog(int level, const char* format, ...)
{
    int target;
    int limit;
    {
        // Target and limit are copied in a short locked block, so that formatting and app_log run
        // without the lock and do not hold up other threads.
        Library& lib = Lib();
        std::lock_guard<std::mutex> lock(lib.mutex);
        target = lib.logTarget;
        limit = lib.logLevel;
    }
    // A higher number is a less important line: with a limit of 6, levels 0 to 6 pass and 7 is
    // dropped.
    if (target == 0 || level > limit) {
        return;
    }
    char buffer[1024];
    va_list ap;
    va_start(ap, format);
    // A line longer than 1023 characters is cut here, still zero-terminated. The finished text
    // then passes through platform::maskUrlCredentials, because the messages of toFile and
    // httpOpen contain whole URLs.
    vsnprintf(buffer, sizeof(buffer), format, ap);
    va_end(ap);
    app_log(kLogModule, level, "dl: %s", platform::maskUrlCredentials(buffer).c_str());
}

// Copies what fits and terminates it: "abcdef" into 5 bytes gives "abcd". size counts the
// terminator, so a size of 0 leaves no room even for that and nothing is written.
void copyBounded(char* dest, size_t size, const std::string& text)
{
    if (dest == nullptr || size == 0) {
        return;
    }
    size_t n = std::min(text.size(), size - 1);
    memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

// The caller may pass no record, so the code above reports freely without testing for null itself.
// A message is cut to 255 characters.
void setResponse(dl_response_t* response, int status, const std::string& msg)
{
    if (response == nullptr) {
        return;
    }
    response->status = status;
    copyBounded(response->msg, sizeof(response->msg), msg);
}

// Appends to out without clearing it, so the caller passes an empty string. After a read error the
// result is false, although out may already hold the part read before it.
bool readWholeFile(const std::string& mapped, std::string& out)
{
    FILE* f = fopen(mapped.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        out.append(buf, n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
    // to be asked before fclose.
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

// stat follows symbolic links, so a link to a regular file counts as one; a missing file or a
// folder gives false.
bool isRegularFile(const std::string& mapped)
{
    struct stat st;
    return stat(mapped.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The PEM certificates of the regular files directly inside a folder.
void collectCertificates(const std::string& folder, std::string& bundle)
{
    // A folder that does not exist adds nothing and is no error, which lets trustBundle try its
    // sub-folders without checking for them first.
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (struct dirent* e = readdir(dir)) {
        // Skips "." and ".." along with hidden files.
        if (e->d_name[0] != '.') {
            names.push_back(e->d_name);
        }
    }
    closedir(dir);
    // readdir gives no particular order; sorting makes the bundle the same for the same folder
    // content.
    std::sort(names.begin(), names.end());
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    const std::string end = "-----END CERTIFICATE-----";
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        std::string text;
        if (!isRegularFile(path) || !readWholeFile(path, text)) {
            continue;
        }
        size_t pos = 0;
        // Copies from each BEGIN marker through the following END marker, so a file may hold
        // several certificates, and text around them, such as a private key or a readable
        // description, stays out of the bundle. A BEGIN without an END finishes the file, and what
        // was found before it is kept.
        for (;;) {
            size_t b = text.find(begin, pos);
            if (b == std::string::npos) {
                break;
            }
            size_t e = text.find(end, b);
            if (e == std::string::npos) {
                break;
            }
            e += end.size();
            bundle.append(text, b, e - b);
            bundle += "\n";
            // Continues behind the END marker just copied; starting again at the old position
            // would find the same certificate for ever.
            pos = e;
        }
    }
}

// Trusted certificates: those of the folder in use and of its sub-folders
// "phoneca" (built in) and "ca" (added by the user). Empty: the host's own
// list of certificate authorities applies.
std::string trustBundle(const Options& o)
{
    // The "use" path wins when it is set; the other is the fallback.
    std::string folder = !o.caTrustUsePath.empty() ? o.caTrustUsePath : o.caTrustPath;
    if (folder.empty()) {
        return std::string();
    }
    std::string mapped = platform::devicePath(folder);
    // Trailing slashes go so that the sub-folder names can be joined with a single one: a mapped
    // path ending in "certs/" becomes "certs" and then "certs/phoneca". The size test keeps a lone
    // "/" from becoming empty.
    while (mapped.size() > 1 && mapped.back() == '/') {
        mapped.pop_back();
    }
    std::string bundle;
    collectCertificates(mapped, bundle);
    collectCertificates(mapped + "/phoneca", bundle);
    collectCertificates(mapped + "/ca", bundle);
    return bundle;
}

// Takes its argument by value and changes that copy. The cast to unsigned char is required:
// tolower on a negative char, as bytes above 127 can be, is undefined.
std::string lowerCase(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string lowerScheme(const std::string& url)
{
    size_t p = url.find("://");
    if (p == std::string::npos) {
        return std::string();
    }
    return lowerCase(url.substr(0, p));
}

// Where a body goes: a temporary file beside the target, or memory.
struct Sink {
    FILE* file = nullptr;
    std::string* memory = nullptr;
    long long limit = 0;
    long long received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

// Write callback of libcurl, called for each piece of the body. Returning n goes on; returning a
// smaller number makes libcurl abort the transfer with CURLE_WRITE_ERROR.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    Sink* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // The check comes before the piece is stored, so no byte beyond the limit is written. With a
    // limit of 100 and 90 bytes received, a piece of 10 is accepted (100 is not above 100) and a
    // piece of 11 stops the transfer.
    if (sink->limit > 0 && sink->received + static_cast<long long>(n) > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->received += static_cast<long long>(n);
    if (sink->file != nullptr) {
        if (fwrite(data, 1, n, sink->file) != n) {
            sink->writeFailed = true;
            return 0;
        }
    } else if (sink->memory != nullptr) {
        // An exception must not travel through libcurl's C code, so running out of memory is
        // turned into a flag and an aborted transfer.
        try {
            sink->memory->append(data, n);
        } catch (const std::bad_alloc&) {
            sink->writeFailed = true;
            return 0;
        }
    }
    return n;
}

// The body being sent and how far it has been read. data is borrowed from the caller's request,
// and pos stays between 0 and size, which readUpload relies on for its subtraction.
struct Upload {
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// Read callback of libcurl: hands over the next piece, at most as large as libcurl's buffer. At
// the end the remainder is 0 and so is the result, which tells libcurl that the body is complete.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    Upload* up = static_cast<Upload*>(user);
    size_t n = std::min(size * count, up->size - up->pos);
    memcpy(buffer, up->data + up->pos, n);
    up->pos += n;
    return n;
}

// An upload that meets an authentication challenge is sent again from its
// start.
int seekUpload(void* user, curl_off_t offset, int origin)
{
    Upload* up = static_cast<Upload*>(user);
    // Only absolute positions within the body are accepted; an offset equal to size is valid and
    // means that nothing is left. Refusing others keeps pos within the bounds that readUpload
    // needs.
    if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > up->size) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    up->pos = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// A request in the library's own form, used by the HTTP, FTP and TFTP entry points alike. Texts
// are copied, but body still points into the caller's record, which therefore has to stay valid
// until perform returns.
struct Request {
    int method = DL_METHOD_GET;
    std::string url;
    std::string user;
    std::string password;
    bool hasCredentials = false;
    int auth = DL_AUTH_DEFAULT;
    std::vector<std::string> headers;
    const char* body = nullptr;
    size_t bodySize = 0;
};

// Credentials go with a request only when there is a user name.
void setCredentials(Request& req, const char* user, const char* password)
{
    // An empty user name counts as none, and the password is then ignored. A user without a
    // password gets an empty one.
    if (user != nullptr && user[0] != '\0') {
        req.user = user;
        req.password = password != nullptr ? password : "";
        req.hasCredentials = true;
    }
}

// strncasecmp stops at the end of the shorter text, so a text shorter than the prefix simply does
// not match.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// Fills a request from the caller's record. False for a record without URL.
bool requestFrom(const DownloadUrlInfo* info, int auth, Request& req)
{
    if (info == nullptr || info->url == nullptr || info->url[0] == '\0') {
        return false;
    }
    req.method = info->method;
    req.url = info->url;
    req.auth = auth;
    setCredentials(req, info->user, info->password);
    // -1 stands for "no Content-Length line"; a declared 0 is different and sends an empty body
    // even when the record has a text.
    long long declaredLength = -1;
    if (info->header != nullptr) {
        std::string all = info->header;
        size_t pos = 0;
        // Splits at "\r\n": in "A: 1\r\nB: 2\r\n" the first line ends at 4 and the next starts at
        // 6. A last line without an ending is taken up to the end of the text, and empty lines are
        // dropped.
        while (pos < all.size()) {
            size_t eol = all.find("\r\n", pos);
            std::string line = all.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
            pos = eol == std::string::npos ? all.size() : eol + 2;
            if (line.empty()) {
                continue;
            }
            // The declared length is kept out of the header list, because for POST and PUT libcurl
            // writes this header itself from the size it is given; passing the line on too would
            // duplicate it.
            if (startsWithNoCase(line, "Content-Length:")) {
                declaredLength = atoll(line.c_str() + strlen("Content-Length:"));
                continue;
            }
            req.headers.push_back(line);
        }
    }
    if (info->body != nullptr) {
        req.body = info->body;
        // A declared length is taken at its word, so the caller's body must really hold that many
        // bytes. For the body "abc" a declared 2 sends "ab"; without the line strlen gives 3.
        req.bodySize = declaredLength >= 0 ? static_cast<size_t>(declaredLength) : strlen(info->body);
    }
    // An upload's length is the body's; a DELETE carries the declared line
    // as it was given.
    if (req.method == DL_METHOD_DELETE && declaredLength >= 0) {
        req.headers.push_back("Content-Length: " + std::to_string(declaredLength));
    }
    return true;
}

// Translates libcurl's result into the library's statuses. For HTTP, CURLE_OK says merely that the
// exchange was completed; perform judges the response code afterwards.
int statusOfCurl(CURLcode code, const Sink& sink)
{
    // Has to come first: when writeBody refuses a piece for its size, libcurl reports
    // CURLE_WRITE_ERROR, which the switch would turn into a general failure.
    if (sink.tooLarge) {
        return DL_ERR_TOO_LARGE;
    }
    switch (code) {
    case CURLE_OK:
        return DL_OK;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return DL_ERR_UNSUPPORTED;
    case CURLE_URL_MALFORMAT:
        return DL_ERR_BAD_ARGUMENT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return DL_ERR_RESOLVE;
    case CURLE_COULDNT_CONNECT:
        return DL_ERR_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        // Provisional: perform changes it to DL_ERR_NO_PROGRESS when a connection had been made.
        return DL_ERR_TIMEOUT;
    // libcurl's own refusal, from the size the server announced; writeBody covers bodies whose
    // size is not known beforehand.
    case CURLE_FILESIZE_EXCEEDED:
        return DL_ERR_TOO_LARGE;
    case CURLE_WRITE_ERROR:
        return sink.writeFailed ? DL_ERR_LOCAL_FILE : DL_ERR_FAILED;
    case CURLE_OUT_OF_MEMORY:
        return DL_ERR_NO_MEMORY;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return DL_ERR_TLS;
    case CURLE_TOO_MANY_REDIRECTS:
        return DL_ERR_REDIRECT;
    case CURLE_LOGIN_DENIED:
        return DL_ERR_FTP_LOGIN;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_TFTP_NOTFOUND:
        return DL_ERR_NOT_FOUND;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_TFTP_PERM:
        return DL_ERR_ACCESS;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
        return DL_ERR_RECEIVE;
    default:
        return DL_ERR_FAILED;
    }
}

// The body goes out through the read callback.
void uploadThroughCallback(CURL* curl, Upload* upload)
{
    // CURLOPT_UPLOAD makes libcurl send a PUT for HTTP and store a file for FTP and TFTP. The
    // Upload object is passed by address and must outlive curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, upload);
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, seekUpload);
    curl_easy_setopt(curl, CURLOPT_SEEKDATA, upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload->size));
}

// Result of perform. status starts as a failure, so a path that forgets to set it does not report
// success. redirect stays empty when there was no redirect.
struct Transfer {
    int status = DL_ERR_FAILED;
    std::string message;
    std::string redirect;
};

// Runs one request into the sink.
Transfer perform(const Request& req, Sink& sink)
{
    Transfer t;
    // Precedence: a private copy of the process-wide options first, then the overrides of this
    // thread on top. No lock is held during the transfer.
    Options o = currentOptions();
    if (t_options.hasTrust) {
        o.sslTrust = t_options.trust;
    }
    if (t_options.hasCheckCN) {
        o.checkCN = t_options.checkCN;
    }
    if (t_options.hasTimeout) {
        o.timeout = t_options.timeout;
    }
    if (t_options.hasMaxRedirect) {
        o.maxRedirect = t_options.maxRedirect;
    }

    const std::string scheme = lowerScheme(req.url);
    const bool http = scheme == "http" || scheme == "https";
    const bool fileTransfer = scheme == "ftp" || scheme == "tftp";
    // Refused before libcurl is loaded, so an unusable URL does not cost the loading.
    if (!http && !fileTransfer) {
        t.status = DL_ERR_UNSUPPORTED;
        t.message = "unsupported scheme";
        return t;
    }
    if (fileTransfer && req.method == DL_METHOD_DELETE) {
        t.status = DL_ERR_UNSUPPORTED;
        t.message = "DELETE is not supported for " + scheme;
        return t;
    }

    if (!startCurl()) {
        t.status = DL_ERR_FAILED;
        t.message = "the transfer library cannot be loaded";
        return t;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        t.status = DL_ERR_NO_MEMORY;
        t.message = "no transfer handle";
        return t;
    }
    // libcurl writes into this buffer during the transfer, so it has to exist until
    // curl_easy_cleanup. Starting it empty shows later whether libcurl supplied a text.
    char errorText[CURL_ERROR_SIZE];
    errorText[0] = '\0';
    struct curl_slist* headers = nullptr;
    Upload upload;
    upload.data = req.body;
    // Without a body the size is forced to 0, so the null pointer in data is not read from.
    upload.size = req.body != nullptr ? req.bodySize : 0;
    sink.limit = o.maxFileSize;

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    // The first URL may use any of the four schemes, but a redirect can lead only to HTTP or
    // HTTPS; a server cannot send the phone on to FTP, TFTP or a local file.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,tftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which would interfere with a process
    // that runs several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // The larger of the option and the test floor: 5 with a floor of 30 gives 30, 5 with a floor
    // of 0 gives 5.
    const long timeout = std::max<long>(o.timeout > 0 ? o.timeout : 5, leastTimeout());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    // Together with the next option this ends a transfer that stays below 1 byte per second for
    // the time-out. There is no limit on the total duration, so a slow transfer that keeps moving
    // is allowed to finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, o.useIPv6 != 0 ? CURL_IPRESOLVE_WHATEVER : CURL_IPRESOLVE_V4);
    if (o.maxFileSize > 0) {
        // Lets libcurl refuse at once when the server announces a larger size, before the body is
        // fetched.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxFileSize));
    }
    if (http) {
        if (!o.userAgent.empty()) {
            curl_easy_setopt(curl, CURLOPT_USERAGENT, o.userAgent.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, o.maxRedirect > 0 ? 1L : 0L);
        // Without following, the limit stays libcurl's own: the second pass
        // of an authentication counts against it too.
        if (o.maxRedirect > 0) {
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirect));
        }
    }

    // TLS: the server's certificate is checked against the trusted ones
    // unless the trust option says otherwise.
    std::string bundle;
    // Path of the phone's certificate on the host file system.
    std::string ownCertificate;
    if (http) {  // also for plain HTTP: a redirect may lead to HTTPS
        if (o.sslTrust != 0) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        } else {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            // 2 makes libcurl compare the host name with the certificate; 0 drops that comparison
            // while the certificate chain is still verified.
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, o.checkCN != 0 ? 2L : 0L);
            bundle = trustBundle(o);
            if (!bundle.empty()) {
                struct curl_blob blob;
                blob.data = const_cast<char*>(bundle.data());
                blob.len = bundle.size();
                // libcurl takes its own copy of the bundle, so the blob record may go out of scope
                // at the end of this block.
                blob.flags = CURL_BLOB_COPY;
                curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
                // The configured certificates are the whole trust: the
                // host's certificate folder is not searched besides them.
                curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr));
            }
        }
        // Indexed by the option value, so the order matters: 3 selects TLS 1.2 as the lowest
        // version. 0 is not passed on and leaves libcurl's default.
        static const long kVersions[] = {CURL_SSLVERSION_DEFAULT, CURL_SSLVERSION_TLSv1_0, CURL_SSLVERSION_TLSv1_1,
                                         CURL_SSLVERSION_TLSv1_2, CURL_SSLVERSION_TLSv1_3};
        if (o.sslMethod > 0 && o.sslMethod < 5) {
            curl_easy_setopt(curl, CURLOPT_SSLVERSION, kVersions[o.sslMethod]);
        }
        std::string own = !o.caServerUseFile.empty() ? o.caServerUseFile : o.caServerFile;
        if (!own.empty()) {
            ownCertificate = platform::devicePath(own);
            // A configured file that is absent does not stop the transfer; it then runs without a
            // client certificate.
            if (isRegularFile(ownCertificate)) {
                curl_easy_setopt(curl, CURLOPT_SSLCERT, ownCertificate.c_str());
                // Certificate and private key are read from the same file, so it has to contain
                // both.
                curl_easy_setopt(curl, CURLOPT_SSLKEY, ownCertificate.c_str());
            }
        }
    }

    // Here the number of rounds acts as a switch: 0 withholds the credentials, any higher value
    // offers them.
    if (req.hasCredentials && o.authTimes > 0) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, req.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, req.password.c_str());
        if (http) {
            // With a single method allowed, libcurl sends the credentials along with the first
            // request. With two it has to learn from the server's challenge which one to use, so
            // the first request goes out without them.
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH,
                             req.auth == DL_AUTH_XSI ? CURLAUTH_BASIC : (CURLAUTH_BASIC | CURLAUTH_DIGEST));
        }
    }

    if (http) {
        for (const std::string& h : req.headers) {
            // curl_slist_append copies the text and returns the head of the list, which is null
            // before the first entry. The list itself must last until the transfer is over.
            headers = curl_slist_append(headers, h.c_str());
        }
        // A header name without a value removes the header libcurl would add. This way a larger
        // body is sent without first waiting for a "100 Continue" that some servers do not give.
        headers = curl_slist_append(headers, "Expect:");
        switch (req.method) {
        case DL_METHOD_POST:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // The explicit size lets a body contain zero bytes; without it libcurl would measure
            // the text with strlen.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload.size));
            // libcurl keeps this pointer and does not copy the data. An empty body is given as ""
            // because a null pointer would make libcurl ask a read callback for the data instead.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, upload.size > 0 ? upload.data : "");
            break;
        case DL_METHOD_PUT:
            uploadThroughCallback(curl, &upload);
            break;
        case DL_METHOD_DELETE:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        // GET needs no further option. A method number that is not listed also ends up here and is
        // sent as a GET.
        default:
            break;
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    } else if (req.method == DL_METHOD_POST || req.method == DL_METHOD_PUT) {
        // For FTP and TFTP both methods store the body under the URL's path; other methods leave
        // libcurl's default, a download.
        uploadThroughCallback(curl, &upload);
    }

    CURLcode code = curl_easy_perform(curl);
    t.status = statusOfCurl(code, sink);
    if (code == CURLE_OPERATION_TIMEDOUT) {
        // A connection that was made and then stalled, as against none made.
        curl_off_t connected = 0;
        // The connect time stays 0 when no connection came about. So a server that cannot be
        // reached gives DL_ERR_TIMEOUT, while one that accepts and then falls silent gives 408.
        if (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK && connected > 0) {
            t.status = DL_ERR_NO_PROGRESS;
        }
    }
    long responseCode = 0;
    long redirects = 0;
    if (http) {
        // The answers are collected before curl_easy_cleanup, because the two URL pointers belong
        // to the handle; assigning them to t.redirect copies the text.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
        char* next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        char* effective = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
        // libcurl fills the redirect URL when an answer pointed elsewhere and was not followed.
        // Otherwise, after at least one followed redirect, the effective URL is the place finally
        // reached.
        if (next != nullptr && next[0] != '\0') {
            t.redirect = next;
        } else if (redirects > 0 && effective != nullptr) {
            t.redirect = effective;
        }
    }
    if (code == CURLE_OK) {
        if (http) {
            // libcurl regards an HTTP error page as a completed transfer, so the response code
            // decides here. Any code outside 2xx, 3xx and 401 becomes the status itself, for
            // example 404. The body of such an answer is already in the sink; toFile and httpOpen
            // discard it.
            if (responseCode >= 200 && responseCode < 300) {
                t.status = DL_OK;
                t.message = "OK";
            } else if (responseCode >= 300 && responseCode < 400) {
                t.status = DL_ERR_REDIRECT;
                t.message = "redirected to " + t.redirect;
            } else if (responseCode == 401) {
                t.status = DL_ERR_AUTH;
                t.message = "authentication refused";
            } else {
                t.status = static_cast<int>(responseCode);
                t.message = "HTTP status " + std::to_string(responseCode);
            }
        } else {
            t.message = "OK";
        }
    } else {
        if (sink.tooLarge) {
            t.message = "body larger than " + std::to_string(o.maxFileSize) + " bytes";
        } else {
            // Prefers the specific text of this transfer; the general text for the code is the
            // fallback when libcurl left the buffer empty.
            t.message = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        }
    }
    // For FTP and TFTP the list is still null, which curl_slist_free_all accepts.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return t;
}

// The outcome of a transfer for the caller: the redirect location and the
// response record.
void answerCaller(const Transfer& t, char* redirect, dl_response_t* response)
{
    // The size is not passed in, so a redirect buffer from the caller has to hold
    // DL_REDIRECT_BUFFER_SIZE bytes.
    if (redirect != nullptr) {
        copyBounded(redirect, DL_REDIRECT_BUFFER_SIZE, t.redirect);
    }
    setResponse(response, t.status, t.message);
}

// A temporary file beside the target; empty text when it cannot be made.
std::string makeTempBeside(const std::string& mapped, FILE** file)
{
    // Being in the same folder keeps the file on the same file system as the target, which rename
    // in toFile depends on. mkstemp replaces the six X with a unique ending, so parallel downloads
    // of one target do not share a file.
    std::string tmpl = mapped + ".dlXXXXXX";
    // mkstemp writes the chosen name back into its argument, hence a modifiable, zero-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) {
        return std::string();
    }
    *file = fdopen(fd, "wb");
    if (*file == nullptr) {
        // When fdopen fails the descriptor still belongs to this function, so it is closed and the
        // file removed; after success fclose in toFile closes both.
        close(fd);
        unlink(buf.data());
        return std::string();
    }
    return buf.data();
}

// A whole request into a local file that is replaced only on success.
int toFile(const Request& req, const char* localPath, char* redirect, dl_response_t* response)
{
    // Cleared before anything can fail, so the caller does not read an old location after an early
    // return.
    if (redirect != nullptr) {
        redirect[0] = '\0';
    }
    if (localPath == nullptr || localPath[0] == '\0') {
        setResponse(response, DL_ERR_BAD_ARGUMENT, "no local path");
        return DL_ERR_BAD_ARGUMENT;
    }
    const std::string mapped = platform::devicePath(localPath);
    // The target's folder has to exist before the temporary file can be created in it.
    platform::makeParentDirs(mapped);
    FILE* file = nullptr;
    std::string temp = makeTempBeside(mapped, &file);
    if (temp.empty()) {
        setResponse(response, DL_ERR_LOCAL_FILE, std::string("cannot create a file beside ") + localPath);
        dlog(APP_LOG_WARNING, "cannot write '%s': %s", localPath, strerror(errno));
        return DL_ERR_LOCAL_FILE;
    }
    Sink sink;
    sink.file = file;
    Transfer t = perform(req, sink);
    // fclose writes out what is still buffered, so a full disk may show up only here. It must run
    // before the rename, and its result counts as part of the transfer.
    bool closed = fclose(file) == 0;
    if (t.status == DL_OK && !closed) {
        t.status = DL_ERR_LOCAL_FILE;
        t.message = "cannot write the local file";
    }
    // rename puts the complete file in place in one step: a reader of the target sees either the
    // old content or the new one, not a half-written file.
    if (t.status == DL_OK && rename(temp.c_str(), mapped.c_str()) != 0) {
        t.status = DL_ERR_LOCAL_FILE;
        t.message = "cannot replace the local file";
    }
    // Covers a failed transfer, a failed close and a failed rename alike; after a successful
    // rename the temporary name no longer exists.
    if (t.status != DL_OK) {
        unlink(temp.c_str());
    }
    answerCaller(t, redirect, response);
    dlog(t.status == DL_OK ? APP_LOG_DEBUG : APP_LOG_INFO, "'%s' -> '%s': %d %s", req.url.c_str(), localPath,
         t.status, t.message.c_str());
    return t.status == DL_OK ? 0 : -1;
}

// FTP and TFTP downloads name their server and file one by one.
bool hasHostPortAndFile(const char* host, int port, const char* remotePath)
{
    // Ports from 1 to 65535 pass. Null or empty texts are caught here because fileUrl builds a
    // std::string from them without checking.
    return host != nullptr && host[0] != '\0' && remotePath != nullptr && remotePath[0] != '\0' && port > 0 &&
           port <= 65535;
}

// Host "pbx", port 21 and file "a.wav" give "pbx:21/a.wav" behind the prefix. The parts are joined
// as they are, without escaping.
std::string fileUrl(const char* schemePrefix, const char* host, int port, const char* remotePath)
{
    return std::string(schemePrefix) + host + ":" + std::to_string(port) + "/" + remotePath;
}

int recvToFile(const DownloadUrlInfo* info, int auth, const char* localPath, char* redirect,
               dl_response_t* response)
{
    Request req;
    if (!requestFrom(info, auth, req)) {
        // toFile, which normally clears the redirect buffer, is not reached on this path.
        if (redirect != nullptr) {
            redirect[0] = '\0';
        }
        setResponse(response, DL_ERR_BAD_ARGUMENT, "no URL");
        return -1;
    }
    return toFile(req, localPath, redirect, response);
}

}  // namespace

// What a DL_HTTP_HANDLE points to: the complete answer body in memory and the read position. No
// connection stays open behind it, and pos does not go beyond body.size().
struct dl_http_session {
    std::string body;
    size_t pos = 0;
};

namespace {

// Runs the whole transfer before it returns; dl_http_read afterwards just hands out pieces of the
// stored body. Memory use is therefore bounded by DL_OPTIONS_MAX_FILESIZE, unless that is 0.
int httpOpen(DL_HTTP_HANDLE* handle, const DownloadUrlInfo* info, int auth, char* redirect,
             dl_response_t* response)
{
    // Set to null first, so that each failure below leaves the caller with a null handle.
    if (handle != nullptr) {
        *handle = nullptr;
    }
    if (redirect != nullptr) {
        redirect[0] = '\0';
    }
    Request req;
    if (handle == nullptr || !requestFrom(info, auth, req)) {
        setResponse(response, DL_ERR_BAD_ARGUMENT, handle == nullptr ? "no handle" : "no URL");
        return -1;
    }
    dl_http_session* session = new (std::nothrow) dl_http_session;
    if (session == nullptr) {
        setResponse(response, DL_ERR_NO_MEMORY, "no memory");
        return -1;
    }
    Sink sink;
    // The sink writes straight into the session, so the session has to exist before the transfer
    // and is deleted again when it fails.
    sink.memory = &session->body;
    Transfer t = perform(req, sink);
    answerCaller(t, redirect, response);
    dlog(t.status == DL_OK ? APP_LOG_DEBUG : APP_LOG_INFO, "request %d '%s': %d %s", req.method, req.url.c_str(),
         t.status, t.message.c_str());
    if (t.status != DL_OK) {
        delete session;
        return -1;
    }
    *handle = session;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- API

extern "C" {

int dl_config_init(void)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    // Also empties the ring table. The log settings, the two test controls and the overrides of
    // the threads are not part of Options and stay as they are.
    lib.options = Options();
    return 0;
}

int dl_log_init(int target, int)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    lib.logTarget = target;
    return 0;
}

int dl_set_log_module_level(int module, int level)
{
    // Only module 0 exists; levels run from 0 to 7.
    if (module != 0 || level < 0 || level > 7) {
        return -1;
    }
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    lib.logLevel = level;
    return 0;
}

void dl_sim_fail_option(int option)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    lib.failingOption = option;
}

void dl_sim_least_timeout(int seconds)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    // A negative number is treated like 0, so it cannot lower the time-out.
    lib.leastTimeout = seconds > 0 ? seconds : 0;
}

int dl_set_option(int option, const void* value)
{
    if (value == nullptr) {
        return -1;
    }
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    // Tested before the value is read or stored, so a simulated failure changes nothing.
    if (option == lib.failingOption) {
        return -1;
    }
    Options& o = lib.options;
    if (const TextOption* text = findOption(kTextOptions, option)) {
        o.*(text->field) = static_cast<const char*>(value);
        return 0;
    }
    if (const NumberOption* number = findOption(kNumberOptions, option)) {
        // value must point to a whole int for an option of this table; nothing in the call tells
        // its type.
        const int n = *static_cast<const int*>(value);
        if (n < number->least || n > number->most) {
            return -1;
        }
        o.*(number->field) = n;
        return 0;
    }
    if (option == DL_OPTIONS_RING_CFG) {
        DistinctRingConfig entry;
        // Copies all 128 bytes, so the caller passes a complete record and not merely its used
        // part. Working on the copy leaves the caller's record unchanged and needs no alignment.
        memcpy(&entry, value, sizeof(entry));
        if (entry.index >= DL_RING_TABLE_SIZE) {
            return -1;
        }
        // A text that fills all 126 bytes loses its last one to the terminator. Storing an empty
        // text takes the entry out of the matching.
        entry.text[DL_RING_TEXT_SIZE - 1] = '\0';
        o.rings[entry.index] = entry;
        return 0;
    }
    return -1;
}

int dl_get_option(int option, void* value, int size)
{
    if (value == nullptr || size <= 0) {
        return -1;
    }
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    const Options& o = lib.options;
    if (const TextOption* text = findOption(kTextOptions, option)) {
        copyBounded(static_cast<char*>(value), static_cast<size_t>(size), o.*(text->field));
        return 0;
    }
    if (const NumberOption* number = findOption(kNumberOptions, option)) {
        // Number and ring options need the full size, whereas a text is cut to fit. A refused call
        // leaves the buffer untouched.
        if (size < static_cast<int>(sizeof(int))) {
            return -1;
        }
        memcpy(value, &(o.*(number->field)), sizeof(int));
        return 0;
    }
    if (option == DL_OPTIONS_RING_CFG) {
        if (size < static_cast<int>(sizeof(DistinctRingConfig))) {
            return -1;
        }
        DistinctRingConfig* entry = static_cast<DistinctRingConfig*>(value);
        // The record is input and output at once: index has to be set by the caller before the
        // call, and the whole record is then overwritten.
        if (entry->index >= DL_RING_TABLE_SIZE) {
            return -1;
        }
        *entry = o.rings[entry->index];
        return 0;
    }
    return -1;
}

int dl_set_thread_option(int option, const void* value)
{
    if (value == nullptr) {
        return -1;
    }
    // Read before the option is known, so value must point to an int even for a number that is
    // then refused.
    const int number = *static_cast<const int*>(value);
    switch (option) {
    case DL_OPTIONS_SSL_TRUST:
        t_options.hasTrust = true;
        t_options.trust = number;
        return 0;
    case DL_OPTIONS_SSL_CHECK_CN:
        t_options.hasCheckCN = true;
        t_options.checkCN = number;
        return 0;
    case DL_OPTIONS_TIMEOUT:
        // Checks the same lower bounds as kNumberOptions, 1 for the time-out and 0 for redirects;
        // a refused value leaves an earlier override in force.
        if (number <= 0) {
            return -1;
        }
        t_options.hasTimeout = true;
        t_options.timeout = number;
        return 0;
    case DL_OPTIONS_MAX_REDIRECT:
        if (number < 0) {
            return -1;
        }
        t_options.hasMaxRedirect = true;
        t_options.maxRedirect = number;
        return 0;
    default:
        return -1;
    }
}

void dl_clear_thread_options(void)
{
    // Resets the has... flags, so the next transfer of this thread uses the process-wide options
    // again.
    t_options = ThreadOptions();
}

int dl_http_recv_to_file(DownloadUrlInfo* info, const char* localPath, char* redirect, dl_response_t* response)
{
    return recvToFile(info, DL_AUTH_DEFAULT, localPath, redirect, response);
}

int dl_http_recv_to_file_ex(DownloadUrlInfoEx* info, const char* localPath, char* redirect,
                            dl_response_t* response)
{
    // The wrapper is tested here because it is dereferenced below; a null info inside it is caught
    // by requestFrom.
    if (info == nullptr) {
        setResponse(response, DL_ERR_BAD_ARGUMENT, "no request");
        return -1;
    }
    return recvToFile(info->info, info->auth, localPath, redirect, response);
}

int dl_http_open(DL_HTTP_HANDLE* handle, DownloadUrlInfo* info, char* redirect, dl_response_t* response)
{
    return httpOpen(handle, info, DL_AUTH_DEFAULT, redirect, response);
}

int dl_http_open_ex(DL_HTTP_HANDLE* handle, DownloadUrlInfoEx* info, char* redirect, dl_response_t* response)
{
    if (info == nullptr) {
        if (handle != nullptr) {
            *handle = nullptr;
        }
        setResponse(response, DL_ERR_BAD_ARGUMENT, "no request");
        return -1;
    }
    return httpOpen(handle, info->info, info->auth, redirect, response);
}

int dl_http_read(DL_HTTP_HANDLE handle, char* buffer, int size, dl_response_t* response)
{
    if (handle == nullptr || buffer == nullptr || size < 0) {
        setResponse(response, DL_ERR_BAD_ARGUMENT, "bad read");
        return -1;
    }
    // With 10 bytes stored and 8 read, a request for 5 copies 2 and the next one 0. A size of 0
    // also gives 0, so a caller that looks for the end of the body has to ask for at least one
    // byte.
    size_t n = std::min(static_cast<size_t>(size), handle->body.size() - handle->pos);
    memcpy(buffer, handle->body.data() + handle->pos, n);
    handle->pos += n;
    setResponse(response, DL_OK, n > 0 ? "OK" : "end of body");
    return static_cast<int>(n);
}

int dl_http_close(DL_HTTP_HANDLE handle)
{
    // Deleting null does nothing, so closing a handle after a failed open is allowed. A closed
    // handle must not be used again.
    delete handle;
    return 0;
}

int dl_ftp_recv_to_file(const char* host, int port, const char* user, const char* password, const char* remotePath,
                        const char* localPath, dl_response_t* response)
{
    if (!hasHostPortAndFile(host, port, remotePath)) {
        setResponse(response, DL_ERR_BAD_ARGUMENT, "FTP needs a host, a port and a file");
        dlog(APP_LOG_WARNING, "FTP download without host, port or file refused");
        return -1;
    }
    Request req;
    req.url = fileUrl("ftp://", host, port, remotePath);
    // Without a user name no credentials are set, and libcurl then logs in anonymously.
    setCredentials(req, user, password);
    return toFile(req, localPath, nullptr, response);
}

int dl_tftp_recv_to_file(const char* host, int port, const char* remotePath, const char* localPath,
                         dl_response_t* response)
{
    if (!hasHostPortAndFile(host, port, remotePath)) {
        setResponse(response, DL_ERR_BAD_ARGUMENT, "TFTP needs a host, a port and a file");
        dlog(APP_LOG_WARNING, "TFTP download without host, port or file refused");
        return -1;
    }
    Request req;
    req.url = fileUrl("tftp://", host, port, remotePath);
    return toFile(req, localPath, nullptr, response);
}

int dl_distinctive_ringtone_download(const char* url, const char* alertInfo, int* ringIndex, char* pathBuffer,
                                     int size)
{
    if (pathBuffer != nullptr && size > 0) {
        pathBuffer[0] = '\0';
    }
    int result = DL_ERR_NO_MATCH;
    // Without a buffer the path could not be handed back, so the download is not tried and the
    // alert text decides alone.
    if (url != nullptr && url[0] != '\0' && pathBuffer != nullptr && size > 0) {
        // The ring's file name: the last part of the URL's path, made of
        // plain characters only.
        std::string u = url;
        // Cuts the query and fragment off first, since they may contain slashes. Without either,
        // cut is npos and substr keeps the whole URL.
        size_t cut = u.find_first_of("?#");
        std::string path = u.substr(0, cut);
        size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        std::string clean;
        for (char c : name) {
            // "My%20Ring.wav" becomes "My20Ring.wav". As slashes are dropped, the name cannot lead
            // out of the ring folder.
            if (isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') {
                clean += c;
            }
        }
        // Catches a URL that ends in a slash, as well as ".", ".." and hidden names. Such URLs
        // share the one name and replace each other's file.
        if (clean.empty() || clean[0] == '.') {
            clean = "ring.wav";
        }
        const std::string device = std::string(kRingFolder) + clean;
        Request req;
        req.url = u;
        dl_response_t resp;
        memset(&resp, 0, sizeof(resp));
        if (toFile(req, device.c_str(), nullptr, &resp) == 0) {
            // Strictly smaller, to leave room for the terminator: the path
            // "/tmp/DistinctRing/a.wav" has 23 characters and needs a buffer of 24.
            if (static_cast<int>(device.size()) < size) {
                copyBounded(pathBuffer, static_cast<size_t>(size), device);
                return 0;
            }
            dlog(APP_LOG_WARNING, "ring path longer than the caller's buffer");
        }
        // After a download whose path did not fit, resp.status is 0, which would read as success
        // to the caller; DL_ERR_FAILED takes its place. The value is returned only if the ring
        // table has no match either.
        result = resp.status != 0 ? resp.status : DL_ERR_FAILED;
    }
    if (alertInfo != nullptr && alertInfo[0] != '\0' && ringIndex != nullptr) {
        // Matching runs on a copy, so the lock is not held while the texts are compared.
        const Options o = currentOptions();
        const std::string info = lowerCase(alertInfo);
        for (const DistinctRingConfig& entry : o.rings) {
            // strnlen keeps the read inside the 126 bytes of the entry. Both sides are put into
            // lower case, so the entry "dr2" matches the alert text "Bellcore-DR2".
            const std::string text = lowerCase(std::string(entry.text, strnlen(entry.text, sizeof(entry.text))));
            // An unused entry has to be skipped, because an empty text is found in every text and
            // would win at once.
            if (text.empty()) {
                continue;
            }
            if (info.find(text) != std::string::npos) {
                *ringIndex = entry.ring;
                // The loop runs in index order, so the lowest matching index decides when several
                // entries match.
                return 1;
            }
        }
    }
    return result;
}

}  // extern "C"
