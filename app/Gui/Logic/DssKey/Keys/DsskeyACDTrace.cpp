/*
 * Requests a trace in three steps, the feature check, the call id and the request itself, each of
 * which can end the press with false.
 */
#include "DssKey/Keys/DsskeyACDTrace.h"

#include "CallCenter/callcenter_api.h"
#include "DssKey/Keys/DssKeyCallCenter.h"

CDsskeyACDTrace::CDsskeyACDTrace()
{
    m_eDKType = DT_ACD_TRACE;
}

bool CDsskeyACDTrace::OnKeyPress()
{
    if (dsskey_callcenter::IsRefused(CallCenter_IsTraceOn())) {
        return false;
    }
    int callId = -1;
    if (!dsskey_callcenter::GetRequestCallId(callId)) {
        return false;
    }
    return CallCenter_OriginatedTrace(callId) != 0;
}

void CDsskeyACDTrace::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Trace");
}
