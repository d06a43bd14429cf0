/*
 * Starts a balance query for the key's line after returning the phone to idle, and refuses while a
 * session exists or a query is loading.
 */
#include "DssKey/Keys/DsskeyGetBalance.h"

#include "Account/acc_api.h"
#include "Talk/talk_api.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {
const int kLog = 27;
}  // namespace

CDsskeyGetBalance::CDsskeyGetBalance() : m_iAccountId(-1)
{
    m_eDKType = DT_GET_BALANCE;
}

void CDsskeyGetBalance::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    m_iAccountId = data.iLineIndex;
}

bool CDsskeyGetBalance::OnKeyPress()
{
    // Read once so that the test and the log line use the same state; a logged 0 means that a
    // session caused the refusal.
    const bool loading = acc_IsLoadingBalance();
    if (talkLogic_SessionExist(false) || loading) {
        app_log(kLog, APP_LOG_WARNING, "bIsLoadingBalance:%d\n", loading ? 1 : 0);
        return false;
    }
    UIManager_ReturnToIdle(false);
    acc_LoadBalance(m_iAccountId);
    return true;
}

void CDsskeyGetBalance::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Get Balance");
    data->iLineIndex = m_iAccountId;
}
