// One line of the phone: a SIP account (ids 0 to 6) or the PSTN line (-2).
//
// The record keeps the line's identity, registration state, last failure,
// voice-mail counts, the name of the SIP client thread that serves it and a
// few values loaded once. The values the line look-ups test (direct IP, user
// name) are kept on the record too: loaded with it and read again when the
// configuration store has changed since. Every other per-line setting is
// read from the configuration store on each call, so a getter always gives
// the current setting. Records live by value in the account manager's list; pointers into
// that list stay valid while the process lives (see AccountManager.h). Main thread only.
#pragma once

#include <string>

#include "Account/SipClientRequest.h"
#include "_chString.h"
#include "config/configParser.h"

// Registration state of a line, shared by the whole system (1 is not used).
enum LINE_STATE : int {
    LS_DISABLE = 0,          // unregistered or disabled
    LS_REGISTERED = 2,       // registered
    LS_REGISTER_FAILED = 3,  // registration failed (or no network)
    LS_REGISTERING = 4,      // enabled, waiting for the first report
    LS_DEFAULT = 5,          // registered and the default line
};

// Media type of a call: the values of the per-line "AccountCallMode"; -1 asks
// for the line's own preferred type (GetDefaultCallMode()).
typedef int CALL_AV_TYPE;
enum { CALL_AV_LINE_DEFAULT = -1 };

// Notifications of the line accounts.
enum {
    ACCOUNT_DEFAULT_CHANGED = 2120,     // wParam 0, lParam 0
    ACCOUNT_STATUS_CHANGED = 2121,      // wParam line id, lParam old state
    ACCOUNT_VOICE_MAIL_CHANGED = 2122,  // wParam 1 when unread voice mail waits
};

// Line id of the PSTN line.
enum { PSTN_ACCOUNT_ID = -2 };

class CAccount {
public:
    CAccount() = default;

    // Ordered by line id alone.
    bool operator<(const CAccount& other) const { return m_iAccountId < other.m_iAccountId; }
    bool operator==(const CAccount& other) const { return m_iAccountId == other.m_iAccountId; }
    bool operator!=(const CAccount& other) const { return !(*this == other); }
    bool operator<=(const CAccount& other) const { return *this < other || *this == other; }

    // ---- stored values
    int GetAccountId() const { return m_iAccountId; }
    LINE_STATE GetAccountState() const { return m_eState; }
    // Registered (2) or registered and default (5).
    bool IsAccountUsable() const { return m_eState == LS_REGISTERED || m_eState == LS_DEFAULT; }
    bool IsPSTNAccount() const { return m_iAccountId == PSTN_ACCOUNT_ID || m_bPSTN; }
    // The direct-IP line and the PSTN line: no state notifications, skipped by
    // the usable-line searches, never asked to refresh their registration.
    bool IsSpecialAccount() const { return IsDirectIPAccount() || IsPSTNAccount(); }
    std::string GetServerName() const { return m_strServerName; }
    void SetServerName(const char* text);
    int GetServerType() const { return m_iServerType; }
    int GetRegisterFailId() const { return m_iRegisterFailId; }
    std::string GetRegisterFailInfo() const { return m_strRegisterFailInfo; }
    std::string GetLineThreadName() const { return m_strLineThreadName; }
    std::string GetConfigPath() const { return m_strConfigPath; }
    unsigned GetUnReadVoiceMailCount() const { return m_uUnReadVoiceMail; }
    void SetUnReadVoiceMailCount(unsigned count) { m_uUnReadVoiceMail = count; }
    unsigned GetReadedVoiceMailCount() const { return m_uReadedVoiceMail; }
    void SetReadedVoiceMailCount(unsigned count) { m_uReadedVoiceMail = count; }
    bool GetSyncSubscribeResult() const { return m_bSyncSubscribe; }
    void SetSyncSubscribeResult(bool flag) { m_bSyncSubscribe = flag; }
    bool GetBalanceSwtich() const { return m_bBalanceSwitch; }
    // Copies of the balance link and the password (the copy shares the text).
    QEL_StringHelper::chReferenceStringT<char> GetBalanceLink() const { return m_strBalanceLink; }
    QEL_StringHelper::chReferenceStringT<char> GetPasswd() const { return m_strPasswd; }

