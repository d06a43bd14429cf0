// The redirect client and the provisioning start of the zero-touch wizard.
#include "Autoboard/AutopControl.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Autoboard/ZeroController.h"
#include "Autoboard/zero_pages.h"
#include "AutoboardUI/autoboardui_api.h"
#include "TaskAction/taskaction_api.h"
#include "Talk/talk_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "config/pw_data.h"
#include "platform/device.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"
#include "ui/framework.h"

CAutopControl* g_pControler = nullptr;

namespace {

const int kLogModule = 42;

const unsigned int kMsgStartProvisioning = 0xb000a;
const unsigned int kMsgQuit = 0x8002;
const unsigned int kMsgProvisioningDone = 0x10201;
const unsigned int kMsgNetworkChanged = 0x2002;

const char kAgentQueue[] = "provAgent";
const char kAgentProgram[] = "/boot/bin/provAgent.exx";
const unsigned int kAgentPollMs = 100;
const unsigned int kAgentWaitMs = 10000;

const char kProbeFile[] = "/tmp/xxx.cfg";
const char kUserIni[] = "/config/user/user.ini";
const char kFactorySystemIni[] = "/phone/factory/system/system.ini";
const char kSystemIni[] = "/config/system/system.ini";
const char kDefaultCommonFile[] = "k000000000023.cfg";
// The maker's redirect service, asked only when the factory files name none.
const char kBuiltInRedirectHost[] = "rps.korvane.com";

const int kDefaultWaitTimes = 5;
const int kDefaultDelayMs = 1000;
const unsigned int kRetryPauseMs = 3000;
// Failed downloads that end a run.
const int kMaxFailures = 2;
// Redirect answers one run follows (a server that keeps redirecting ends it).
const int kMaxRedirects = 5;
// Composed URLs and the factory server value: 511 characters; each part of a
// URL with credentials: 199.
const size_t kMaxUrl = 511;
const size_t kMaxUrlPart = 199;

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool StartsWith(const std::string& text, const char* head)
{
    return text.compare(0, strlen(head), head) == 0;
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A URL for the log: credentials left out.
std::string Shown(const std::string& url)
{
    return platform::maskUrlCredentials(url);
}

// Whether a location the redirect server (or a provisioning server) answered
// can be followed: a URL of a scheme the download layer speaks, with a host,
// no blanks or control characters, and short enough not to have been cut
// (the download layer hands back at most 511 characters).
bool UsableLocation(const std::string& url)
{
    if (url.empty() || url.size() >= kMaxUrl) {
        return false;
    }
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            return false;
        }
    }
    const size_t sep = url.find("://");
    if (sep == std::string::npos) {
        return false;
    }
    const std::string scheme = Lower(url.substr(0, sep));
    if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "tftp") {
        return false;
    }
    const size_t host = sep + 3;
    return host < url.size() && url[host] != '/' && url[host] != '?' && url[host] != '#';
}

// The "%[^:]://%[^:]:%[^@]@%s" form of a URL with credentials, each part at
// least one character; the user name and the password lie within the
// authority (they hold no '/'), so an '@' further on in a path or query is no
// credential. Result: 1 parsed, 0 no credentials, -1 refused (a part too
// long, or a second '@' before the path).
int SplitCredentials(const std::string& url, std::string& scheme, std::string& user, std::string& password,
                     std::string& rest)
{
    const size_t colon = url.find(':');
    if (colon == 0 || colon == std::string::npos || url.compare(colon, 3, "://") != 0) {
        return 0;
    }
    const size_t userStart = colon + 3;
    const size_t userEnd = url.find_first_of(":/", userStart);
    if (userEnd == std::string::npos || userEnd == userStart || url[userEnd] != ':') {
        return 0;
    }
    const size_t passwordEnd = url.find_first_of("@/", userEnd + 1);
    if (passwordEnd == std::string::npos || passwordEnd == userEnd + 1 || url[passwordEnd] != '@') {
        return 0;
    }
    size_t restEnd = passwordEnd + 1;
    while (restEnd < url.size() && !isspace(static_cast<unsigned char>(url[restEnd]))) {
        ++restEnd;
    }
    if (restEnd == passwordEnd + 1) {
        return 0;
    }
    if (colon > kMaxUrlPart || userEnd - userStart > kMaxUrlPart || passwordEnd - userEnd - 1 > kMaxUrlPart ||
        restEnd - passwordEnd - 1 > kMaxUrlPart) {
        return -1;
    }
    // A second '@' before the path leaves the host in doubt.
    const size_t hostEnd = url.find_first_of("/?#", passwordEnd + 1);
    const size_t secondAt = url.find('@', passwordEnd + 1);
    if (secondAt < std::min(hostEnd, restEnd)) {
        return -1;
    }
    scheme = url.substr(0, colon);
    user = url.substr(userStart, userEnd - userStart);
    password = url.substr(userEnd + 1, passwordEnd - userEnd - 1);
    rest = url.substr(passwordEnd + 1, restEnd - passwordEnd - 1);
    return 1;
}

