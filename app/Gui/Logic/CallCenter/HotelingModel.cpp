// Hoteling requests and the hoteling line's settings.
#include "CallCenter/HotelingModel.h"

#include "Account/AccountManager.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Holds the hoteling line and keeps a subscription mark per line, so that another line can take
// over. ReqChangeHotelingStatus posts login and logout alike as one record built from the user and
// password held here, which a login updates first. A request needs a line: with -1 it is refused.
const int kLog = 17;

std::string Key(const char* key, int line)
{
    return configParser_GetAccountConfigName(key, line);
}

}  // namespace

HotelingModel::HotelingModel() : m_iAccountId(CAccountManager::GetInstance()->GetHotelingAccountId()) {}

void HotelingModel::GetUserId(std::string& user) const
{
    if (m_iAccountId == -1) {
        user.clear();
        return;
    }
    user = configParser_GetConfigString(Key("AccountHotelingUserID", m_iAccountId).c_str());
}

bool HotelingModel::IsAutoLogin() const
{
    return m_iAccountId != -1 &&
           configParser_GetConfigInt(Key("AccountHotelingAutoLoginSwitch", m_iAccountId).c_str()) == 1;
}

bool HotelingModel::UpdateHotelingSubscibeResult(int line, bool ok)
{
    // Lines outside 0 to kLines - 1 are refused, which keeps the array access in range.
    if (line < 0 || line >= kLines) {
        return false;
    }
    m_bSubscribed[line] = ok;
    return true;
}

int HotelingModel::GetFirstHotelingOn() const
{
    for (int line = 0; line < kLines; ++line) {
        // The lowest marked line wins: with 1 and 3 marked the result is 1.
        if (m_bSubscribed[line]) {
            return line;
        }
    }
    return -1;
}

bool HotelingModel::ReqChangeHotelingStatus(hoteling_Request& request)
{
    if (m_iAccountId == -1) {
        return false;
    }
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "hoteling: line %d not found\n", m_iAccountId);
        return false;
    }
    // Only a login with a user name changes the held and stored values; a logout or an empty name
    // sends what is held.
    if (request.iLogin == 1 && !request.strUserId.empty()) {
        m_strUserId = request.strUserId;
        configParser_SetConfigString(Key("AccountHotelingUserID", m_iAccountId).c_str(), m_strUserId.c_str());
        m_strPassword = request.strPassword;
        // An automatic login with an empty password falls back to the stored one; a given one
        // replaces it. Without automatic login the stored password is neither read nor written.
        if (request.bAutoLogin) {
            const std::string key = Key("AccountHotelingPassword", m_iAccountId);
            if (!m_strPassword.empty()) {
                configParser_SetConfigString(key.c_str(), m_strPassword.c_str());
            } else {
                m_strPassword = configParser_GetConfigString(key.c_str());
            }
        }
        configParser_SetConfigInt(Key("AccountHotelingAutoLoginSwitch", m_iAccountId).c_str(),
                                  request.bAutoLogin ? 1 : 0);
    }
    if (m_passwordSecret.value() != m_strPassword) {
        m_passwordSecret.set(m_strPassword);
    }
    hoteling_login_record record;
    sipua_FillHotelingLogin(record, m_strUserId.c_str(), m_strPassword.c_str());
    app_log(kLog, APP_LOG_INFO, "hoteling: %s of line %d\n", request.iLogin == 1 ? "login" : "logout", m_iAccountId);
    return line->PostSIPClientThreadMsgEx(SIP_REQ_HOTELING, static_cast<unsigned int>(request.iLogin), 0,
                                          static_cast<int>(sizeof(record)), &record);
}
