#include "TaskAction/NetworkFileAction.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "TaskAction/LocalFileAction.h"
#include "common/commonapi.h"
#include "dl/download.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_TA {

namespace {

// A copy of a text for the download library's records (null on no memory).
char* CopyText(const std::string& text)
{
    char* p = static_cast<char*>(malloc(text.size() + 1));
    if (p != nullptr) {
        memcpy(p, text.c_str(), text.size() + 1);
    }
    return p;
}

void FreeUrlInfo(DownloadUrlInfo* info)
{
    if (info == nullptr) {
        return;
    }
    free(info->url);
    free(info->user);
    free(info->password);
    free(info->header);
    free(info->body);
    free(info);
}

// A request record with copies of URL, user name and password.
DownloadUrlInfo* MakeUrlInfo(int method, const std::string& url, const std::string& user,
                             const std::string& password)
{
    DownloadUrlInfo* info = static_cast<DownloadUrlInfo*>(calloc(1, sizeof(DownloadUrlInfo)));
    if (info == nullptr) {
        return nullptr;
    }
    info->method = method;
    info->url = CopyText(url);
    info->user = CopyText(user);
    info->password = CopyText(password);
    if (info->url == nullptr || info->user == nullptr || info->password == nullptr) {
        FreeUrlInfo(info);
        return nullptr;
    }
    return info;
}

std::string Masked(const std::string& url)
{
    return platform::maskUrlCredentials(url);
}

// After a download-library call: the response's text is terminated, and a
// failed call that left no status counts as a general failure. True when the
// call failed.
bool CallFailed(int ret, dl_response_t& response)
{
    response.msg[sizeof(response.msg) - 1] = '\0';
    if (ret == 0) {
        return false;
    }
    if (response.status == 0) {
        response.status = DL_ERR_FAILED;
    }
    return true;
}

// dl_http_open, or dl_http_open_ex with XSI authentication.
int OpenRequest(bool xsi, DL_HTTP_HANDLE* handle, DownloadUrlInfo* info, char* redirect, dl_response_t* response)
{
    if (xsi) {
        DownloadUrlInfoEx ex;
        ex.info = info;
        ex.auth = DL_AUTH_XSI;
        return dl_http_open_ex(handle, &ex, redirect, response);
    }
    return dl_http_open(handle, info, redirect, response);
}

// The text the library left in a buffer, terminated within it.
std::string BufferText(char* buffer, size_t size)
{
    buffer[size - 1] = '\0';
    return buffer;
}

// Server and file of an FTP or TFTP URL.
struct UrlParts {
    std::string user;
    std::string password;
    std::string host;
    std::string path;
    std::string port;
};

UrlParts SplitUrl(const std::string& url, const char* defaultPort)
{
    UrlParts parts;
    ParserURLPath(url, parts.user, parts.password, parts.host, parts.path, parts.port, defaultPort);
    return parts;
}

}  // namespace

// ---------------------------------------------------------------- free functions

int GetNetworkFileProtocolType(const std::string& strURL)
{
    if (strURL.empty()) {
        return TA_PROTOCOL_NONE;
    }
    std::string lower = strURL.substr(0, 8);
    for (char& c : lower) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    if (lower.compare(0, 7, "http://") == 0) {
        return TA_PROTOCOL_HTTP;
    }
    if (lower.compare(0, 8, "https://") == 0) {
        return TA_PROTOCOL_HTTPS;
    }
    if (lower.compare(0, 6, "ftp://") == 0) {
        return TA_PROTOCOL_FTP;
    }
    if (lower.compare(0, 7, "tftp://") == 0) {
        return TA_PROTOCOL_TFTP;
    }
    return TA_PROTOCOL_NONE;
}

bool ParserURLPath(const std::string& strURL, std::string& strUser, std::string& strPassword, std::string& strHost,
                   std::string& strPath, std::string& strPort, const std::string& strDefaultPort)
{
    if (strURL.empty()) {
        strUser.clear();
        strPassword.clear();
        strHost.clear();
        strPath.clear();
        strPort.clear();
        return false;
    }
    size_t start = strURL.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t at = strURL.find('@', start);
    if (at != std::string::npos) {
        const size_t colon = strURL.find(':', start);
        if (colon != std::string::npos && colon < at) {
            strUser = strURL.substr(start, colon - start);
            strPassword = strURL.substr(colon + 1, at - colon - 1);
        }
    }
    const std::string rest = at != std::string::npos ? strURL.substr(at + 1) : strURL.substr(start);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        strHost = rest.substr(0, slash);
        strPath = rest.substr(slash + 1);
    }
    if (!strHost.empty()) {
        const size_t colon = strHost.find(':');
        if (colon != std::string::npos) {
            strPort = strHost.substr(colon + 1);
            strHost = strHost.substr(0, colon);
        } else {
            strPort = strDefaultPort;
        }
    }
    return true;
}

