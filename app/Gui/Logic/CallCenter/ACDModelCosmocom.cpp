// The plain agent model's requests.
#include "CallCenter/ACDModelCosmocom.h"

#include "Account/AccountManager.h"
#include "qel/trace.h"

namespace {
// Turns a login or state request into one SIP_REQ_ACD_STATE message to the SIP client of the
// model's line, which is looked up anew for each request. The login carries a record, a state
// change only its action number; the result tells of the posting, not of the server's answer.
const int kLog = 17;
}  // namespace

// The posted length is sizeof the record, so a field change that alters the size stops the build
// here.
static_assert(sizeof(acd_accout) == SIP_ACD_LOGIN_SIZE, "the login record is the size the SIP client reads");

bool CACDModelCosmocom::ReqLogin(acd_accout* record)
{
    if (record == nullptr || m_iAccountId == -1) {
        return false;
    }
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "ACD login: line %d not found\n", m_iAccountId);
        return false;
    }
    return line->PostSIPClientThreadMsgEx(SIP_REQ_ACD_STATE, static_cast<unsigned int>(m_iAccountId), 0,
                                          static_cast<int>(sizeof(*record)), record);
}

bool CACDModelCosmocom::ReqChangeACDStatus(ACD_ACTION action)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "ACD request %d: line %d not found\n", static_cast<int>(action), m_iAccountId);
        return false;
    }
    return line->PostSIPClientThreadMsg(SIP_REQ_ACD_STATE, static_cast<unsigned int>(m_iAccountId),
                                        static_cast<int>(action));
}
