// The session manager: every session in one ordered list, the focus, and the
// queries and actions over the list. It owns the sessions and deletes them.
#pragma once

#include <atomic>
#include <list>
#include <string>
#include <vector>

#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"

class CDssKeyLine;
class CLocalConfSession;

// One session as the talk screens receive it.
struct DataLogic2UI {
    int iSessionID = -1;
    std::string strDlgName;
    int iSessionState = 0;
    int eUpdateReason = 0;  // UPDATE_REASON
    bool bRingInVideoConf = false;
    void* pData = nullptr;  // the routine's screen record
};

class CSessionManager {
public:
    // Made at the first call; every later call is one read.
    static CSessionManager& GetInstance()
    {
        CSessionManager* made = s_pInstance.load(std::memory_order_acquire);
        return made != nullptr ? *made : MakeInstance();
    }

    void Init();
    void Uninit();

    // The list changes through AddSession and DeleteSession only.
    const std::list<CBaseSession*>& GetSessionList() const { return m_listSession; }
    bool AddSession(CBaseSession* session, const CBaseSession* after);
    bool DeleteSession(CBaseSession* session, bool reset);
    int GetSessionListSize(bool onlyVisible) const;
    int GetAllSessionID(std::vector<int>& ids) const;
    std::list<DataLogic2UI>* GetSessionData(int start, int count);

    // Focus.
    CBaseSession* GetFocusedSession() const { return m_pFocusedSession; }
    int GetFocusedSessionID() const;
    bool IsFocusedSession(int id) const;
    int GetFocusedIndexOfUnhideSession() const;
    bool SetFocusSession(CBaseSession* session);
    bool SetFocusSession(int position);
    bool SetFocusSessionByID(int id);
    bool SetFirstUnhideSessionFocused();
    bool ResetFocusedSession(CBaseSession* except);
    bool ResetFocusedByLastSessionID(int lastId, CBaseSession* except);
    bool ProcessBeforeSwitchSession();

    // Queries, each at the first match in list order.
    CBaseSession* GetSession(int id) const;
    CBaseSession* GetSessionByCallID(int callId) const;
    CBaseRoutine* FindRoutineByCallID(int callId) const;
    CBaseRoutine* FindRoutineByCallInfo(CCallInfo* info) const;
    CCallInfo* GetBaseSessionCallInfo(CBaseSession* session) const;
    CSingleSession* GetFirstIncomingCallSession() const;
    CCallInfo* GetIncomingCallInfo() const;
    bool GetIncomingCallName(std::string& name) const;
    CSingleSession* GetFirstSessionByBLAAccount(int account) const;
    CSingleSession* GetSessionByBLAIndex(int account, int index) const;
    // Whether a visible single session other than skip has a routine of
    // class R; with topLevelOnly, hosted sessions do not count.
    template <class R>
    bool IsSessionExist(const CBaseSession* skip, bool topLevelOnly) const;
    bool IsTalkingSessionExist() const;
    bool IsLocalConfExist(const CBaseSession* except) const;
    bool BeHaveSessionHold() const;
    bool IsAllSessionHold() const;
    bool IsAllOtherSessionHold(int id) const;
    bool IsAllSessionRinging() const;
    bool IsUnignoredRingSessionExist(CSingleSession* except) const;
    bool IsAnotherSessionParkNotify(int id) const;
    bool IsOnlyBeTransferInRingback(CBaseSession* except) const;
    bool IsCallWaitingToneTimerExistBefore(CSingleSession* session) const;
    bool IsNeedPlayCallWaitingTone() const;
    bool IsIntercomCallExist() const;
    bool BeHavePageOutCall() const;
    int GetAutoRedialSessionNum() const;
    int GetSRTPSessionNum() const;
    int GetCodecSessionNum(const char* codec) const;
    int GetConferenceErrorCode() const;
    bool IsAllowTranTo(CBaseSession* a, CBaseSession* b) const;
    int GetNumberOfAllowTranTo() const;
    bool IsAllowCreateNewCall() const;
    bool IsMaxSessionNum() const;
    bool IsAllowCreateLocalConf() const;
    bool IsExistRingSessionInVideoConf() const;

    // Actions.
    void HoldAllSession(CBaseSession* keep);
    bool UnHoldSessionByID(int id);
    void ExitAllSession(CBaseSession* except);
    // Ends every single session whose routine is of class R.
    template <class R>
    void ExitSession();
    void ShowSessionAddToConf();
    bool RestartOtherTalkPaging(int id);
    void ReBindLineDsskey(CDssKeyLine* key);
    void SendSessionStatusChangeURL(CCallInfo* info);
    bool EstablishLocalConf(CBaseSession* session);

private:
    static CSessionManager& MakeInstance();
    static std::atomic<CSessionManager*> s_pInstance;

    CSessionManager();
    CSessionManager(const CSessionManager&) = delete;
    CSessionManager& operator=(const CSessionManager&) = delete;

    std::list<CBaseSession*> m_listSession;
    // The same sessions in the same order, side by side: the walk by call id
    // (every SIP-side message) reads them without following the list's nodes.
    std::vector<CBaseSession*> m_vecSessionOrder;
    CBaseSession* m_pFocusedSession;
    int m_iFocusedIndex;
    std::list<DataLogic2UI> m_listDataToUI;
};

template <class R>
bool CSessionManager::IsSessionExist(const CBaseSession* skip, bool topLevelOnly) const
{
    for (CBaseSession* session : m_listSession) {
        if (session == skip || session->IsHide() || (topLevelOnly && session->GetHostSession() != nullptr)) {
            continue;
        }
        CSingleSession* single = dynamic_cast<CSingleSession*>(session);
        if (single != nullptr && IsRoutineOf<R>(single->GetRoutine())) {
            return true;
        }
    }
    return false;
}

template <class R>
void CSessionManager::ExitSession()
{
    bool found = true;
    while (found) {
        found = false;
        for (CBaseSession* session : m_listSession) {
            CSingleSession* single = dynamic_cast<CSingleSession*>(session);
            if (single != nullptr && IsRoutineOf<R>(single->GetRoutine())) {
                single->ExitSession(true, true);
                found = true;
                break;  // the list changed: walk again from the front
            }
        }
    }
}
