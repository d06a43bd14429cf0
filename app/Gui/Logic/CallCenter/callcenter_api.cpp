// The exported functions of the call center. The agent requests and the
// combined logout are also journaled (one line a call) for the tests of the
// keys and the feature synchronisation.
#include "CallCenter/callcenter_api.h"

#include "CallCenter/ACDModel.h"
#include "CallCenter/CallCenterController.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

namespace {

// Apart from the feature-key switch at ACD_Sync_On, the exported functions forward to the single
// controller or to a model it hands out. Calls that only the CSTA agent answers go through Csta(),
// calls shared by both agent variants through GetAcdModel(), and guest data through
// GetHotelingModel(). A model pointer may be null, so it is tested before use and a neutral answer
// takes its place: false, -1, AS_IDLE, AT_NONE, an empty object or an untouched argument.
// Journaled functions write their line before that test, so a request is on record even when no
// model takes it.
CallCenterController* C()
{
    return CallCenterController::GetInstance();
}

// The result may be null and has to be tested; it is fetched anew for each call and not kept here.
ACDModel* Csta()
{
    return C()->GetCstaModel();
}

}  // namespace

void CallCenter_RegistMsg()
{
    C()->RegistMsg();
}

bool CallCenter_Login(ACDLogin& login)
{
    return C()->Login(login);
}

bool CallCenter_Logout()
{
    platform::journal::record("CallCenter_Logout()");
    return C()->Logout();
}

bool CallCenter_IsACDOn()
{
    return C()->IsACDOn();
}

bool CallCenter_IsHotelingOn()
{
    return C()->IsHotelingOn();
}

int CallCenter_GetHotelingStatus()
{
    return C()->GetHotelingStatus();
}

bool CallCenter_IsEnableQueueStatus()
{
    return C()->IsQueueStatusOn();
}

bool CallCenter_IsEnableQueueStatusLightOn()
{
    return C()->IsEnableQueueStatusLightOn();
}

bool CallCenter_IsCallInfoOn()
{
    return C()->IsCallInfoOn();
}

int CallCenter_GetCallInfoShowTime()
{
    return C()->GetCallInfoShowTime();
}

bool CallCenter_IsEmergencyEscalationOn()
{
    return C()->IsEmergencyEscalationOn();
}

bool CallCenter_IsDispCodeOn()
{
    return C()->IsDispCodeOn();
}

bool CallCenter_IsTraceOn()
{
    return C()->IsTraceOn();
}

bool CallCenter_IsUnavailReasonCodeOn()
{
    ACDModel* model = Csta();
    return model != nullptr && model->IsUnavailReasonCodeOn();
}

bool CallCenter_EmergencyEscalation(const std::string& supervisor, int callId)
{
    // The text goes in quotes and the call id in plain decimal: supervisor 200 dialled without a
    // call gives CallCenter_EmergencyEscalation("200", -1).
    platform::journal::record("CallCenter_EmergencyEscalation(\"" + supervisor + "\", " + std::to_string(callId) +
                              ")");
    ACDModel* model = Csta();
    return model != nullptr && model->EmergencyEscalation(supervisor, callId);
}

bool CallCenter_SendDispCode(const std::string& code, int callId)
{
    platform::journal::record("CallCenter_SendDispCode(\"" + code + "\", " + std::to_string(callId) + ")");
    ACDModel* model = Csta();
    return model != nullptr && model->SendDispCode(code, callId);
}

bool CallCenter_OriginatedTrace(int callId)
{
    platform::journal::record("CallCenter_OriginatedTrace(" + std::to_string(callId) + ")");
    ACDModel* model = Csta();
    return model != nullptr && model->OriginatedTrace(callId);
}

bool ACD_ReqLogin()
{
    platform::journal::record("ACD_ReqLogin()");
    ACDModel* model = Csta();
    // No login record is handed over here, unlike CallCenter_Login, whose argument carries user
    // and password.
    return model != nullptr && model->ReqLogin(nullptr);
}

bool ACD_ReqChangeACDStatus(ACD_ACTION action)
{
    // The action is journaled as its number, so AA_UNAVAIL reads ACD_ReqChangeACDStatus(2).
    platform::journal::record("ACD_ReqChangeACDStatus(" + std::to_string(static_cast<int>(action)) + ")");
    CACDModelBase* model = C()->GetAcdModel();
    return model != nullptr && model->ReqChangeACDStatus(action);
}

