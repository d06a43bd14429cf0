// Transfers between the phone and a server (request type 2): download of a
// URL into a local file read back into the content, upload of a local file
// (HTTP POST or PUT, FTP or TFTP store), HTTP DELETE, or the URL check.
#pragma once

#include <string>

#include "TaskAction/TaskAction.h"

namespace NS_TA {

// URL schemes of GetNetworkFileProtocolType.
enum NetworkFileProtocolType {
    TA_PROTOCOL_NONE = 0,
    TA_PROTOCOL_HTTP = 1,
    TA_PROTOCOL_HTTPS = 2,
    TA_PROTOCOL_FTP = 3,
    TA_PROTOCOL_TFTP = 4,
};

// Scheme of a URL, without regard to case.
int GetNetworkFileProtocolType(const std::string& strURL);

// Splits "scheme://user:password@host:port/path". Host and path keep the
// caller's values when the rest holds no "/"; port becomes the default port
// when the host names none. False (everything emptied) for an empty URL.
bool ParserURLPath(const std::string& strURL, std::string& strUser, std::string& strPassword, std::string& strHost,
                   std::string& strPath, std::string& strPort, const std::string& strDefaultPort);

// The transfer object of a network job: picks the protocol, takes user
// information out of a download URL, fills the download library's records
// and turns its statuses into error codes.
class CNetworkFileActionDownloadHelper {
public:
    CNetworkFileActionDownloadHelper();

    void SetExtraInfo(const std::string& text) { m_strExtraInfo = text; }
    void SetSavedFilePath(const std::string& path) { m_strSavedFilePath = path; }
    void SetRemoteFilePath(const std::string& url) { m_strRemoteFilePath = url; }
    void GetRemoteFilePath(std::string& url) const { url = m_strRemoteFilePath; }
    void SetFileUsername(const std::string& user) { m_strUserName = user; }
    void GetFileUsername(std::string& user) const { user = m_strUserName; }
    void SetFilePassword(const std::string& password) { m_strPassword = password; }
    void GetFilePassword(std::string& password) const { password = m_strPassword; }
    void SetCharset(const std::string& charset) { m_strCharset = charset; }
    void GetRedirectURL(std::string& url) const { url = m_strRedirectURL; }
    // The last download stopped because the body passed the size limit.
    bool IsBodyTooLarge() const { return m_bBodyTooLarge; }
    void SetXSIAuthMode(bool on) { m_bXSIAuthMode = on; }
    bool IsSipXSIAuthMode() const { return m_bXSIAuthMode; }
    // False: an HTTP(S) redirect is not followed; the download ends with 302
    // and the location as the redirect URL.
    void SetFollowRedirect(bool on) { m_bFollowRedirect = on; }

    // Downloads the URL into the saved file path: 0, 22, 40, 42, 80, 302,
    // 401 or a status from 1 to 501.
    int DownloadFile();
    // One transfer each; the raw status after their translations.
    int HttpDownload();
    int HttpsDownload();
    int FtpDownload();
    int TftpDownload();
    // Uploads the saved file (PUT when bPut, else POST), or sends a DELETE:
    // 0, 80, 401 or a status from 1 to 501.
    int TA_PostFile(bool bPut);
    int TA_DeleteFile();
    // Takes "user:password@" out of the URL into the user name and password.
    bool ParseUserInfoFromURL();
    // Distinctive ring of the URL and the extra information (alert-info).
    int DownloadRingFile(int* pRingIndex, std::string* pLocalPath);

private:
    // Clears the redirect URL; false when the URL or the local path is
    // missing.
    bool StartDownload();
    int TA_PostFile(int nMethod);
    int RingFileDownload(int* pRingIndex, std::string* pLocalPath);

    std::string m_strExtraInfo;
    std::string m_strSavedFilePath;
    std::string m_strRemoteFilePath;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strCharset;
    std::string m_strRedirectURL;
    bool m_bXSIAuthMode;
    bool m_bBodyTooLarge;
    bool m_bFollowRedirect;
};

class CNetworkFileAction : public CFileAction {
public:
    CNetworkFileAction(const std::string& strLocalPath, const std::string& strURL);
    ~CNetworkFileAction() override;

    void SetUsername(const std::string& user) { m_strUserName = user; }
    void SetPassword(const std::string& password) { m_strPassword = password; }
    void SetCharset(const std::string& charset) { m_strCharset = charset; }
    // Turns both directions into the URL check.
    void SetCheckUrl(bool on) { m_bCheckUrl = on; }
    bool IsCheckUrl() const { return m_bCheckUrl; }
    // The write direction sends an HTTP DELETE.
    void SetDelete(bool on) { m_bDelete = on; }
    bool IsDelete() const { return m_bDelete; }
    // The write direction sends PUT instead of POST.
    void SetPut(bool on) { m_bPut = on; }
    bool IsPut() const { return m_bPut; }
    // Carried for the caller.
    void SetSendMess2UI(bool on) { m_bSendMess2UI = on; }
    bool IsSendMess2UI() const { return m_bSendMess2UI; }
    void SetExtraParam(int value) { m_nExtraParam = value; }
    int GetExtraParam() const { return m_nExtraParam; }
    // HTTP and HTTPS transfers authenticate the XSI way.
    void SetXSIAuthMode(bool on) { m_bXSIAuthMode = on; }
    // False: a download that the server redirects is not followed; it ends
    // with error 302 and the location in GetRedirectURL (true at start).
    void SetFollowRedirect(bool on) { m_bFollowRedirect = on; }
    const std::string& GetFilePathRemote() const { return m_strURL; }

    // The user name and password the last transfer used (taken from the URL
    // when it carried them).
    std::string GetUserName() const;
    std::string GetPassword() const;
    void GetRedirectURL(std::string& url) const;
    // The download failed (general failure) because the body passed the
    // download layer's size limit.
    bool IsBodyTooLarge() const;

    bool Read() override;
    bool Write() override;
    // Asks the server whether the URL answers "OK"; the verdict is the
    // error type.
    bool CheckUrl();

private:
    // Hands the job's fields to the transfer object; false (error 40) when
    // there is none.
    bool PrepareTransfer();

    std::string m_strURL;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strCharset;
    bool m_bCheckUrl;
    bool m_bDelete;
    bool m_bPut;
    bool m_bSendMess2UI;
    int m_nExtraParam;
    bool m_bXSIAuthMode;
    bool m_bFollowRedirect;
    CNetworkFileActionDownloadHelper* m_pDownloadHelper;
};

}  // namespace NS_TA
