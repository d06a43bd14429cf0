// Download library of the platform: HTTP, HTTPS, FTP and TFTP transfers,
// process-wide transfer options and the distinctive-ring table.
//
// Every call is safe from any thread. Local file paths are device paths
// ("/config/...", "/tmp/...") and are placed under the phone root. Each call
// returns 0 on success; the status of a transfer is in its response record:
// 0 success, an HTTP status (for example 404), DL_ERR_NO_PROGRESS, or one of
// the negative DL_STATUS values below.
#pragma once

#include <cstddef>
#include <cstdint>

// Option numbers of dl_set_option.
enum DL_OPTIONS {
    DL_OPTIONS_USER_AGENT = 0,             // text: User-Agent of HTTP(S) requests
    DL_OPTIONS_SSL_CA_TRUST_PATH = 1,      // text: certificate folder (used when option 11 is empty)
    DL_OPTIONS_SSL_CA_SERVER_FILE = 2,     // text: the phone's own certificate (used when option 12 is empty)
    DL_OPTIONS_SSL_METHOD = 3,             // int: lowest TLS version, 0 library default, 1 TLS 1.0 .. 4 TLS 1.3
    DL_OPTIONS_SSL_TRUST = 4,              // int: 0 verify the server certificate, else accept any certificate
    DL_OPTIONS_MAX_REDIRECT = 5,           // int: redirects followed (0: none)
    DL_OPTIONS_MAX_FILESIZE = 6,           // int: largest body in bytes (0: no limit)
    DL_OPTIONS_TIMEOUT = 7,                // int: seconds for a connection, and for a transfer without progress
    DL_OPTIONS_USEIPV6 = 8,                // int: 0 IPv4 only, else IPv4 and IPv6
    DL_OPTIONS_RING_CFG = 9,               // DistinctRingConfig: one entry of the ring table
    DL_OPTIONS_SSL_CHECK_CN = 10,          // int: non-zero checks the server's name against its certificate
    DL_OPTIONS_SSL_CA_TRUST_USE_PATH = 11, // text: certificate folder in use
    DL_OPTIONS_SSL_CA_SERVER_USE_FILE = 12,// text: the phone's own certificate in use
    DL_OPTIONS_AUTH_TIMES = 15,            // int: authentication rounds with the credentials (0: never sent)
};

// Library statuses (negative) in dl_response::status.
enum DL_STATUS {
    DL_OK = 0,
    DL_ERR_FAILED = -1,              // any other failure
    DL_ERR_BAD_ARGUMENT = -2,        // missing URL, path or host; malformed URL
    DL_ERR_LOCAL_FILE = -3,          // the local file cannot be read or written
    DL_ERR_RESOLVE = -4,             // host name not found
    DL_ERR_CONNECT = -5,             // no connection
    DL_ERR_TIMEOUT = -6,             // no connection within the time-out
    // Connected, then no progress within the time-out: reported as the HTTP
    // status "Request Timeout", so that callers tell it from other failures.
    DL_ERR_NO_PROGRESS = 408,
    DL_ERR_TOO_LARGE = -7,           // body above DL_OPTIONS_MAX_FILESIZE
    DL_ERR_TLS = -8,                 // TLS hand-shake or certificate check failed
    DL_ERR_NO_MEMORY = -9,
    DL_ERR_UNSUPPORTED = -10,        // scheme or method not supported
    DL_ERR_AUTH = -11,               // HTTP authentication refused
    DL_ERR_RECEIVE = -12,            // connection lost during the transfer
    DL_ERR_NOT_FOUND = -14,          // FTP or TFTP: no such file
    DL_ERR_REDIRECT = -17,           // redirected and not followed (limit reached); location in the redirect buffer
    DL_ERR_FTP_LOGIN = -19,          // FTP log-in refused
    DL_ERR_ACCESS = -20,             // FTP or TFTP: access refused
    DL_ERR_NO_MATCH = -30,           // distinctive ring: no file and no table entry
};

enum {
    DL_RESPONSE_MSG_SIZE = 256,
    // Redirect buffers handed to the library hold at least this many bytes;
    // the library writes a zero-terminated text of at most size - 1 characters.
    DL_REDIRECT_BUFFER_SIZE = 512,
    DL_RING_TABLE_SIZE = 10,
    DL_RING_TEXT_SIZE = 126,
};

// Response record: cleared by the caller, filled by each call.
typedef struct dl_response {
    int32_t status;
    char msg[DL_RESPONSE_MSG_SIZE];
} dl_response_t;
static_assert(sizeof(dl_response_t) == 260, "dl_response_t is 260 bytes");
static_assert(offsetof(dl_response_t, msg) == 4, "message at offset 4");

// Request methods of DownloadUrlInfo::method.
enum DL_METHOD {
    DL_METHOD_GET = 0,
    DL_METHOD_POST = 1,
    DL_METHOD_PUT = 2,
    DL_METHOD_DELETE = 3,
};

