// The account settings page: one line's SIP settings, read from and written
// to the line's keys of the configuration store and its line file
// "/config/user/voip/sipAccount<id>.cfg". The line is named by a click
// action "account_<n>" (line n - 1). Nothing is kept in memory.
#pragma once

#include <string>

#include "Setting/Account/AccountData.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CAccountController {
    NS_SETTING_PLAIN_CONTROLLER(CAccountController, m_pController)

    // Fills every field of the named line. False (record untouched) for a
    // null record, an empty action or one that names no line 0 to 5. SIP
    // server 1 shows the line's "AccountSIPServerHost" when the line file
    // names neither server.
    bool GetAccountByClickAction(AccountDetailData* data, const std::string& clickAction) const;
    // Writes every field of the named line; when a stored value changed,
    // configuration group 3 with the line id is broadcast and handed to the
    // local handlers. Nothing for an empty action or one that names no line.
    void SetAccountByClickAction(const std::string& clickAction, const AccountDetailData& data);
};

}  // namespace NS_SETTING
