// Call center as the call-centre keys and the line accounts need it, until the
// call-center controller with its agent and hoteling models is built (see
// docs/placeholders.md): the models' state is what a test set, requests are
// journaled and go nowhere.
#include <string>

#include "CallCenter/callcenter_api.h"
#include "config/configParser.h"
#include "platform/journal.h"

namespace {

// Answers the call center questions from one State record that Set, SetAcdStatus and Reset change.
// Requests are written to the journal and return whether a suitable model would have taken them;
// they never alter the record, so a state change has to be set separately. The controller flag
// gates the answers, and most agent functions also go through HasAgentModel().
callcenter_placeholder::State& S()
{
    static callcenter_placeholder::State state;
    return state;
}

bool HasAgentModel()
{
    return S().controller && S().acdType != 0 && S().acdAccount >= 0;
}

bool AgentLineSwitch(const char* key)
{
    // Tested first so that a negative account never becomes part of a configuration name.
    if (!HasAgentModel()) {
        return false;
    }
    // Only the value 1 is on; a 2 reads as off.
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, S().acdAccount).c_str()) == 1;
}

// Journals first, then returns 1 for type 2 only: a plain agent (type 1) leaves the journal line
// but gets 0.
int Csta(const std::string& what)
{
    platform::journal::record(what);
    return HasAgentModel() && S().acdType == 2 ? 1 : 0;
}

}  // namespace

namespace callcenter_placeholder {
void Set(const State& state)
{
    S() = state;
}
void SetAcdStatus(int status)
{
    S().acdStatus = status;
}
void Reset()
{
    S() = State();
}
}  // namespace callcenter_placeholder

bool CallCenter_IsHotelingOn()
{
    // Any non-zero "BSFTActive" will do here, while the agent's line switches need exactly 1.
    return S().controller && S().hotelingAccount >= 0 && configParser_GetConfigInt("BSFTActive") != 0;
}

int Hoteling_GetAccountId()
{
    return S().controller ? S().hotelingAccount : -1;
}

int CallCenter_GetHotelingStatus()
{
    return S().controller ? S().hotelingStatus : -1;
}

void Hoteling_GetDisplayName(std::string& name)
{
    name = S().controller && S().hotelingAccount >= 0 ? S().hotelingName : std::string();
}

int Get_ACDType()
{
    // The type is given even without an account, so it can be 2 while CallCenter_IsACDOn() is
    // false.
    return S().controller ? S().acdType : 0;
}

int ACD_GetAccountId()
{
    return HasAgentModel() ? S().acdAccount : -1;
}

ACD_STATUS ACD_GetAcdStatus()
{
    return HasAgentModel() ? static_cast<ACD_STATUS>(S().acdStatus) : AS_IDLE;
}

int ACD_ReqLogin()
{
    platform::journal::record("ACD_ReqLogin()");
    return HasAgentModel() ? 1 : 0;
}

int ACD_ReqChangeACDStatus(ACD_ACTION action)
{
    // The agent state stays as it was; the server's answer is played by a later SetAcdStatus.
    platform::journal::record("ACD_ReqChangeACDStatus(" + std::to_string(static_cast<int>(action)) + ")");
    return HasAgentModel() ? 1 : 0;
}

bool CallCenter_IsACDOn()
{
    return HasAgentModel();
}

bool CallCenter_IsTraceOn()
{
    return AgentLineSwitch("AccountEnableOriginatedTrace");
}

bool CallCenter_IsDispCodeOn()
{
    return AgentLineSwitch("AccountEnableDiapositionCode");
}

bool CallCenter_IsEmergencyEscalationOn()
{
    return AgentLineSwitch("AccountEnableEmergencyEscalation");
}

int CallCenter_OriginatedTrace(int callId)
{
    return Csta("CallCenter_OriginatedTrace(" + std::to_string(callId) + ")");
}

int CallCenter_SendDispCode(const std::string& code, int callId)
{
    return Csta("CallCenter_SendDispCode(\"" + code + "\", " + std::to_string(callId) + ")");
}

int CallCenter_EmergencyEscalation(const std::string& number, int callId)
{
    return Csta("CallCenter_EmergencyEscalation(\"" + number + "\", " + std::to_string(callId) + ")");
}

int CallCenter_Logout()
{
    platform::journal::record("CallCenter_Logout()");
    // The controller alone decides: the result is 1 even with no agent or guest to log out.
    return S().controller ? 1 : 0;
}

bool CallCenter_IsCallInfoOn()
{
    return S().controller && S().callInfo;
}
