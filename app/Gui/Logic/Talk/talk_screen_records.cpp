// Journal texts of the talk logic's screen records.
#include "Talk/talk_screen_records.h"

#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/ParkNotifyRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/LocalConfSession.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"

namespace {

// The talk routine behind a session's record, when the record is that routine's.
CTalkRoutine* TalkRoutineOfRecord(const DataLogic2UI* record)
{
    // GetSession may yield a session of another kind, or nothing. dynamic_cast turns both into
    // null, so the lookup falls through to a null talk routine instead of failing.
    CSingleSession* single = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSession(record->iSessionID));
    CTalkRoutine* talk = single != nullptr ? dynamic_cast<CTalkRoutine*>(single->GetRoutine()) : nullptr;
    // Only these two states count as talking here. A routine of the right class in another state
    // is rejected, so its record gets no talk fields in the text.
    if (talk == nullptr || (talk->GetRoutineState() != ROUTINE_TALKING && talk->GetRoutineState() != ROUTINE_NETCONF)) {
        return nullptr;
    }
    // The routine hands out its talk record or, while a park number is typed, its dial
    // record: the record is read as the one the routine hands out now, or not at all.
    return talk->GetDataToUI() == record->pData ? talk : nullptr;
}

// The ringing routine behind a session's record, when the record is the one
// that routine hands out now.
CRingingRoutine* RingingRoutineOfRecord(const DataLogic2UI* record)
{
    // The same lookup as for the talk routine, but with no state test: the routine's class and the
    // identity of its current record decide.
    CSingleSession* single = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSession(record->iSessionID));
    CRingingRoutine* ringing = single != nullptr ? dynamic_cast<CRingingRoutine*>(single->GetRoutine()) : nullptr;
    // Comparing the pointers ties the later cast of pData to a record this routine owns at the
    // moment. An older record that the session has since moved away from gives null.
    return ringing != nullptr && ringing->GetDataToUI() == record->pData ? ringing : nullptr;
}

// Whether the record is the one a connecting-family routine hands out now.
bool IsConnectRecord(const DataLogic2UI* record)
{
    CSingleSession* single = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSession(record->iSessionID));
    CBaseRoutine* routine = single != nullptr ? single->GetRoutine() : nullptr;
    // The kind test comes first, so GetDataToUI is called only on a routine that IsRoutineOf has
    // accepted. A session that is not a CSingleSession arrives here as a null routine.
    return IsRoutineOf<CConnectingRoutine>(routine) && routine->GetDataToUI() == record->pData;
}

// The call part shared by several record kinds. It brings its own leading comma, and a null call
// gives an empty string, so callers append it without a check. Call 7 from 200 named Ann gives ",
// callId=7, remote=200, name=Ann".
std::string RemoteText(const CCallInfo* info)
{
    if (info == nullptr) {
        return std::string();
    }
    return ", callId=" + std::to_string(info->m_iCallID) + ", remote=" + info->m_tRemoteInfo.m_strNumber +
           ", name=" + info->m_tRemoteInfo.m_strDisplayName;
}

// Whether the record is the one a dialling routine of the session hands out.
bool DialRoutineOfRecord(const DataLogic2UI* record)
{
    CSingleSession* single = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSession(record->iSessionID));
    CBaseRoutine* routine = single != nullptr ? single->GetRoutine() : nullptr;
    // True means that pData may be read as DataDial, since it is the very record the dialling
    // routine hands out at this moment.
    return IsRoutineOf<CDialRoutine>(routine) && routine->GetDataToUI() == record->pData;
}

// A dialling screen's record: its kind, the number typed, the line, the key
// whose tone is pending, the TLS flag and the transfer targets offered.
std::string DialRecordText(const DataDial* d)
{
    std::string text = ", dialType=" + std::to_string(d->nDialType) + ", number=" + d->strNumber;
    const CCallInfo* info = d->pCallInfo;
    // A dial record may have no call yet. The line is then written as -1, so the key is present in
    // every dial text.
    text += ", line=" + std::to_string(info != nullptr ? info->GetAccountID() : -1) +
            ", pendingKey=" + std::to_string(d->nPendingKey) + ", tls=" + (d->bTLS ? "1" : "0");
    // The targets key is left out altogether when there are none, unlike the other fields. Two
    // targets with call ids 7 and 9 give ", targets=7/9": the slash goes before each id but the
    // first.
    if (!d->listTransferTarget.empty()) {
        text += ", targets=";
        bool first = true;
        for (const CCallInfo* target : d->listTransferTarget) {
            text += (first ? "" : "/") + std::to_string(target->m_iCallID);
            first = false;
        }
    }
    return text;
}

}  // namespace

