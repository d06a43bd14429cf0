// Hot desking: a user takes over the phone with their own line 0, entered on
// the hot-desk page ("hotdesk_base", an outside screen); at start-up the
// logon wizard opens that page by itself. Main thread only.
#pragma once

#include <string>

// What the hot-desk page hands over to be stored as line 0.
struct HotDeskBaseData {
    std::string m_strRegisterName;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strOutboundProxy;
    std::string m_strSipServer1;
    std::string m_strSipServer2;
    bool m_bOutboundOn = false;
};

// Start-up: the logon wizard runs when "LogonWizard" is 1 and no line is
// enabled; it opens the hot-desk page 150 ms later. True when it runs.
bool hotDesking_Init();
// Whether the logon wizard runs.
bool hotDesking_IsLogonWizard();
// With a null url: shows the hot-desk popup on the idle screen; with a url:
// nothing.
void hotDesking_Enter(const char* url, int flag);
// Stores the data as line 0; when any stored value changed, the lines are
// told (configuration change 0x10007, group 3) and line 0 is reloaded.
void HotDesk_Save(HotDeskBaseData& data);
// Ends hot desking: the wizard flag goes off, the hot-desk page opens, every
// line leaves the line list and its configuration is emptied.
void HotDesk_ClearAccount();