// ---------------------------------------------------------------- transfer object

CNetworkFileActionDownloadHelper::CNetworkFileActionDownloadHelper()
    : m_bXSIAuthMode(false), m_bBodyTooLarge(false), m_bFollowRedirect(true)
{
}

bool CNetworkFileActionDownloadHelper::StartDownload()
{
    m_strRedirectURL.clear();
    return !m_strRemoteFilePath.empty() && !m_strSavedFilePath.empty();
}

bool CNetworkFileActionDownloadHelper::ParseUserInfoFromURL()
{
    const std::string& url = m_strRemoteFilePath;
    size_t hostStart = url.find("://");
    hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
    const size_t pathStart = url.find('/', hostStart);
    const size_t at = pathStart == std::string::npos ? url.rfind('@') : url.rfind('@', pathStart);
    if (at == std::string::npos || at < hostStart) {
        return false;
    }
    const size_t colon = url.find(':', hostStart);
    if (colon == std::string::npos || colon >= at) {
        return false;
    }
    m_strUserName = CommonAPI_PercentDecode(url.substr(hostStart, colon - hostStart));
    m_strPassword = CommonAPI_PercentDecode(url.substr(colon + 1, at - colon - 1));
    m_strRemoteFilePath = url.substr(0, hostStart) + url.substr(at + 1);
    return true;
}

int CNetworkFileActionDownloadHelper::DownloadFile()
{
    ParseUserInfoFromURL();
    const int scheme = GetNetworkFileProtocolType(m_strRemoteFilePath);
    if (scheme == TA_PROTOCOL_NONE) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "DownloadFile: TA_PROTOCOL_NOT_SUPPORTED\n");
        return TA_PROTOCOL_NOT_SUPPORTED;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "DownloadFile: eProtocolType\n");
    int status = TA_GENERAL_FAILURE;
    const bool http = scheme == TA_PROTOCOL_HTTP || scheme == TA_PROTOCOL_HTTPS;
    if (http && !m_bFollowRedirect) {
        // This transfer only: the worker's later jobs follow redirects again.
        const int none = 0;
        dl_set_thread_option(DL_OPTIONS_MAX_REDIRECT, &none);
    }
    switch (scheme) {
    case TA_PROTOCOL_HTTP:
        status = HttpDownload();
        break;
    case TA_PROTOCOL_HTTPS:
        status = HttpsDownload();
        break;
    case TA_PROTOCOL_FTP:
        status = FtpDownload();
        break;
    case TA_PROTOCOL_TFTP:
        status = TftpDownload();
        break;
    default:
        break;
    }
    if (http && !m_bFollowRedirect) {
        dl_clear_thread_options();
        // The redirect the server answered, not followed: its status.
        if (status == DL_ERR_REDIRECT) {
            status = 302;
        }
    }
    m_bBodyTooLarge = status == DL_ERR_TOO_LARGE;
    if (status == 0) {
        return TA_NO_ERROR;
    }
    if (status < 0 || status > TA_HTTP_STATUS_LAST) {
        return TA_GENERAL_FAILURE;
    }
    return status;
}

