// Journal texts of the talk logic's screen records.
#include "Talk/talk_screen_records.h"

#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/ParkNotifyRoutine.h"
#include "Talk/Routine/RingingRoutine.h"

std::string TalkScreenRecordText(const void* data, int& sessionId, bool& talking)
{
    const DataLogic2UI* record = static_cast<const DataLogic2UI*>(data);
    sessionId = record->iSessionID;
    talking = record->strDlgName == "CDlgTalkingUI";
    std::string text = "id=" + std::to_string(record->iSessionID) + ", dlg=" + record->strDlgName +
                       ", state=" + std::to_string(record->iSessionState) +
                       ", reason=" + std::to_string(record->eUpdateReason);
    if (record->pData != nullptr && record->strDlgName == "CDlgFinishedUI") {
        const DataCallFinished* f = static_cast<const DataCallFinished*>(record->pData);
        text += ", text=" + f->strText + ", reasonText=" + (f->bReasonText ? "1" : "0") +
                ", invalidAccount=" + (f->bInvalidAccount ? "1" : "0") + ", showActions=" +
                (f->bShowActions ? "1" : "0") + ", autoRedial=" + (f->bAutoRedial ? "1" : "0");
    }
    if (record->pData != nullptr && record->strDlgName == "CDlgRingingUI") {
        const DataRing* r = static_cast<const DataRing*>(record->pData);
        if (r->pCallInfo != nullptr) {
            text += ", caller=" + r->pCallInfo->m_tRemoteInfo.m_strNumber +
                    ", name=" + r->pCallInfo->m_tRemoteInfo.m_strDisplayName;
        }
        text += std::string(", silence=") + (r->bSilence ? "1" : "0") + ", recall=" + (r->bRecall ? "1" : "0") +
                ", callInfo=" + (r->bShowCallInfo ? "1" : "0") + ", fwd=" + r->strFWDDisplay +
                ", fwdNumber=" + r->strFWDNumber;
    }
    if (record->pData != nullptr && record->strDlgName == "CDlgParkNotifyUI") {
        const DataParkNotify* p = static_cast<const DataParkNotify*>(record->pData);
        text += std::string(", number=") + static_cast<const char*>(p->strNumber) +
                ", name=" + static_cast<const char*>(p->strDisplayName);
    }
    return text;
}

std::string TalkErrorRecordText(const void* data)
{
    const Error_Info* info = static_cast<const Error_Info*>(data);
    return std::to_string(info->iErrorCode) + ", " + info->strText;
}