// The password as the store keeps it (its protected form) and back. A value
// that is not in the protected form (written by provisioning) is taken as it
// stands.
std::string ProtectedPassword(const std::string& password)
{
    char out[PW_DATA_BUFFER_SIZE];
    if (password.empty() || pw_data_encrypt(password.c_str(), out) != PW_DATA_OK) {
        return std::string();
    }
    return out;
}

std::string PlainPassword(const std::string& stored)
{
    char out[PW_DATA_BUFFER_SIZE];
    if (stored.size() < PW_DATA_BUFFER_SIZE && pw_data_decrypt(stored.c_str(), out) == PW_DATA_OK) {
        return out;
    }
    return stored;
}

bool ZeroLaunched()
{
    return CZeroController::GetInstance()->IsZeroLaunched();
}

}  // namespace

CAutopControl* GetAutopController()
{
    if (g_pControler == nullptr) {
        g_pControler = new CAutopControl;
        QelMsgHandler_RegisterMsgHandle(kMsgProvisioningDone, kMsgProvisioningDone, CAutopControl::ProcessRedirectMsg);
        QelMsgHandler_RegisterMsgHandle(kMsgNetworkChanged, kMsgNetworkChanged, CAutopControl::ProcessRedirectMsg);
    }
    return g_pControler;
}

CAutopControl::CAutopControl()
    : m_bRedirectEnable(false),
      m_bNeedAuth(true),
      m_nRetryCount(0),
      m_bFileAppended(false),
      m_bUseCommonFile(true),
      m_bAgentStarted(false),
      m_bAutopNow(false),
      m_bFirstConnect(true),
      m_bRebootByAutop(false),
      m_bInRedirect(false),
      m_pAction(nullptr),
      m_bAskingRedirect(false),
      m_nRedirectCount(0),
      m_bWaitingResult(false)
{
    Init();
}

CAutopControl::~CAutopControl()
{
    QelMsgHandler_UnregisterMsgHandle(kMsgProvisioningDone, kMsgProvisioningDone, ProcessRedirectMsg);
    QelMsgHandler_UnregisterMsgHandle(kMsgNetworkChanged, kMsgNetworkChanged, ProcessRedirectMsg);
    // A download still on a worker keeps the worker's reference until it
    // ends; its result finds no receiver then and is dropped with it.
    if (!m_listInFlight.empty()) {
        app_log(kLogModule, APP_LOG_INFO, "redirect client gone: %zu download(s) on their way released\n",
                m_listInFlight.size());
    }
    for (NS_TA::CTaskAction* job : m_listInFlight) {
        job->Release();
    }
}

void CAutopControl::Init()
{
    m_bUseCommonFile = true;
    m_bFileAppended = false;
    m_bAgentStarted = false;
    m_bNeedAuth = true;
    m_nRetryCount = 0;
    m_bAutopNow = false;
    m_bFirstConnect = true;
    m_bInRedirect = false;
    m_nRedirectCount = 0;
    m_pAction = nullptr;
    m_bRedirectEnable = configParser_GetConfigInt("RedirectEnable") == 1;
    m_strUserName = configParser_GetConfigString("RedirectUser");
    if (!m_strUserName.empty()) {
        HoldPassword(PlainPassword(configParser_GetConfigString("RedirectPassword")));
        m_bNeedAuth = false;
    }
}