int CNetworkFileActionDownloadHelper::HttpDownload()
{
    if (!StartDownload()) {
        return TA_EMPTY_PATH;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "Http download file: '%s' start.\n", Masked(m_strRemoteFilePath).c_str());
    dl_response_t response;
    memset(&response, 0, sizeof(response));
    char redirect[DL_REDIRECT_BUFFER_SIZE];
    memset(redirect, 0, sizeof(redirect));
    DownloadUrlInfo* info = MakeUrlInfo(DL_METHOD_GET, m_strRemoteFilePath, m_strUserName, m_strPassword);
    if (info == nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "malloc url_info err!\n");
        return TA_NO_RESOURCE;
    }
    int ret;
    if (m_bXSIAuthMode) {
        DownloadUrlInfoEx ex;
        ex.info = info;
        ex.auth = DL_AUTH_XSI;
        ret = dl_http_recv_to_file_ex(&ex, m_strSavedFilePath.c_str(), redirect, &response);
    } else {
        ret = dl_http_recv_to_file(info, m_strSavedFilePath.c_str(), redirect, &response);
    }
    if (CallFailed(ret, response)) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "dl_http_recv_to_file err! ret_response = %d, %s\n\n", response.status,
                response.msg);
    }
    FreeUrlInfo(info);
    m_strRedirectURL = BufferText(redirect, sizeof(redirect));
    return response.status == DL_ERR_AUTH ? 401 : response.status;
}

int CNetworkFileActionDownloadHelper::HttpsDownload()
{
    if (!StartDownload()) {
        return TA_EMPTY_PATH;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "HttpsDownload start\n");
    dl_response_t response;
    memset(&response, 0, sizeof(response));
    char redirect[DL_REDIRECT_BUFFER_SIZE];
    memset(redirect, 0, sizeof(redirect));
    DownloadUrlInfo* info = MakeUrlInfo(DL_METHOD_GET, m_strRemoteFilePath, m_strUserName, m_strPassword);
    if (info == nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "HttpsDownload malloc url_info err!\n");
        return TA_NO_RESOURCE;
    }
    DL_HTTP_HANDLE handle = nullptr;
    const bool opened = !CallFailed(OpenRequest(m_bXSIAuthMode, &handle, info, redirect, &response), response);
    int status = response.status;
    if (opened) {
        // The body is gathered in memory and written only when it is whole:
        // a failure never leaves a partial or an old file as the result.
        char* buffer = static_cast<char*>(malloc(4096));
        if (buffer == nullptr) {
            app_log(TA_LOG_MODULE, APP_LOG_INFO, "HttpsDownload malloc buf err!\n");
            status = DL_ERR_NO_MEMORY;
        } else {
            std::string body;
            for (;;) {
                memset(&response, 0, sizeof(response));
                const int n = dl_http_read(handle, buffer, 4096, &response);
                if (n < 0) {
                    status = response.status != 0 ? response.status : DL_ERR_RECEIVE;
                    break;
                }
                if (n == 0) {
                    // An empty body replaces the file too: the job then reads
                    // an empty file, never an earlier download.
                    if (!platform::writeFileAtomic(m_strSavedFilePath, body)) {
                        app_log(TA_LOG_MODULE, APP_LOG_INFO, "HttpsDownload open file err!\n\n");
                        status = DL_ERR_LOCAL_FILE;
                    }
                    break;
                }
                try {
                    body.append(buffer, static_cast<size_t>(n));
                } catch (const std::bad_alloc&) {
                    app_log(TA_LOG_MODULE, APP_LOG_INFO,
                            body.empty() ? "HttpsDownload malloc ram err!\n" : "HttpsDownload realloc ram err!\n");
                    status = DL_ERR_NO_MEMORY;
                    break;
                }
            }
            free(buffer);
        }
        dl_http_close(handle);
    }
    FreeUrlInfo(info);
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "HttpsDownload end\n");
    if (status == DL_ERR_AUTH) {
        status = 401;
    } else if (status == DL_ERR_REDIRECT) {
        status = 302;
    }
    m_strRedirectURL = BufferText(redirect, sizeof(redirect));
    return status;
}

int CNetworkFileActionDownloadHelper::FtpDownload()
{
    if (!StartDownload()) {
        return TA_EMPTY_PATH;
    }
    // The server's log-in is the transfer object's own user name and password.
    const UrlParts parts = SplitUrl(m_strRemoteFilePath, "21");
    dl_response_t response;
    memset(&response, 0, sizeof(response));
    // The log-in is part of the URL's credentials, masked like them.
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "dl_ftp_recv_to_file[RemoteFile[%s], user = %s, port = %s\n",
            Masked(m_strRemoteFilePath).c_str(), m_strUserName.empty() ? "" : "***", parts.port.c_str());
    const int ret = dl_ftp_recv_to_file(parts.host.c_str(), atoi(parts.port.c_str()), m_strUserName.c_str(),
                                        m_strPassword.c_str(), parts.path.c_str(), m_strSavedFilePath.c_str(),
                                        &response);
    if (CallFailed(ret, response)) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "FtpDownload err! res = %d, %s\n\n", response.status, response.msg);
    }
    return response.status == DL_ERR_FTP_LOGIN ? 401 : response.status;
}

