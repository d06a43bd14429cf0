// Exported functions of the line accounts.
#include "Account/acc_api.h"

#include "Account/AccountManager.h"
#include "config/configParser.h"

namespace {
// Lines 0 to 5; the seventh id is left to the manager's own searches.
const int kExportedLines = 6;
}  // namespace

// A fixed number of ids to loop over, not a count of configured lines; a caller must still expect
// null from acc_GetAccountByAccountID.
int acc_AccountNum()
{
    return kExportedLines;
}

CAccount* acc_GetAccountByAccountID(int id)
{
    return CAccountManager::GetInstance()->GetAccountByAccountId(id);
}

int acc_GetAccountIDByName(const char* user, const char* server)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountBySIPName(user, server);
    return line != nullptr ? line->GetAccountId() : -1;
}

int acc_GetState(int id)
{
    CAccount* line = acc_GetAccountByAccountID(id);
    // A hidden line gives -1 just like an absent one, because the lookup returns null for both.
    return line != nullptr ? static_cast<int>(line->GetAccountState()) : -1;
}

int acc_GetDefaultAccountID()
{
    return CAccountManager::GetInstance()->GetDefaultAccountID();
}

std::string acc_GetPickupCodeByType(int id, int type)
{
    std::string code;
    CAccount* line = acc_GetAccountByAccountID(id);
    if (line != nullptr) {
        code = line->GetPickupCode(type);
    }
    // The phone-wide code is also used when the line itself is not found, so type 0 or 1 can give
    // a code for an unknown id.
    if (code.empty()) {
        if (type == 1) {
            code = configParser_GetConfigString("DPickupCode");
        } else if (type == 0) {
            code = configParser_GetConfigString("GPickupCode");
        }
    }
    return code;
}

void acc_GetRetrieveCallParkedCode(int id, std::string& code)
{
    // The caller's string is overwritten even when the setting is empty. The id only forms the
    // setting's name; the line is not looked up.
    code = configParser_GetConfigString(configParser_GetAccountConfigName("BLFRetrieveCallPark", id).c_str());
}