bool ACD_ProcessAfterLogin()
{
    platform::journal::record("ACD_ProcessAfterLogin()");
    ACDModel* model = Csta();
    return model != nullptr && model->ProcessAfterLogin();
}

ACD_STATUS ACD_GetAcdStatus()
{
    CACDModelBase* model = C()->GetAcdModel();
    // AS_IDLE means both a logged-off agent and no model, so this value alone does not tell the
    // two apart.
    return model != nullptr ? model->GetAcdStatus() : AS_IDLE;
}

ACD_TYPE Get_ACDType()
{
    CACDModelBase* model = C()->GetAcdModel();
    return model != nullptr ? model->Get_ACDType() : AT_NONE;
}

int ACD_GetAccountId()
{
    CACDModelBase* model = C()->GetAcdModel();
    return model != nullptr ? model->GetAccountId() : -1;
}

const CallCenterQueueStatus& ACD_GetQueueStatus()
{
    // Static because the function returns a reference, which must outlive the call. Its
    // constructor leaves both texts empty and iStatus at STATUS_NONE (-1).
    static const CallCenterQueueStatus reset;
    ACDModel* model = Csta();
    return model != nullptr ? model->GetQueueStatus() : reset;
}

const std::map<std::string, std::string>& ACD_GetReasonMap()
{
    static const std::map<std::string, std::string> empty;
    ACDModel* model = Csta();
    return model != nullptr ? model->GetReasonMap() : empty;
}

void ACD_SetCurReason(const std::string& code)
{
    if (ACDModel* model = Csta()) {
        model->SetCurReason(code);
    }
}

void ACD_GetUnavailCode(std::string& name)
{
    // Without a model the caller's text keeps its old content, so it should be initialised before
    // the call.
    if (ACDModel* model = Csta()) {
        model->GetCurReason(name);
    }
}

void ACD_GetSupervisorList(std::list<Supervisor>& list)
{
    if (ACDModel* model = Csta()) {
        model->GetSupervisorList(list);
    }
}

void ACD_GetDispCodeList(std::list<DispCode>& list)
{
    if (ACDModel* model = Csta()) {
        model->GetDispCodeList(list);
    }
}

ACD_STATUS ACD_GetInitStatus()
{
    ACDModel* model = Csta();
    return model != nullptr ? model->GetInitStatus() : AS_IDLE;
}

bool ACD_SetInitStatus(ACD_STATUS status)
{
    ACDModel* model = Csta();
    return model != nullptr && model->SetInitStatus(status);
}

int ACD_GetCallInfoCallId()
{
    ACDModel* model = Csta();
    return model != nullptr ? model->GetCallInfoCallerId() : -1;
}

void ACD_Sync_On()
{
    platform::journal::record("ACD_Sync_On()");
    // Any non-zero value counts as on, so a repeated call neither writes nor broadcasts again.
    if (configParser_GetConfigInt("BroadsoftFeatureKeySync") != 0) {
        return;
    }
    // The broadcast follows a successful write only, so a listener that reads the setting in
    // response finds the 1.
    if (configParser_SetConfigInt("BroadsoftFeatureKeySync", 1)) {
        msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, 37, 0);
    }
}

int Hoteling_GetAccountId()
{
    HotelingModel* model = C()->GetHotelingModel();
    return model != nullptr ? model->GetAccountId() : -1;
}

void Hoteling_GetDisplayName(std::string& name)
{
    HotelingModel* model = C()->GetHotelingModel();
    // Assigned in both cases: without a model the name is cleared, whereas Hoteling_GetUserId
    // leaves its argument alone.
    name = model != nullptr ? model->GetDisPlayName() : std::string();
}

void Hoteling_GetUserId(std::string& user)
{
    HotelingModel* model = C()->GetHotelingModel();
    if (model != nullptr) {
        model->GetUserId(user);
    }
}

bool Hoteling_IsAutoLogin()
{
    HotelingModel* model = C()->GetHotelingModel();
    return model != nullptr && model->IsAutoLogin();
}