// One request. Texts are zero-terminated, null when absent. header holds
// header lines, each ended by "\r\n"; a "Content-Length:" line among them
// gives the number of body bytes sent (so a body may hold zero bytes),
// otherwise the body is sent up to its first zero byte.
typedef struct DownloadUrlInfo {
    int32_t method;
    char* url;
    char* user;
    char* password;
    void* reserved;  // null
    char* header;
    char* body;
} DownloadUrlInfo;
static_assert(sizeof(void*) != 4 || sizeof(DownloadUrlInfo) == 28, "DownloadUrlInfo is 28 bytes on the device");
static_assert(offsetof(DownloadUrlInfo, url) == sizeof(void*), "url behind the method");

// Authentication kinds of DownloadUrlInfoEx::auth.
enum DL_AUTH_KIND {
    DL_AUTH_DEFAULT = 0,  // credentials offered when the server asks (basic or digest)
    DL_AUTH_XSI = 2,      // basic credentials sent with the first request
};

typedef struct DownloadUrlInfoEx {
    DownloadUrlInfo* info;
    int32_t auth;
} DownloadUrlInfoEx;
static_assert(sizeof(void*) != 4 || sizeof(DownloadUrlInfoEx) == 8, "DownloadUrlInfoEx is 8 bytes on the device");

// One entry of the distinctive-ring table (DL_OPTIONS_RING_CFG).
typedef struct DistinctRingConfig {
    uint8_t index;  // 0 to 9
    uint8_t ring;   // ring number
    char text[DL_RING_TEXT_SIZE];  // zero-terminated; matched inside alert-info texts
} DistinctRingConfig;
static_assert(sizeof(DistinctRingConfig) == 128, "DistinctRingConfig is 128 bytes");
static_assert(offsetof(DistinctRingConfig, text) == 2, "text at offset 2");

typedef struct dl_http_session* DL_HTTP_HANDLE;

extern "C" {

// Resets every option to the library's defaults and starts the library.
int dl_config_init(void);
// Log target: 0 none, any other value the phone's log. flags: reserved.
int dl_log_init(int target, int flags);
// Highest level of the library's log lines (module 0: every part).
int dl_set_log_module_level(int module, int level);

// Sets a process-wide option: a zero-terminated text, an int, or a
// DistinctRingConfig as listed with DL_OPTIONS. 0 on success.
int dl_set_option(int option, const void* value);
// Reads an option back: texts are copied bounded and zero-terminated into
// value (size bytes); ints need size >= sizeof(int). For
// DL_OPTIONS_RING_CFG value is a DistinctRingConfig whose index selects the
// entry. 0 on success.
int dl_get_option(int option, void* value, int size);

// Options for the transfers of the calling thread only, over the
// process-wide ones, until dl_clear_thread_options. Supported:
// DL_OPTIONS_SSL_TRUST, DL_OPTIONS_SSL_CHECK_CN, DL_OPTIONS_TIMEOUT,
// DL_OPTIONS_MAX_REDIRECT (0: a redirect is not followed; its location is
// handed back).
int dl_set_thread_option(int option, const void* value);
void dl_clear_thread_options(void);

// Whole transfer into a local file. The file is replaced only when the
// transfer succeeds (a failure leaves the old file as it was). redirect:
// DL_REDIRECT_BUFFER_SIZE bytes or null; receives the final URL after
// followed redirects, or the location of a redirect not followed.
int dl_http_recv_to_file(DownloadUrlInfo* info, const char* localPath, char* redirect, dl_response_t* response);
int dl_http_recv_to_file_ex(DownloadUrlInfoEx* info, const char* localPath, char* redirect,
                            dl_response_t* response);

// A request whose answer body is then read with dl_http_read. On success
// *handle must be closed with dl_http_close; on failure *handle is null.
// For ftp:// and tftp:// URLs, POST and PUT upload the body.
int dl_http_open(DL_HTTP_HANDLE* handle, DownloadUrlInfo* info, char* redirect, dl_response_t* response);
int dl_http_open_ex(DL_HTTP_HANDLE* handle, DownloadUrlInfoEx* info, char* redirect, dl_response_t* response);
// Bytes copied into buffer; 0 at the end of the body, below 0 on a bad handle.
int dl_http_read(DL_HTTP_HANDLE handle, char* buffer, int size, dl_response_t* response);
int dl_http_close(DL_HTTP_HANDLE handle);

int dl_ftp_recv_to_file(const char* host, int port, const char* user, const char* password, const char* remotePath,
                        const char* localPath, dl_response_t* response);
int dl_tftp_recv_to_file(const char* host, int port, const char* remotePath, const char* localPath,
                         dl_response_t* response);

// Chooses the ring of an incoming call. A URL is downloaded into the ring
// folder "/tmp/DistinctRing/" and its device path left in pathBuffer (return
// 0). Otherwise, or when that download fails, the alert-info text is
// matched against the ring table (entries whose text occurs in it, without
// regard to case, first entry first): *ringIndex becomes the entry's ring
// number and the result is 1. Nothing found: DL_ERR_NO_MATCH, or the
// download's status.
int dl_distinctive_ringtone_download(const char* url, const char* alertInfo, int* ringIndex, char* pathBuffer,
                                     int size);

}  // extern "C"