bool CAutopControl::Exit()
{
    app_log(kLogModule, APP_LOG_INFO, "redirect exit\n");
    if (m_bAgentStarted && !m_bRebootByAutop) {
        app_log(kLogModule, APP_LOG_INFO, "PostMsg To Autop TM_QUIT\n");
        msgPostMsgToThread(msgGetThreadByName(kAgentQueue), kMsgQuit, 0, 0);
        m_bAgentStarted = false;
    }
    m_bUseCommonFile = true;
    m_bFileAppended = false;
    m_bNeedAuth = true;
    m_strUserName.clear();
    HoldPassword(std::string());
    m_strServerUrl.clear();
    m_strRedirectUrl.clear();
    m_bRedirectEnable = false;
    m_nRetryCount = 0;
    m_bInRedirect = false;
    m_nRedirectCount = 0;
    // A download still on its way belongs to no run any more.
    m_pAction = nullptr;
    m_bWaitingResult = false;
    CZeroController::GetInstance()->SetZeroLaunched(false);
    return true;
}

bool CAutopControl::IsRedirectEnable() const
{
    return ZeroLaunched() && m_bRedirectEnable;
}

bool CAutopControl::WaitingForNetwork()
{
    if (!netIsCableConnected()) {
        app_log(kLogModule, APP_LOG_INFO, "Not get IP Address!\n");
        return false;
    }
    int times = configParser_GetConfigInt("RedirectWaitTimes");
    int delay = configParser_GetConfigInt("RedirectDelayTime");
    if (times < 1 || delay < 1) {
        times = kDefaultWaitTimes;
        delay = kDefaultDelayMs;
    }
    for (int i = 0; i < times; ++i) {
        std::string address;
        if (netGetWanIP(address)) {
            app_log(kLogModule, APP_LOG_INFO, "WAN IP = %s\n", address.c_str());
            return true;
        }
        // The main thread has no platform thread object to wait on: a plain
        // blocking wait.
        platform::sleepFor(static_cast<unsigned int>(delay));
    }
    app_log(kLogModule, APP_LOG_INFO, "Not get IP Address!\n");
    return false;
}

void CAutopControl::ReadyRedirect()
{
    m_bInRedirect = true;
    Autoboard_OpenDlg(zero::kPageRedirectorNote, false);
    if (m_strServerUrl.empty() || m_strServerUrl == m_strRedirectUrl) {
        std::string server = QEL_SubClass::qelGetRegistryString(kFactorySystemIni, "Redirect", "Server", "");
        if (server.size() > kMaxUrl) {
            app_log(kLogModule, APP_LOG_WARNING, "redirect server value longer than %zu characters, cut\n", kMaxUrl);
            server.resize(kMaxUrl);
        }
        const std::string mac = netGetMACText('-', 0);
        const std::string url = !server.empty()
                                    ? server + "/service.do?method=redirect&mac=" + mac
                                    : std::string("https://") + kBuiltInRedirectHost + "/service.do?method=redirect&mac=" + mac;
        if (url.size() > kMaxUrl) {
            FailRun("redirect request URL too long");
            return;
        }
        m_strRedirectUrl = url;
        m_bAskingRedirect = true;
        ReadyToConnect(m_strRedirectUrl.c_str());
        return;
    }
    ConnectServer();
}

