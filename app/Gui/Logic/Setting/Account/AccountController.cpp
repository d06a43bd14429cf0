// The account settings page.
#include "Setting/Account/AccountController.h"

#include "Setting/Framework/SettingStore.h"
#include "qel/trace.h"

namespace NS_SETTING {

CAccountController* CAccountController::m_pController = nullptr;

namespace {
const int kLogModule = 8;
const int kConfigGroupLine = 3;
const char kPattern[] = "account_x";

std::string lineFile(int lineId)
{
    char path[64];
    snprintf(path, sizeof(path), "%s%d.cfg", "/config/user/voip/sipAccount", lineId);
    return path;
}
}  // namespace

bool CAccountController::GetAccountByClickAction(AccountDetailData* data, const std::string& clickAction) const
{
    if (data == nullptr || clickAction.empty()) {
        return false;
    }
    const int line = SettingLineByClickAction(clickAction, kPattern, "CAccountController::GetAccountByClickAction");
    if (line == -1) {
        return false;
    }
    const std::string file = lineFile(line);
    // Checked before the first field is filled, so an unreadable line file also leaves the record
    // untouched, although most fields come from the store and not from this file.
    if (!IniFileReadable(file.c_str())) {
        return false;
    }
    data->m_strLabel = StoredLineText("AccountLabel", line);
    data->m_strDisplayName = StoredLineText("AccountDisplayName", line);
    data->m_strRegisterName = StoredLineText("AccountRegisterName", line);
    data->m_strUserName = StoredLineText("AccountUserName", line);
    // The password goes through the secret functions instead of the plain line text ones. The
    // setter uses the matching StoreSecret with the same LineKey; the two must be changed
    // together.
    data->m_strPassword = StoredSecret(LineKey("AccountPassword", line));
    data->m_strSipServer1 = StoredIniText(file, "sipserver1", "server");
    data->m_strSipServer2 = StoredIniText(file, "sipserver2", "server");
    // The fallback needs both servers to be empty. When only server 2 is set, server 1 stays
    // empty, so the screen shows what the line file holds. The setter writes the servers to the
    // line file only and leaves "AccountSIPServerHost" alone.
    if (data->m_strSipServer1.empty() && data->m_strSipServer2.empty()) {
        data->m_strSipServer1 = StoredLineText("AccountSIPServerHost", line);
    }
    data->m_strOutboundProxy = StoredLineText("AccountOutboundProxy", line);
    data->m_strStunServer = StoredLineText("AccountStunServerHost", line);
    data->m_bEnable = StoredLineSwitch("AccountEnable", line);
    data->m_bOutboundSwitch = StoredLineSwitch("AccountOutboundSwitch", line);
    data->m_bStunSwitch = StoredLineSwitch("AccountStunSwitch", line);
    data->m_bAutoAnswer = StoredLineSwitch("AccountAutoAnswerSwitch", line);
    return true;
}

void CAccountController::SetAccountByClickAction(const std::string& clickAction, const AccountDetailData& data)
{
    if (clickAction.empty()) {
        return;
    }
    const int line = SettingLineByClickAction(clickAction, kPattern, "CAccountController::SetAccountByClickAction");
    if (line == -1) {
        return;
    }
    const std::string file = lineFile(line);
    // Tested before the first write, so an unreadable line file stops the whole save and the
    // store's keys are not updated without the servers.
    if (!IniFileReadable(file.c_str())) {
        app_log(kLogModule, APP_LOG_ERR, "CAccountController: line %d not saved\n", line);
        return;
    }
    bool changed = false;
    // The store call must stay on the left of ||. Written as "changed || StoreLineText(...)",
    // short-circuiting would skip every write after the first field that changed.
    changed = StoreLineText("AccountLabel", line, data.m_strLabel) || changed;
    changed = StoreLineText("AccountDisplayName", line, data.m_strDisplayName) || changed;
    changed = StoreLineText("AccountRegisterName", line, data.m_strRegisterName) || changed;
    changed = StoreLineText("AccountUserName", line, data.m_strUserName) || changed;
    changed = StoreSecret(LineKey("AccountPassword", line), data.m_strPassword) || changed;
    changed = StoreLineText("AccountOutboundProxy", line, data.m_strOutboundProxy) || changed;
    changed = StoreIniText(file, "sipserver1", "server", data.m_strSipServer1) || changed;
    changed = StoreIniText(file, "sipserver2", "server", data.m_strSipServer2) || changed;
    changed = StoreLineText("AccountStunServerHost", line, data.m_strStunServer) || changed;
    changed = StoreLineSwitch("AccountEnable", line, data.m_bEnable) || changed;
    changed = StoreLineSwitch("AccountOutboundSwitch", line, data.m_bOutboundSwitch) || changed;
    changed = StoreLineSwitch("AccountStunSwitch", line, data.m_bStunSwitch) || changed;
    changed = StoreLineSwitch("AccountAutoAnswerSwitch", line, data.m_bAutoAnswer) || changed;
    app_log(kLogModule, APP_LOG_INFO, "CAccountController: line %d saved, changed %d\n", line, changed ? 1 : 0);
    // Announced once, after all fields are written, so a receiver that rereads the line finds the
    // complete new settings. A new label and a new proxy together give one announcement; saving
    // identical values gives none, only the log line.
    if (changed) {
        AnnounceConfigChange(kConfigGroupLine, line);
    }
}

}  // namespace NS_SETTING
