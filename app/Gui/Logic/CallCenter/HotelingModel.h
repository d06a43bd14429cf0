// The hoteling guest of one line: the hoteling line, its state as the server
// reported it, the guest's display name, the credentials of the last login
// and the per-line results of the hoteling subscriptions. Logins and logouts
// go to the hoteling line's SIP client (0x40029); the controller feeds the
// server's answers back.
#pragma once

#include <string>

#include "Account/SipClientRequest.h"
#include "CallCenter/callcenter_types.h"
#include "qel/trace.h"

// Hoteling login record: user id and password, each cut to 99 characters.
typedef SipHotelingLogin hoteling_login_record;

class HotelingModel {
public:
    HotelingModel();
    virtual ~HotelingModel() = default;

    int GetAccountId() const { return m_iAccountId; }
    void SetAccountId(int line) { m_iAccountId = line; }
    int GetHotelingStatus() const { return m_iStatus; }
    void SetStatus(HOTELING_STATUS status) { m_iStatus = status; }
    const std::string& GetDisPlayName() const { return m_strDisplayName; }
    void SetDisPlayName(const std::string& name) { m_strDisplayName = name; }
    // "AccountHotelingUserID" of the hoteling line.
    void GetUserId(std::string& user) const;
    bool IsAutoLogin() const;
    // Lines 0 to 5; false for any other line.
    bool UpdateHotelingSubscibeResult(int line, bool ok);
    // The lowest line whose last subscription succeeded, -1 when none.
    int GetFirstHotelingOn() const;
    // Sends a login (the credentials stored first) or a logout.
    bool ReqChangeHotelingStatus(hoteling_Request& request);

private:
    enum { kLines = 6 };
    int m_iAccountId;
    std::string m_strUserId;
    std::string m_strPassword;
    platform::ScopedLogSecret m_passwordSecret;  // the password never reaches a log line
    int m_iStatus = -1;
    std::string m_strDisplayName;
    bool m_bSubscribed[kLines] = {false, false, false, false, false, false};
};
