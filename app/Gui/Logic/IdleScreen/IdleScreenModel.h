// The flags the idle screen shows. Each change is announced with a local
// notification (608 to 614, lParam the new value); an unchanged value sends
// nothing.
#pragma once

namespace NS_IDLESCREEN {

// Notification ids of the flags.
enum {
    IDLE_MSG_VPN_CHANGED = 608,
    // Also the status list's own change notice (lParam 0 there).
    IDLE_MSG_CURRENT_LINE_CHANGED = 609,
    // Also the voice-mail refresh of the voice-mail settings.
    IDLE_MSG_BROADSOFT_CONTACT_CHANGED = 610,
    IDLE_MSG_CALLLOG_CHANGED = 611,
    IDLE_MSG_CONTACT_AND_CALLLOG_CHANGED = 612,
    IDLE_MSG_HOTDESKING_CHANGED = 613,
    IDLE_MSG_CURRENT_ACCOUNT_CHANGED = 614,
};

class CIdleScreenModel {
public:
    // Takes the initial values and runs MyInit.
    CIdleScreenModel();

    // Reads "VpnSwitch", "BeHaveBWDir", "BeHaveCallLog", "BWCallLogandDir";
    // removes status 1 (start-up) and adds status 7 (silent ring) when the ring volume
    // is 0. True.
    bool MyInit();
    void MyFinal() {}

    bool IsVpnOpen() const { return m_bVpnOpen; }
    int GetCurrentLine() const { return m_nCurrentLine; }
    bool IsBroadSoftContactUsed() const { return m_bBroadSoftContactUsed; }
    bool IsCallLogUsed() const { return m_bCallLogUsed; }
    bool IsContactAndCallLogOpen() const { return m_bContactAndCallLogOpen; }
    bool IsHotDeskingOpen() const { return m_bHotDeskingOpen; }
    int GetCurrentAccountId() const { return m_nCurrentAccountId; }

    void SetVpn(bool on);
    void SetCurrentLine(int line);
    void SetBroadSoftContactUsed(bool used);
    void SetCallLogUsed(bool used);
    void SetContactAndCallLog(bool open);
    void SetHotDesking(bool open);
    void SetCurrentAccoutId(int accountId);

private:
    bool m_bVpnOpen = false;
    int m_nCurrentLine = -1;
    bool m_bBroadSoftContactUsed = false;
    bool m_bCallLogUsed = false;
    bool m_bContactAndCallLogOpen = false;
    bool m_bHotDeskingOpen = false;
    int m_nCurrentAccountId = -1;
};

}  // namespace NS_IDLESCREEN