bool CAutopControl::ReadyToConnect(const char* url)
{
    if (url == nullptr) {
        return false;
    }
    app_log(kLogModule, APP_LOG_INFO, "connect server, url = %s\n", Shown(url).c_str());
    NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(kProbeFile, url);
    if (job == nullptr) {
        FailRun("no download job");
        return false;
    }
    const std::string text = url;
    const std::string scheme = Lower(text.substr(0, text.find("://")));
    std::string parts[4];
    bool credentials = SplitCredentials(text, parts[0], parts[1], parts[2], parts[3]) != 0;
    if (m_bAskingRedirect) {
        // The redirect answer is a location to look at, not to follow; the
        // redirect server gets the typed or stored credentials when it asks.
        job->SetFollowRedirect(false);
        if (!m_strUserName.empty()) {
            job->SetUsername(m_strUserName);
            job->SetPassword(m_strPassword);
            credentials = true;
        }
    }
    // Whatever logs a part of this transfer, never the password (the
    // client's own is masked while it holds it).
    m_urlPasswordSecret.set(credentials ? parts[2] : std::string());
    if (credentials && (scheme == "http" || scheme == "ftp" || scheme == "tftp")) {
        app_log(kLogModule, APP_LOG_WARNING, "credentials for %s travel unencrypted\n", Shown(text).c_str());
    }
    job->SetRead(true);
    job->SetSync(false);
    job->SetCallback(this);
    m_pAction = job;
    if (!TaskAction_ExecAction(job)) {
        m_pAction = nullptr;
        TaskAction_DestroyNetworkFileAction(job);
        FailRun("download not started");
        return false;
    }
    m_listInFlight.push_back(job);
    return true;
}

bool CAutopControl::ConnectServer()
{
    std::string url;
    if (m_bFirstConnect && StartsWith(m_strServerUrl, "ftp://")) {
        url = m_strServerUrl;
    } else {
        url = PacketRedirectURL();
    }
    if (url.size() > kMaxUrl) {
        FailRun("server URL with credentials too long");
        return false;
    }
    m_bFirstConnect = false;
    app_log(kLogModule, APP_LOG_INFO, "Connect server = %s\n", Shown(url).c_str());
    return m_bUseCommonFile ? ConnectWithCfg(url.c_str()) : ConnectWithMac(url.c_str());
}

bool CAutopControl::ConnectWithMac(const char* url)
{
    if (url == nullptr || url[0] == '\0') {
        return false;
    }
    m_bUseCommonFile = false;
    std::string copy = url;
    PacketCfg(copy, GetConfigMacFile());
    app_log(kLogModule, APP_LOG_INFO, "now try connect mac config\n");
    m_bAskingRedirect = false;
    return ReadyToConnect(copy.c_str());
}

bool CAutopControl::ConnectWithCfg(const char* url)
{
    if (url == nullptr || url[0] == '\0') {
        return false;
    }
    m_bUseCommonFile = true;
    std::string copy = url;
    PacketCfg(copy, GetConfigFileByPhone());
    app_log(kLogModule, APP_LOG_INFO, "now try connect cfg config\n");
    m_bAskingRedirect = false;
    return ReadyToConnect(copy.c_str());
}

void CAutopControl::PacketCfg(std::string& url, const std::string& file)
{
    if (!m_bFileAppended) {
        if (url.size() < 4 || EndsWith(url, ".cfg")) {
            return;
        }
    } else if (EndsWith(url, ".cfg")) {
        const size_t slash = url.rfind('/');
        if (slash != std::string::npos) {
            url.erase(slash);
        }
    }
    m_bFileAppended = true;
    if (!url.empty() && url.back() != '/') {
        url += '/';
    }
    url += file;
}

std::string CAutopControl::PacketRedirectURL() const
{
    const size_t sep = m_strServerUrl.find("://");
    if (sep == std::string::npos || m_strUserName.empty()) {
        return m_strServerUrl;
    }
    // The credentials are kept as typed or stored; in the URL they are user
    // information (RFC 3986): what would end or split it, and '%', is
    // percent-encoded, so the server gets them back exactly.
    static const char kUserKeeps[] = "!$&'()*+,;=";
    static const char kPasswordKeeps[] = "!$&'()*+,;=:";
    return m_strServerUrl.substr(0, sep) + "://" + CommonAPI_PercentEncode(m_strUserName, kUserKeeps) + ":" +
           CommonAPI_PercentEncode(m_strPassword, kPasswordKeeps) + "@" + m_strServerUrl.substr(sep + 3);
}