    // ---- per-line settings, read from the configuration store on every call
    bool IsAccountEnable() const;
    bool IsDirectIPAccount() const
    {
        RefreshLookupValues();
        return m_bDirectIP;
    }
    // True when no authorisation call is needed.
    bool IsActivation() const;
    bool GetHotelingSwitch() const;
    bool GetACDSwitch() const;
    bool IsSaveMissCallLog() const;
    bool IsTLSEncrypt() const;
    int GetConfType() const;
    int GetBLAType() const;
    CALL_AV_TYPE GetDefaultCallMode() const;
    int GetDTMFType() const;
    bool IsOpenLocalVideo() const;
    bool IsAutoAnswerEnable() const;
    // Milliseconds (at least 100) while auto answer is on, else 0.
    int GetAutoAnswerTime() const;
    std::string GetUserName() const;
    std::string GetRegisterName() const;
    std::string GetConfURI() const;
    std::string GetBLFListURL() const;
    std::string GetBLFListCode() const;
    std::string GetBLFListBargeInCode() const;
    std::string GetBLANumber() const;
    std::string GetRingFile() const;
    std::string GetVoiceMailNumber() const;
    std::string GetAuthCallNumber() const;
    // Type 0 group pickup, 1 directed pickup; empty for other types.
    std::string GetPickupCode(int type) const;
    std::string GetDisplayName() const;
    std::string GetLabel() const;

    // ---- loading and state (the account manager)
    // Fills the record from a line file (id -1: the id comes from the file
    // name "sipAccount%d.cfg"), or as the PSTN line for id -2. False for a
    // null path, an unnumbered name or a damaged line file.
    bool LoadAccountFromConfig(const char* path, int id);
    bool LoadAccountFromPSTN();
    void InitServerName();
    // Applies a state report of the SIP client; false for a disabled line.
    bool LineStateChange(LINE_STATE state, const char* extraText);
    void SetAccountState(LINE_STATE state);
    void NotifyAccountStatusChanged(LINE_STATE oldState);
    void SendActionURL(LINE_STATE state);
    void PrintAccoutInfo() const;

    // ---- requests to the line's SIP client (posted, never sent)
    bool PostSIPClientThreadMsg(unsigned int id, unsigned int wParam, int lParam) const;
    bool PostSIPClientThreadMsgEx(unsigned int id, unsigned int wParam, int lParam, int size,
                                  const void* data) const;
    bool RefreshAccountState() const;
    bool CallInvite(int callId, CALL_AV_TYPE avType, int flags, const char* target) const;
    bool CallHangUp(int callId) const;
    bool SendDTMF(int callId, char character) const;
    bool SendIFrameRequest(int callId) const;
    bool SetHold(int callId, bool hold, bool second) const;
    bool AcceptCall(int callId, CALL_AV_TYPE avType) const;
    bool RefuseCall(int callId) const;
    bool RequestForward(int callId, const char* target) const;
    bool RequestTransfer(int callId, int otherCallId, const char* target) const;
    bool SendTextMessage(const char* uri, const char* text) const;
    bool ControlVideoType(int callId, int type) const;
    bool ControlAD(int callId, bool on) const;
    bool SendOEMFlash(int callId) const;
    bool SendInfoRequest(int callId, int size, const void* data) const;

    // A target whose whole text after the first "@" is an IPv6 address gets
    // that address in square brackets; any other target is returned as it is.
    static std::string WrapIPv6HostInBrackets(const std::string& target);

private:
    // Lookups compare the stored server name without copying it.
    friend class CAccountManager;

    int LineInt(const char* key) const;
    std::string LineString(const char* key) const;
    // The kept look-up values, read again first when the store has changed.
    void RefreshLookupValues() const
    {
        if (m_uLookupStamp != platform::configChangeCount()) {
            ReadLookupValues();
        }
    }
    void ReadLookupValues() const;
    const std::string& LookupUserName() const
    {
        RefreshLookupValues();
        return m_strUserName;
    }
    bool PostTargetRequest(unsigned int id, unsigned int wParam, int lParam, const char* target) const;

    int m_iAccountId = -1;
    LINE_STATE m_eState = LS_DISABLE;
    std::string m_strServerName;
    int m_iRegisterFailId = 0;
    std::string m_strRegisterFailInfo;
    bool m_bPSTN = false;
    unsigned m_uReadedVoiceMail = 0;
    unsigned m_uUnReadVoiceMail = 0;
    std::string m_strLineThreadName;
    std::string m_strConfigPath;
    bool m_bSyncSubscribe = false;
    bool m_bBalanceSwitch = false;
    QEL_StringHelper::chReferenceStringT<char> m_strBalanceLink;
    QEL_StringHelper::chReferenceStringT<char> m_strPasswd;
    int m_iServerType = 0;
    // Look-up values and the store's change count they were read at (0: not
    // read yet).
    mutable unsigned long m_uLookupStamp = 0;
    mutable bool m_bDirectIP = false;
    mutable std::string m_strUserName;
};
