// The talk logic manager's choice of the line for a call-out and the focused
// session's say before a new call.
#include <string>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "config/configParser.h"

CAccount* CTalklogicManager::GetUsableAccount(int accountId, const std::string& server)
{
    CAccountManager* lines = CAccountManager::GetInstance();
    if (accountId != -1) {
        CAccount* line = lines->GetAccountByAccountId(accountId);
        if (line != nullptr && line->IsAccountUsable()) {
            return line;
        }
    }
    if (!server.empty()) {
        CAccount* line = lines->GetAccountByServerName(server.c_str());
        if (line != nullptr) {
            return line;
        }
    }
    if (CAccount* line = lines->GetUsableAccount(false)) {
        return line;
    }
    if (CAccount* line = lines->GetNoEmptyServerAccount()) {
        return line;
    }
    if (configParser_GetConfigInt("EnableDirectIPCall") != 0) {
        return lines->GetDirectIPAccount();
    }
    return nullptr;
}

bool CTalklogicManager::IsAccountEnableToCallout(CAccount* account)
{
    if (account == nullptr) {
        return false;
    }
    if (account->IsAccountUsable()) {
        return true;
    }
    return !account->GetServerName().empty() && configParser_GetConfigInt("EnableDirectIPCall") != 0;
}

bool CTalklogicManager::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    if (number.empty()) {
        return false;
    }
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    return focused == nullptr || focused->ProcessBeforeCallOut(number, account);
}

bool CTalklogicManager::DialByCurrentSession(const std::string& number, const std::string& name, int accountId)
{
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    return focused != nullptr && focused->DialByCurrentSession(number, name, accountId);
}