bool CAutopControl::ParseUserName(const char* url)
{
    if (url == nullptr) {
        return false;
    }
    std::string scheme, user, password, rest;
    const int parsed = SplitCredentials(url, scheme, user, password, rest);
    if (parsed < 0) {
        app_log(kLogModule, APP_LOG_WARNING,
                "redirect location refused: a part longer than %zu characters, or its host in doubt\n", kMaxUrlPart);
        return false;
    }
    if (parsed == 1) {
        // Kept plain, as the download layer, the store and the credentials
        // page have them.
        m_strServerUrl = scheme + "://" + rest;
        m_strUserName = CommonAPI_PercentDecode(user);
        HoldPassword(CommonAPI_PercentDecode(password));
        m_bNeedAuth = false;
    }
    return true;
}

std::string CAutopControl::GetConfigMacFile() const
{
    return netGetMACText(0, 0) + ".cfg";
}

std::string CAutopControl::GetConfigFileByPhone() const
{
    std::string name = QEL_SubClass::qelGetRegistryString(kSystemIni, "AutoProvision", "strCommName", "");
    if (name.empty()) {
        name = QEL_SubClass::qelGetRegistryString(kFactorySystemIni, "AutoProvision", "strCommName", "");
    }
    return name.empty() ? std::string(kDefaultCommonFile) : name;
}

void CAutopControl::HoldPassword(const std::string& password)
{
    m_strPassword = password;
    m_passwordSecret.set(password);
}

void CAutopControl::FailRun(const char* why)
{
    app_log(kLogModule, APP_LOG_WARNING, "redirect failed: %s\n", why);
    m_pAction = nullptr;
    Autoboard_OpenDlg(zero::kPageUpdateFail, false);
}

void CAutopControl::StoreCredentials()
{
    configParser_SetConfigString("RedirectUser", m_strUserName.c_str());
    const std::string stored = ProtectedPassword(m_strPassword);
    if (stored.empty() && !m_strPassword.empty()) {
        app_log(kLogModule, APP_LOG_WARNING, "redirect password too long to be stored\n");
    }
    configParser_SetConfigString("RedirectPassword", stored.c_str());
}

void CAutopControl::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr) {
        return;
    }
    m_listInFlight.erase(std::remove(m_listInFlight.begin(), m_listInFlight.end(), pTaskAction),
                         m_listInFlight.end());
    NS_TA::CNetworkFileAction* job = dynamic_cast<NS_TA::CNetworkFileAction*>(pTaskAction);
    // The probe's content is never used.
    unlink(platform::devicePath(kProbeFile).c_str());
    if (!IsRedirectEnable() || job == nullptr || pTaskAction != m_pAction) {
        app_log(kLogModule, APP_LOG_INFO, "redirect result ignored: no run waits for it\n");
        pTaskAction->Release();
        return;
    }
    m_pAction = nullptr;
    const bool askedRedirect = m_bAskingRedirect;
    std::string redirect;
    job->GetRedirectURL(redirect);
    const int result = pTaskAction->GetTaskActionErrorType();
    app_log(kLogModule, APP_LOG_INFO, "redirect result = %d\n", result);

    if (result == 302) {
        if (++m_nRedirectCount > kMaxRedirects) {
            FailRun("too many redirects");
        } else if (!UsableLocation(redirect)) {
            FailRun("unusable redirect location");
        } else {
            m_strServerUrl = redirect;
            if (!ParseUserName(redirect.c_str())) {
                FailRun("unusable redirect location");
            } else if (PacketRedirectURL().size() > kMaxUrl) {
                FailRun("server URL with credentials too long");
            } else {
                m_bNeedAuth = !(StartsWith(m_strServerUrl, "ftp://") && !m_strUserName.empty());
                ReadyRedirect();
            }
        }
    } else if (result == 401) {
        if (UsableLocation(redirect)) {
            ParseUserName(redirect.c_str());
        }
        if (m_bNeedAuth) {
            Autoboard_OpenDlg(zero::kPageRedirectorConfig, false);
        } else {
            m_bNeedAuth = true;
            ReadyRedirect();
        }
    } else if (result != 0 || askedRedirect) {
        // A redirect request answered without a location names no server:
        // it counts as a failure like any other.
        ++m_nRetryCount;
        app_log(kLogModule, APP_LOG_INFO, "retry connect times = %d\n", m_nRetryCount);
        if (m_nRetryCount > kMaxFailures) {
            Autoboard_OpenDlg(zero::kPageUpdateFail, false);
        } else {
            platform::sleepFor(kRetryPauseMs);
            m_bUseCommonFile = !m_bUseCommonFile;
            ReadyRedirect();
        }
    } else {
        if (m_bFileAppended && EndsWith(m_strServerUrl, ".cfg")) {
            const size_t slash = m_strServerUrl.rfind('/');
            if (slash != std::string::npos) {
                m_strServerUrl.erase(slash);
            }
        }
        m_strUserName = job->GetUserName();
        HoldPassword(job->GetPassword());
        StoreCredentials();
        LaunchAutoP();
    }
    pTaskAction->Release();
}