// Writes the common head first, then lets a series of independent blocks append the fields of the
// record kind they recognise. pData is untyped, so each block must settle its real type, by dialog
// name, session state or the session's current routine, before casting it. A record that no block
// recognises, or one with a null pData, yields the head alone. The data pointer itself must point
// to a DataLogic2UI, as it is read without a check.
std::string TalkScreenRecordText(const void* data, int& sessionId, bool& talking)
{
    const DataLogic2UI* record = static_cast<const DataLogic2UI*>(data);
    sessionId = record->iSessionID;
    // Both output values come from the head, so they are set even when no block below matches.
    talking = record->strDlgName == "CDlgTalkingUI";
    std::string text = "id=" + std::to_string(record->iSessionID) + ", dlg=" + record->strDlgName +
                       ", state=" + std::to_string(record->iSessionState) +
                       ", reason=" + std::to_string(record->eUpdateReason);
    // The dialog name alone selects the type of the finished, ringing, park and ACD records; no
    // session is looked up for them.
    if (record->pData != nullptr && record->strDlgName == "CDlgFinishedUI") {
        const DataCallFinished* f = static_cast<const DataCallFinished*>(record->pData);
        text += ", text=" + f->strText + ", reasonText=" + (f->bReasonText ? "1" : "0") +
                ", invalidAccount=" + (f->bInvalidAccount ? "1" : "0") + ", showActions=" +
                (f->bShowActions ? "1" : "0") + ", autoRedial=" + (f->bAutoRedial ? "1" : "0");
        // The redial values are written only with the auto-redial flag set, so a text with
        // autoRedial=0 ends at that key.
        if (f->bAutoRedial) {
            text += ", redialStatus=" + std::to_string(static_cast<int>(f->tAutoRedial.eStatus)) +
                    ", redialLeft=" + std::to_string(f->tAutoRedial.iRemainTimes) +
                    ", redialInterval=" + std::to_string(f->tAutoRedial.iInterval);
        }
    }
    if (record->pData != nullptr && record->strDlgName == "CDlgRingingUI") {
        const DataRing* r = static_cast<const DataRing*>(record->pData);
        // The call can be missing from a ringing record. The caller and name keys are then absent,
        // while the flags that follow are still written.
        if (r->pCallInfo != nullptr) {
            text += ", caller=" + r->pCallInfo->m_tRemoteInfo.m_strNumber +
                    ", name=" + r->pCallInfo->m_tRemoteInfo.m_strDisplayName;
        }
        // The std::string wrapper is needed because the chain would otherwise start by adding two
        // character pointers, which does not compile.
        text += std::string(", silence=") + (r->bSilence ? "1" : "0") + ", recall=" + (r->bRecall ? "1" : "0") +
                ", callInfo=" + (r->bShowCallInfo ? "1" : "0") + ", fwd=" + r->strFWDDisplay +
                ", fwdNumber=" + r->strFWDNumber;
        // The photo is tested for separately because it comes last in the text, after flags that
        // do not depend on the call.
        if (r->pCallInfo != nullptr) {
            text += ", photo=" + r->pCallInfo->m_strRemotePhoto;
        }
    }
    if (record->pData != nullptr && record->strDlgName == "CDlgParkNotifyUI") {
        const DataParkNotify* p = static_cast<const DataParkNotify*>(record->pData);
        text += std::string(", number=") + static_cast<const char*>(p->strNumber) +
                ", name=" + static_cast<const char*>(p->strDisplayName);
    }
    // The name is not enough here: the record must also be the one that the session's connecting
    // routine holds now, otherwise only the head is written.
    if (record->pData != nullptr && record->strDlgName == "CDlgConnectUI" && IsConnectRecord(record)) {
        const DataConnect* c = static_cast<const DataConnect*>(record->pData);
        text += RemoteText(c->pCallInfo) + ", transfer=" + (c->bTransfer ? "1" : "0") + ", tls=" + (c->bTLS ? "1" : "0") +
                ", sessionState=" + std::to_string(c->nSessionState);
    }
    // Both conference dialogs share one record type, but only in the local conference state. In
    // another state the same dialog names add no fields, since pData is then not read as
    // DataLocalConf.
    if (record->pData != nullptr &&
        (record->strDlgName == "CDlgConferenceUI" || record->strDlgName == "CDlgConfManagerUI") &&
        record->iSessionState == SESSION_LOCALCONF) {
        const DataLocalConf* c = static_cast<const DataLocalConf*>(record->pData);
        text += ", parties=";
        // Each party ends with a space, the last one too. Calls 3 and 4 with numbers 101 and 102
        // give "parties=3/101 4/102 , allEncrypt=".
        for (const CCallInfo* party : c->listCallInfo) {
            text += std::to_string(party->m_iCallID) + "/" + party->m_tRemoteInfo.m_strNumber + " ";
        }
        // The mute value is asked of the talk logic while the text is built and is not part of the
        // record, so it shows the state at journal time.
        text += std::string(", allEncrypt=") + (c->bAllEncrypt ? "1" : "0") +
                ", mute=" + (talkLogic_GetMuteStatus() ? "1" : "0");
    }
    // This block goes by session state and not by dialog name, so it applies whichever dialog the
    // record names.
    if (record->pData != nullptr && record->iSessionState == SESSION_BETRANSFERRED) {
        const DataTalking2UI* t = static_cast<const DataTalking2UI*>(record->pData);
        text += RemoteText(t->pCallInfo) + ", talkType=" + std::to_string(t->nTalkType);
    }
    // Looked up once for the two blocks below. IsInPreTalkPark tells them which record the routine
    // is handing out: the talk record when false, the dial record when true.
    CTalkRoutine* talk = record->pData != nullptr ? TalkRoutineOfRecord(record) : nullptr;
    if (talk != nullptr && record->strDlgName == "CDlgTalkingUI" && !talk->IsInPreTalkPark()) {
        const DataTalking2UI* t = static_cast<const DataTalking2UI*>(record->pData);
        text += RemoteText(t->pCallInfo);
        if (t->pCallInfo != nullptr) {
            // Hold and held are properties of the call, so they are skipped without one. The
            // remaining talk fields come from the record and are written either way.
            text += ", talkState=" + std::to_string(t->pCallInfo->m_iTalkState) +
                    ", hold=" + (t->pCallInfo->m_bHold ? "1" : "0") + ", held=" + (t->pCallInfo->m_bHeld ? "1" : "0");
        }
        text += std::string(", mute=") + (talkLogic_GetMuteStatus() ? "1" : "0") +
                ", talkType=" + std::to_string(t->nTalkType) + ", allowTran=" + (t->bAllowTran ? "1" : "0") +
                ", allowConf=" + (t->bAllowConf ? "1" : "0") + ", allowSwap=" + (t->bAllowSwap ? "1" : "0") +
                ", tranFailed=" + (t->bTranFailed ? "1" : "0") + ", parkFailed=" + std::to_string(t->nParkFailed) +
                ", parkFailedInfo=" + t->strParkFailedInfo + ", encrypt=" + (t->bEncrypt ? "1" : "0");
    }
    // The dialling dialog can show a talk routine's park entry or a dialling routine's own screen.
    // The park case writes the call through RemoteText and has no line, pendingKey, tls or targets
    // keys.
    if (talk != nullptr && record->strDlgName == "CDlgDialingUI" && talk->IsInPreTalkPark()) {
        const DataDial* d = static_cast<const DataDial*>(record->pData);
        text += ", dialType=" + std::to_string(d->nDialType) + ", number=" + d->strNumber + RemoteText(d->pCallInfo);
    } else if (record->pData != nullptr && record->strDlgName == "CDlgDialingUI" && DialRoutineOfRecord(record)) {
        text += DialRecordText(static_cast<const DataDial*>(record->pData));
    }
    if (record->pData != nullptr && record->strDlgName == "CDlgACDCallInfo") {
        const CallCenterInfo* c = static_cast<const CallCenterInfo*>(record->pData);
        text += ", userId=" + c->strUserId + ", callCenter=" + c->strCallCenterName +
                ", inQueue=" + std::to_string(c->iNumCallsInQueue) + ", waitTime=" + std::to_string(c->iWaitTime) +
                ", longestWait=" + std::to_string(c->iLongestWaitingTime);
    }
    // A ringing routine can also show the dialling dialog, while IsInFWD holds. Its pData is then
    // a DataDial, and the pointer match in the lookup confirms that the record is still current.
    CRingingRoutine* ringing = record->pData != nullptr ? RingingRoutineOfRecord(record) : nullptr;
    if (ringing != nullptr && record->strDlgName == "CDlgDialingUI" && ringing->IsInFWD()) {
        const DataDial* d = static_cast<const DataDial*>(record->pData);
        text += ", dialType=" + std::to_string(d->nDialType) + ", number=" + d->strNumber + RemoteText(d->pCallInfo);
    }
    return text;
}

// Builds the code and text pair, for example "5, busy" for code 5 with the text "busy". The
// pointer must refer to an Error_Info, as it is read without a check.
std::string TalkErrorRecordText(const void* data)
{
    const Error_Info* info = static_cast<const Error_Info*>(data);
    return std::to_string(info->iErrorCode) + ", " + info->strText;
}