int CNetworkFileActionDownloadHelper::TftpDownload()
{
    if (!StartDownload()) {
        return TA_EMPTY_PATH;
    }
    const UrlParts parts = SplitUrl(m_strRemoteFilePath, "69");
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TftpDownload begin\n");
    dl_response_t response;
    memset(&response, 0, sizeof(response));
    const int ret = dl_tftp_recv_to_file(parts.host.c_str(), atoi(parts.port.c_str()), parts.path.c_str(),
                                         m_strSavedFilePath.c_str(), &response);
    if (CallFailed(ret, response)) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "TftpDownload err! res = %d, %s\n\n", response.status, response.msg);
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TftpDownload end\n");
    return response.status;
}

int CNetworkFileActionDownloadHelper::TA_PostFile(bool bPut)
{
    return TA_PostFile(bPut ? static_cast<int>(DL_METHOD_PUT) : static_cast<int>(DL_METHOD_POST));
}

int CNetworkFileActionDownloadHelper::TA_DeleteFile()
{
    return TA_PostFile(static_cast<int>(DL_METHOD_DELETE));
}

int CNetworkFileActionDownloadHelper::TA_PostFile(int nMethod)
{
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TA_PostFile(%d)\n", nMethod);
    DownloadUrlInfo* info = MakeUrlInfo(nMethod, m_strRemoteFilePath, m_strUserName, m_strPassword);
    if (info == nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "post:malloc url_info err!\n");
        return TA_GENERAL_FAILURE;
    }
    dl_response_t response;
    memset(&response, 0, sizeof(response));
    char redirect[DL_REDIRECT_BUFFER_SIZE];
    memset(redirect, 0, sizeof(redirect));

    // Body: the whole local file, every byte; a missing or empty file gives
    // none.
    std::string body;
    if (nMethod == DL_METHOD_POST || nMethod == DL_METHOD_PUT) {
        const TaskActionErrorType read = ReadWholeLocalFile(m_strSavedFilePath, body);
        if (read == TA_NO_RESOURCE) {
            FreeUrlInfo(info);
            return TA_GENERAL_FAILURE;
        }
        if (read != TA_NO_ERROR) {
            body.clear();
        }
    }
    // The charset goes into a header line: it keeps no line breaks.
    std::string charset;
    for (char c : m_strCharset) {
        if (c != '\r' && c != '\n') {
            charset += c;
        }
    }
    char header[512];
    snprintf(header, sizeof(header), "Content-Type:application/xml;charset=%.200s\r\nContent-Length:%d\r\n",
             charset.c_str(), static_cast<int>(body.size()));
    info->header = CopyText(header);
    if (!body.empty()) {
        info->body = static_cast<char*>(malloc(body.size() + 1));
        if (info->body != nullptr) {
            memcpy(info->body, body.data(), body.size());
            info->body[body.size()] = '\0';
        }
    }
    if (info->header == nullptr || (!body.empty() && info->body == nullptr)) {
        FreeUrlInfo(info);
        return TA_GENERAL_FAILURE;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "PostFile: \n remotePath[%s]\n\n", Masked(m_strRemoteFilePath).c_str());

    DL_HTTP_HANDLE handle = nullptr;
    const int ret = OpenRequest(m_bXSIAuthMode, &handle, info, redirect, &response);
    int result = 0;
    if (ret != 0) {
        result = response.status == DL_ERR_AUTH ? 401 : response.status;
        if (result == 0) {
            result = TA_GENERAL_FAILURE;
        }
    }
    dl_http_close(handle);
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "IRet = %d\n", result);
    FreeUrlInfo(info);
    if (result != 0 && (result < 0 || result > TA_HTTP_STATUS_LAST)) {
        result = TA_GENERAL_FAILURE;
    }
    return result;
}

int CNetworkFileActionDownloadHelper::DownloadRingFile(int* pRingIndex, std::string* pLocalPath)
{
    if (pRingIndex == nullptr || pLocalPath == nullptr) {
        return TA_GENERAL_FAILURE;
    }
    return RingFileDownload(pRingIndex, pLocalPath);
}

