// The network side of the zero-touch wizard: waits for a WAN address, asks
// the redirect server which provisioning server belongs to this phone,
// follows the answer (with a user name and password when the server demands
// them), proves that a provisioning file can be fetched there and hands the
// provisioning to the provisioning agent ("provAgent"), starting the agent
// when it is not running. Downloads run as task actions; everything else on
// the main thread.
#pragma once

#include <string>
#include <vector>

#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/trace.h"

namespace QEL_MsgQueueHelper {
class msgObject;
}

class CAutopControl : public NS_TA::CTaskActionCallbackBase {
public:
    CAutopControl();
    ~CAutopControl() override;

    // Starts a run afresh: flags to their start values, "RedirectEnable" and
    // the stored credentials read again. The server URL and the redirect URL
    // stay.
    void Init();
    // Ends the run: the agent is asked to quit when this process started it
    // (unless the agent reboots the phone), everything learnt is forgotten and
    // the flow's launched flag cleared. True.
    bool Exit();
    // The flow was launched by the start-up and "RedirectEnable" was 1 at the
    // last Init.
    bool IsRedirectEnable() const;
    // Waits for a WAN address ("RedirectWaitTimes" checks, "RedirectDelayTime"
    // ms apart; either below 1: 5 checks 1000 ms apart). False without a
    // cable or an address.
    bool WaitingForNetwork();
    // Starts or continues a redirect run: the redirect request while no
    // server is known, else a fetch from the server.
    void ReadyRedirect();
    // Starts one download of the URL into /tmp/xxx.cfg; false for null.
    bool ReadyToConnect(const char* url);
    // One fetch from the provisioning server (common file or MAC-named file).
    bool ConnectServer();
    bool ConnectWithMac(const char* url);
    bool ConnectWithCfg(const char* url);
    // Puts a file name at the end of a server URL.
    void PacketCfg(std::string& url, const std::string& file);
    // The server URL with the user name and password put in
    // ("scheme://user:password@rest"), each percent-encoded as URL user
    // information.
    std::string PacketRedirectURL() const;
    // Takes "scheme://user:password@rest" apart into the server URL without
    // them and the credentials (percent-escapes decoded: the client keeps
    // them plain). A URL without credentials changes nothing.
    // False for null, for a part longer than 199 characters and for a second
    // '@' before the path (nothing changed).
    bool ParseUserName(const char* url);
    // "<MAC as 12 hex digits>.cfg".
    std::string GetConfigMacFile() const;
    // The common provisioning file ([AutoProvision] strCommName of the
    // device's system.ini, else the factory's, else "k000000000023.cfg").
    std::string GetConfigFileByPhone() const;

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

    // Shows "zero_updating" and sends the start to the agent. True.
    bool LaunchAutoP();
    // m_bAutopNow and user.ini [Zero] "bAutopNow" (1 for non-zero, else 0).
    void SetAutopNow(int now);
    // The credentials typed by the user; null is ignored.
    void SetUserName(const char* user);
    void SetPassword(const char* password);
    void SetRebootByAutop(int reboot) { m_bRebootByAutop = reboot != 0; }
    bool IsRebootByAutop() const { return m_bRebootByAutop; }
    bool IsInRedirect() const { return m_bInRedirect; }
    bool IsAutopNow() const { return m_bAutopNow; }

    // Handler of 0x10201 (the agent's result) and 0x2002 (the phone's IP
    // configuration changed).
    static int ProcessRedirectMsg(QEL_MsgQueueHelper::msgObject& msg);

    // What the client knows (for the status page and tests).
    const std::string& GetServerUrl() const { return m_strServerUrl; }
    const std::string& GetUserName() const { return m_strUserName; }
    bool IsNeedAuth() const { return m_bNeedAuth; }
    int GetRetryCount() const { return m_nRetryCount; }

private:
    int OnRedirectMsg(QEL_MsgQueueHelper::msgObject& msg);
    // Ends the run on a redirect answer that cannot be used.
    void FailRun(const char* why);
    // Saves the credentials the successful fetch used.
    void StoreCredentials();
    // The password the client uses from now on, masked in every log line
    // while it is the one (the one it replaces is shown again).
    void HoldPassword(const std::string& password);

    bool m_bRedirectEnable;
    std::string m_strServerUrl;  // without credentials
    std::string m_strUserName;
    std::string m_strPassword;
    platform::ScopedLogSecret m_passwordSecret;
    // The password part of the URL of the last fetch, as it travels.
    platform::ScopedLogSecret m_urlPasswordSecret;
    bool m_bNeedAuth;
    int m_nRetryCount;
    std::string m_strRedirectUrl;
    bool m_bFileAppended;
    bool m_bUseCommonFile;
    bool m_bAgentStarted;
    bool m_bAutopNow;
    bool m_bFirstConnect;
    bool m_bRebootByAutop;
    bool m_bInRedirect;

    // The download whose result the run waits for (others are stale).
    NS_TA::CTaskAction* m_pAction;
    // Every download started and not come back, stale ones among them: the
    // creator's reference of each, dropped when its result comes, or by the
    // destructor (a result that comes after it is never delivered).
    std::vector<NS_TA::CTaskAction*> m_listInFlight;
    // That download is the redirect request (not a server fetch).
    bool m_bAskingRedirect;
    // Redirect answers (302) in this run.
    int m_nRedirectCount;
    // A start was sent to the agent and its result has not come.
    bool m_bWaitingResult;
};

// The client, made on first use (the handlers of 0x10201 and 0x2002 are then
// registered).
CAutopControl* GetAutopController();
extern CAutopControl* g_pControler;