bool CAutopControl::LaunchAutoP()
{
    Autoboard_OpenDlg(zero::kPageUpdating, false);
    QEL_THREAD_HANDLE agent = msgGetThreadByName(kAgentQueue);
    if (agent == nullptr) {
        // Started directly: no shell sees the command.
        sysSpawnProgram(kAgentProgram);
        unsigned int waited = 0;
        while (agent == nullptr && waited <= kAgentWaitMs) {
            platform::sleepFor(kAgentPollMs);
            waited += kAgentPollMs;
            agent = msgGetThreadByName(kAgentQueue);
        }
        m_bAgentStarted = true;
    }
    int posted;
    if (IsRedirectEnable()) {
        const std::string url = PacketRedirectURL();
        posted = msgPostMsgToThreadEx(agent, kMsgStartProvisioning, 1, 0, static_cast<int>(url.size() + 1), url.c_str());
    } else {
        posted = msgPostMsgToThread(agent, kMsgStartProvisioning, 0, 0);
    }
    m_bWaitingResult = posted != 0;
    app_log(kLogModule, APP_LOG_INFO, "PostMsg2Autop = %d\n", posted);
    return true;
}

void CAutopControl::SetAutopNow(int now)
{
    m_bAutopNow = now != 0;
    qelSetRegistryInt(kUserIni, "Zero", "bAutopNow", m_bAutopNow ? 1 : 0);
}

void CAutopControl::SetUserName(const char* user)
{
    if (user != nullptr) {
        m_strUserName = user;
    }
}

void CAutopControl::SetPassword(const char* password)
{
    if (password != nullptr) {
        HoldPassword(password);
    }
}

int CAutopControl::ProcessRedirectMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    return g_pControler != nullptr ? g_pControler->OnRedirectMsg(msg) : 0;
}

int CAutopControl::OnRedirectMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == kMsgNetworkChanged) {
        if (netIsNetworkReady() && configParser_GetConfigInt("RedirectEnable") == 1 && !IsInRedirect()) {
            // Never over a call: the wizard would take the screen.
            if (talkLogic_SessionExist(false)) {
                app_log(kLogModule, APP_LOG_INFO, "redirect not started: a call is in progress\n");
                return 0;
            }
            // The wizard takes the screen: an open browser object goes first,
            // so none of its keys acts under the wizard.
            xmlbrowser_Exit();
            CZeroController::GetInstance()->SetZeroLaunched(true);
            Init();
            ReadyRedirect();
        }
        return 0;
    }
    if (msg.message != kMsgProvisioningDone) {
        return 0;
    }
    const int success = static_cast<int>(msg.wParam);
    const int reboot = static_cast<int>(msg.lParam);
    app_log(kLogModule, APP_LOG_INFO, "redirect done msg = %d, reboot = %d\n", success, reboot);
    if (!m_bWaitingResult) {
        app_log(kLogModule, APP_LOG_INFO, "no provisioning start waits for a result: ignored\n");
        return 0;
    }
    m_bWaitingResult = false;
    // The result stands whichever screen is on top; only the page waits for
    // the wizard.
    if (success == 1 && IsRedirectEnable()) {
        configParser_SetConfigInt("RedirectEnable", 0);
    }
    SetRebootByAutop(reboot == 1);
    if (!LogicUIManager_IsTopWndZero()) {
        app_log(kLogModule, APP_LOG_INFO, "But current ui is not zero\n");
        return 1;
    }
    Autoboard_OpenDlg(success == 1 ? zero::kPageUpdateFinish : zero::kPageUpdateFail, false);
    return 1;
}