int CNetworkFileActionDownloadHelper::RingFileDownload(int* pRingIndex, std::string* pLocalPath)
{
    char url[500];
    char text[500];
    char path[500];
    snprintf(url, sizeof(url), "%s", m_strRemoteFilePath.c_str());
    snprintf(text, sizeof(text), "%s", m_strExtraInfo.c_str());
    memset(path, 0, sizeof(path));
    const int r = dl_distinctive_ringtone_download(url, text, pRingIndex, path, sizeof(path));
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "distinctive_ringtone_download: return %d\n", r);
    path[sizeof(path) - 1] = '\0';
    if (path[0] != '\0') {
        *pLocalPath = path;
        *pRingIndex = -1;
        return TA_NO_ERROR;
    }
    pLocalPath->clear();
    if (r == 1) {
        return TA_NO_ERROR;
    }
    *pRingIndex = -1;
    return TA_GENERAL_FAILURE;
}

// ---------------------------------------------------------------- job

CNetworkFileAction::CNetworkFileAction(const std::string& strLocalPath, const std::string& strURL)
    : CFileAction(strLocalPath),
      m_strURL(strURL),
      m_strCharset("UTF-8"),
      m_bCheckUrl(false),
      m_bDelete(false),
      m_bPut(false),
      m_bSendMess2UI(true),
      m_nExtraParam(-1),
      m_bXSIAuthMode(false),
      m_bFollowRedirect(true),
      m_pDownloadHelper(new (std::nothrow) CNetworkFileActionDownloadHelper)
{
    SetRequestType(TA_REQUEST_NETWORK_FILE);
}

CNetworkFileAction::~CNetworkFileAction()
{
    delete m_pDownloadHelper;
}

std::string CNetworkFileAction::GetUserName() const
{
    std::string user;
    if (m_pDownloadHelper != nullptr) {
        m_pDownloadHelper->GetFileUsername(user);
    }
    return user;
}

std::string CNetworkFileAction::GetPassword() const
{
    std::string password;
    if (m_pDownloadHelper != nullptr) {
        m_pDownloadHelper->GetFilePassword(password);
    }
    return password;
}

bool CNetworkFileAction::IsBodyTooLarge() const
{
    return m_pDownloadHelper != nullptr && m_pDownloadHelper->IsBodyTooLarge();
}

void CNetworkFileAction::GetRedirectURL(std::string& url) const
{
    if (m_pDownloadHelper != nullptr) {
        m_pDownloadHelper->GetRedirectURL(url);
    }
}

bool CNetworkFileAction::PrepareTransfer()
{
    if (m_pDownloadHelper == nullptr) {
        SetTaskActionErrorType(TA_NO_RESOURCE);
        return false;
    }
    m_pDownloadHelper->SetRemoteFilePath(m_strURL);
    m_pDownloadHelper->SetSavedFilePath(m_strFilePath);
    m_pDownloadHelper->SetFileUsername(m_strUserName);
    m_pDownloadHelper->SetFilePassword(m_strPassword);
    m_pDownloadHelper->SetCharset(m_strCharset);
    m_pDownloadHelper->SetXSIAuthMode(m_bXSIAuthMode);
    m_pDownloadHelper->SetFollowRedirect(m_bFollowRedirect);
    return true;
}

bool CNetworkFileAction::Read()
{
    if (m_bCheckUrl) {
        return CheckUrl();
    }
    if (!PrepareTransfer()) {
        return false;
    }
    const int r = m_pDownloadHelper->DownloadFile();
    if (r != TA_NO_ERROR) {
        SetTaskActionErrorType(r);
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "download Fail\n");
        return false;
    }
    // The downloaded file, every byte of it, becomes the content.
    const TaskActionErrorType read = ReadWholeLocalFile(m_strFilePath, m_strFileContent);
    SetTaskActionErrorType(read);
    return read == TA_NO_ERROR;
}

bool CNetworkFileAction::Write()
{
    if (m_bCheckUrl) {
        return CheckUrl();
    }
    if (!PrepareTransfer()) {
        return false;
    }
    const int r = m_bDelete ? m_pDownloadHelper->TA_DeleteFile() : m_pDownloadHelper->TA_PostFile(m_bPut);
    SetTaskActionErrorType(r);
    return r == TA_NO_ERROR;
}

}  // namespace NS_TA
