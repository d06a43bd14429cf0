// The records the account settings screen exchanges with the account
// controller, and the usable-line list of the advanced call features.
#pragma once

#include <list>
#include <string>

namespace NS_SETTING {

// One line's SIP settings (the screen owns it).
struct AccountDetailData {
    std::string m_strLabel;
    std::string m_strDisplayName;
    std::string m_strRegisterName;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strOutboundProxy;
    std::string m_strSipServer1;  // the line file's [sipserver1] server
    std::string m_strSipServer2;  // the line file's [sipserver2] server
    std::string m_strStunServer;
    bool m_bAutoAnswer = false;
    bool m_bEnable = false;
    bool m_bOutboundSwitch = false;
    bool m_bStunSwitch = false;
};

// One usable line: "user@server" and its id.
struct AccountData {
    std::string m_strAccountName;
    int m_iAccountId;

    AccountData() { Reset(); }
    void Reset()
    {
        m_strAccountName.clear();
        m_iAccountId = -1;
    }
};

struct AccountItemListData {
    std::list<AccountData> m_listAccount;
};

}  // namespace NS_SETTING
