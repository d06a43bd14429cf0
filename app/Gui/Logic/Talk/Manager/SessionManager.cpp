// The session manager: the ordered session list, the focus, the party limit,
// the end of sessions and the queries over the calls.
#include "Talk/Manager/SessionManager.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "ActionUR/actionur_api.h"
#include "Backlight/backlight_api.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/LocalConfSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Whether the phone counted as idle at the last status change (busy/idle
// action URLs 36 and 37).
bool g_bIdleStatus = true;

// A null pointer and a session of another class both give null here, so the queries below test the
// result and need no null check on the input.
CSingleSession* asSingle(CBaseSession* session)
{
    return dynamic_cast<CSingleSession*>(session);
}

// Decided by the session state and not by the C++ type. EstablishLocalConf casts with static_cast
// on the strength of this answer, so the state SESSION_LOCALCONF must stay reserved for
// CLocalConfSession objects.
bool isLocalConf(CBaseSession* session)
{
    return session != nullptr && session->GetSessionState() == SESSION_LOCALCONF;
}

// The same kind of state test as for conferences; IsOnlyBeTransferInRingback relies on it for its
// static_cast to CBeTransferredSession.
bool isBeTransferred(CBaseSession* session)
{
    return session != nullptr && session->GetSessionState() == SESSION_BETRANSFERRED;
}

}  // namespace

CSessionManager::CSessionManager() : m_pFocusedSession(nullptr), m_iFocusedIndex(-1) {}

// Null until MakeInstance has run for the first time.
std::atomic<CSessionManager*> CSessionManager::s_pInstance{nullptr};

// The function-local static is built once, on the first call, and later calls store the same
// address again. The release store publishes the finished object: a thread that reads the pointer
// with acquire ordering and finds it set also sees the constructed members.
CSessionManager& CSessionManager::MakeInstance()
{
    static CSessionManager manager;
    s_pInstance.store(&manager, std::memory_order_release);
    return manager;
}

void CSessionManager::Init() {}

void CSessionManager::Uninit() {}

// ---------------------------------------------------------------- list

bool CSessionManager::AddSession(CBaseSession* session, const CBaseSession* after)
{
    // A null session is the one refusal that deletes nothing. After the refusal below, the caller
    // must not touch its pointer again.
    if (session == nullptr) {
        return false;
    }
    // Conferences and be-transferred sessions skip the party limit, since they group calls that
    // are already counted. For other sessions the manager takes ownership even when it refuses:
    // the session is deleted before false is returned.
    if (!isLocalConf(session) && !isBeTransferred(session) && IsMaxSessionNum()) {
        qelWarningMessage(0, __FILE__, __LINE__, "[TALK] Current Sessionlist is more than MAX_SESSION_NUM!");
        delete session;
        return false;
    }
    // Both sizes are taken before the insertion, because the steps below depend on how the list
    // looked without the new session.
    const int visibleBefore = GetSessionListSize(true);
    const int totalBefore = GetSessionListSize(false);
    // The list is about to grow from one session to two, so the single session already there gets
    // its StopHoldButUnstopSession call before the newcomer is listed.
    if (totalBefore == 1) {
        CSingleSession* only = asSingle(m_listSession.front());
        if (only != nullptr) {
            only->StopHoldButUnstopSession();
        }
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK][CSessionManager::AddSession] Add pSession [ID:%d]\n",
            session->GetSessionID());
    // A null "after", or one that is not listed, gives end(), and the new session is then
    // appended.
    auto it = after != nullptr ? std::find(m_listSession.begin(), m_listSession.end(), after) : m_listSession.end();
    if (it != m_listSession.end()) {
        // The list and m_vecSessionOrder must hold the same sessions at the same positions,
        // because DeleteSession erases from the vector by the list position. With "after" at
        // position 0 the new session goes to position 1 in both.
        const auto position = std::distance(m_listSession.begin(), it) + 1;
        m_listSession.insert(std::next(it), session);
        m_vecSessionOrder.insert(m_vecSessionOrder.begin() + position, session);
    } else {
        m_listSession.push_back(session);
        m_vecSessionOrder.push_back(session);
    }
    // Runs when nothing was visible before, or when a second session joins a single one. Hidden
    // sessions count in the second test but not in the first.
    if (visibleBefore == 0 || totalBefore == 1) {
        // The channel is switched to automatic choice from idle only, so a channel that is already
        // in use stays as it is.
        if (voice_GetCurrentChannel() == CHANNEL_IDLE) {
            voice_SwitchChannel(CHANNEL_AUTO);
        }
        backlight_RegisterEvent(BACK_LIGHT_TALK, true);
    }
    return true;
}

// Takes a session out of the list and frees it, then either shuts the talk state down or finds a
// new focus. The order matters: whatever is needed from the session is read before the delete, and
// focus, lights and status URL are worked out on the list without it. A session that is not listed
// is not freed, but the steps after the removal still run. Pass reset as false to leave channel,
// backlight and browser alone when no visible session remains.
bool CSessionManager::DeleteSession(CBaseSession* session, bool reset)
{
    if (session == nullptr) {
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK][CSessionManager::DeleteSession] start\n");
    // Stays -1 unless the deleted session held the focus; only then does its predecessor get the
    // first claim on it.
    int lastId = -1;
    if (session == m_pFocusedSession) {
        // Cleared before BeforeDelSession runs, so nothing called from there finds the dying
        // session as the focused one.
        m_pFocusedSession = nullptr;
        lastId = session->GetLastSessionID();
    }
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    // Fetched before BeforeDelSession, which may drop the binding. The binder does not own its
    // keys, so the pointer can still be used for rebinding after the session is gone.
    CDssKeyBindSession* key = binder.GetDsskeyBySession(session, true);
    auto it = std::find(m_listSession.begin(), m_listSession.end(), session);
    if (it != m_listSession.end()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK][CSessionManager::DeleteSession] delete pSession [ID:%d]\n",
                session->GetSessionID());
        // Must run while the session is still listed and alive. It can change the list, so the
        // iterator found above is not used after this call.
        session->BeforeDelSession();
        // Asks again because a key may have been bound to the session during BeforeDelSession.
        if (key == nullptr) {
            key = binder.GetDsskeyBySession(session, true);
        }
        // The session may have changed the list meanwhile: look it up again.
        it = std::find(m_listSession.begin(), m_listSession.end(), session);
        if (it != m_listSession.end()) {
            // The vector goes first: the position is computed from the list iterator, which the
            // erase on the next line invalidates.
            m_vecSessionOrder.erase(m_vecSessionOrder.begin() + std::distance(m_listSession.begin(), it));
            m_listSession.erase(it);
        }
        // A host that ended meanwhile (a conference losing its last party)
        // may have handed the focus back to this very session.
        if (m_pFocusedSession == session) {
            m_pFocusedSession = nullptr;
        }
        delete session;
    }
    // Counts visible sessions only, so this branch also runs while hidden ones are still listed.
    // That is why the ID counter below has its own test for a truly empty list: restarting it
    // earlier could give a new session the ID of a hidden one.
    if (GetSessionListSize(true) == 0) {
        if (m_listSession.empty()) {
            CBaseSession::MyResetSessionID();
        }
        if (reset) {
            voice_SwitchChannel(CHANNEL_IDLE);
            CTalklogicManager::GetInstance().SetLight(nullptr);
            backlight_RegisterEvent(BACK_LIGHT_TALK, false);
            xmlbrowser_HideXmlBrowser(false);
            voice_CloseEHS();
        }
        if (dsskey_IsNeedUpdateBlfList()) {
            dsskey_QueryBlfList();
        }
    } else {
        // The freed line key is offered to another call of the same account. The cast gives null
        // for a key that is not a line key, and ReBindLineDsskey then does nothing.
        ReBindLineDsskey(dynamic_cast<CDssKeyLine*>(key));
        // The focus may be set already, either because another session held it all along or
        // because BeforeDelSession moved it. It is chosen anew only when there is none.
        if (m_pFocusedSession == nullptr) {
            ResetFocusedByLastSessionID(lastId, nullptr);
        }
        if (m_pFocusedSession != nullptr) {
            m_pFocusedSession->RefreshSession();
        }
        CTalklogicManager::GetInstance().SetLight(nullptr);
    }
    // Sent after the removal, so the idle test no longer sees the deleted session. There is no
    // call left to send it for, hence null.
    SendSessionStatusChangeURL(nullptr);
    CMulticastPage::GetInstance().RestartWaitPage();
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK][CSessionManager::DeleteSession] end\n");
    return true;
}

// With onlyVisible false, hidden sessions count too. The two sizes can differ, so a caller must
// pick the one that matches the positions it works with.
int CSessionManager::GetSessionListSize(bool onlyVisible) const
{
    if (!onlyVisible) {
        return static_cast<int>(m_listSession.size());
    }
    return static_cast<int>(
        std::count_if(m_listSession.begin(), m_listSession.end(), [](CBaseSession* s) { return !s->IsHide(); }));
}

// Fills ids with the visible sessions in list order and returns the focused one's position in that
// vector. The result is also 0 when there is no focus or the focused session is hidden, so 0 alone
// does not prove that the first entry has the focus.
int CSessionManager::GetAllSessionID(std::vector<int>& ids) const
{
    ids.clear();
    int focused = 0;
    for (CBaseSession* session : m_listSession) {
        if (session->IsHide()) {
            continue;
        }
        if (session == m_pFocusedSession) {
            focused = static_cast<int>(ids.size());
        }
        ids.push_back(session->GetSessionID());
    }
    return focused;
}

// Returns display data for a window of the visible sessions; start counts visible ones only. The
// result points to a member list that the next call clears and refills, so it must be used or
// copied before then.
std::list<DataLogic2UI>* CSessionManager::GetSessionData(int start, int count)
{
    m_listDataToUI.clear();
    const int visible = GetSessionListSize(true);
    // A count of -1 means up to the end, and a window that is too long is cut. With 5 visible
    // sessions, start 3 and count 4 reach 7, so count becomes 2.
    if (count == -1 || start + count > visible) {
        count = visible - start;
    }
    // Out-of-range requests give an empty list, never null. With 5 visible sessions and start 6,
    // the cut above leaves count at -1, and the request ends here.
    if (start < 0 || start >= visible || count < 0 || start + count > visible) {
        return &m_listDataToUI;
    }
    int position = 0;
    for (CBaseSession* session : m_listSession) {
        if (session->IsHide()) {
            continue;
        }
        if (position >= start && position < start + count) {
            DataLogic2UI data;
            session->SetDataLogicToUI(data);
            m_listDataToUI.push_back(data);
        }
        ++position;
    }
    return &m_listDataToUI;
}

// ---------------------------------------------------------------- focus

int CSessionManager::GetFocusedSessionID() const
{
    return m_pFocusedSession != nullptr ? m_pFocusedSession->GetSessionID() : -1;
}

// An unknown id gives a null session, which cannot match because the focus is tested for null
// first.
bool CSessionManager::IsFocusedSession(int id) const
{
    return m_pFocusedSession != nullptr && GetSession(id) == m_pFocusedSession;
}

// Counts the visible sessions in front of the focused one. With a hidden session, a visible one
// and then the focused one, the result is 1, whereas its position in the full list is 2. Returns
// -1 without a focus.
int CSessionManager::GetFocusedIndexOfUnhideSession() const
{
    if (m_pFocusedSession == nullptr) {
        return -1;
    }
    int index = 0;
    for (CBaseSession* session : m_listSession) {
        if (session == m_pFocusedSession) {
            return index;
        }
        if (!session->IsHide()) {
            ++index;
        }
    }
    return index;
}

// Moves the focus to a listed session. The old session is told first that it lost the focus, and
// the new one is told after m_pFocusedSession points to it, so its handler already sees itself as
// focused. A null session or the one already focused is refused with false.
bool CSessionManager::SetFocusSession(CBaseSession* session)
{
    if (session == nullptr || session == m_pFocusedSession) {
        qelWarningMessage(0, __FILE__, __LINE__, "[TALK] pSession == NULL || m_pFocusedSession == pSession");
        return false;
    }
    CBaseSession* old = m_pFocusedSession;
    if (old != nullptr) {
        old->OnFocusEvent(false);
    }
    int position = 0;
    for (CBaseSession* listed : m_listSession) {
        if (listed == session) {
            // Remembers the predecessor, so that DeleteSession can hand the focus back when this
            // session ends.
            session->SetLastSessionID(old);
            m_pFocusedSession = session;
            session->OnFocusEvent(true);
            CTalklogicManager::GetInstance().SetLight(nullptr);
            m_iFocusedIndex = position;
            return true;
        }
        ++position;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[Error] not find pSession in sessionlist!\n");
    SetFirstUnhideSessionFocused();
    return true;
}

// The position counts every listed session, hidden ones included, unlike the index from
// GetFocusedIndexOfUnhideSession. A session that does not accept the focus leads to the first one
// that does.
bool CSessionManager::SetFocusSession(int position)
{
    if (position < 0 || position >= static_cast<int>(m_listSession.size()) || position == m_iFocusedIndex) {
        return false;
    }
    CBaseSession* session = *std::next(m_listSession.begin(), position);
    if (!session->IsAllowToSetAsFocused()) {
        SetFirstUnhideSessionFocused();
        return true;
    }
    CBaseSession* old = m_pFocusedSession;
    // The list may have shifted, so the requested position can hold the session that is already
    // focused. It then gets no message about losing the focus.
    if (old != nullptr && old != session) {
        old->OnFocusEvent(false);
    }
    // A session must not become its own predecessor, or the focus would be handed back to the very
    // session that is ending.
    session->SetLastSessionID(old != session ? old : nullptr);
    m_pFocusedSession = session;
    session->OnFocusEvent(true);
    CTalklogicManager::GetInstance().SetLight(nullptr);
    m_iFocusedIndex = position;
    return true;
}

bool CSessionManager::SetFocusSessionByID(int id)
{
    CBaseSession* session = GetSession(id);
    if (session == nullptr) {
        return false;
    }
    return SetFocusSession(session);
}

// Takes the first session in list order that accepts the focus. If that one is focused already,
// the result is still true and no focus events are sent. False means that no session accepts it.
bool CSessionManager::SetFirstUnhideSessionFocused()
{
    for (CBaseSession* session : m_listSession) {
        if (session->IsAllowToSetAsFocused()) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[SetFirstUnhideSessionFocused] got it!\n");
            if (session != m_pFocusedSession) {
                SetFocusSession(session);
            }
            return true;
        }
    }
    return false;
}

// Picks a new focus by rank: first a talking, ringing or dialling session, then one in the talk
// state, then whichever accepts the focus. List order decides within a rank.
bool CSessionManager::ResetFocusedSession(CBaseSession* except)
{
    if (m_listSession.empty()) {
        return false;
    }
    // Gathered once, so that each rank below looks at the same filtered sessions in list order.
    std::vector<CBaseSession*> candidates;
    for (CBaseSession* session : m_listSession) {
        if (session != except && session->IsAllowToSetAsFocused()) {
            candidates.push_back(session);
        }
    }
    for (CBaseSession* session : candidates) {
        if (session->IsInTalking() || session->IsRingingSession() || session->IsDialSession()) {
            return SetFocusSession(session);
        }
    }
    for (CBaseSession* session : candidates) {
        if (session->IsTalkSession()) {
            return SetFocusSession(session);
        }
    }
    if (!candidates.empty()) {
        return SetFocusSession(candidates.front());
    }
    // Reached when no session but "except" accepts the focus. This last attempt does not filter,
    // so "except" itself can be chosen.
    return SetFirstUnhideSessionFocused();
}

// The remembered session wins if it still exists and accepts the focus; "except" is not compared
// with it. In other cases, such as a lastId of -1 that matches no session, the choice goes by
// rank.
bool CSessionManager::ResetFocusedByLastSessionID(int lastId, CBaseSession* except)
{
    CBaseSession* last = GetSession(lastId);
    if (last != nullptr && last->IsAllowToSetAsFocused()) {
        return SetFocusSession(last);
    }
    return ResetFocusedSession(except);
}

// True tells the caller that the focused session could not stay in the background and was asked to
// exit. The focus and the list may have changed by then, so pointers taken earlier need a fresh
// look.
bool CSessionManager::ProcessBeforeSwitchSession()
{
    if (m_pFocusedSession != nullptr && !m_pFocusedSession->CanBeSetAsNoFocused()) {
        m_pFocusedSession->ExitSession(true, true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- queries

CBaseSession* CSessionManager::GetSession(int id) const
{
    for (CBaseSession* session : m_listSession) {
        if (session->GetSessionID() == id) {
            return session;
        }
    }
    return nullptr;
}

// Finds the top-level session that answers for a call. The walk over m_vecSessionOrder gives the
// same order as the list.
CBaseSession* CSessionManager::GetSessionByCallID(int callId) const
{
    // A single session answers through HoldsOwnCallID, what its (final)
    // GetSessionByCallID asks, without the virtual call.
    for (CBaseSession* session : m_vecSessionOrder) {
        // A hosted session is passed over because its host is asked instead. The caller thus gets
        // the conference and not the party inside it.
        if (session->GetHostSession() != nullptr) {
            continue;
        }
        const CSingleSession* single = AsSingleSession(session);
        if (single != nullptr ? single->HoldsOwnCallID(callId) : session->GetSessionByCallID(callId) != nullptr) {
            return session;
        }
    }
    return nullptr;
}

// Looks at hosted sessions too, unlike GetSessionByCallID, because the routine belongs to the
// single session itself. The result can be null even for a matching call if that session has no
// routine.
CBaseRoutine* CSessionManager::FindRoutineByCallID(int callId) const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && single->BeHaveThisCallID(callId)) {
            return single->GetRoutine();
        }
    }
    return nullptr;
}

CBaseRoutine* CSessionManager::FindRoutineByCallInfo(CCallInfo* info) const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        // The match is by address, so a copy of the call info is not found. Without the null test,
        // a null info would match the first session that has no call info.
        if (single != nullptr && info != nullptr && single->GetCallInfo() == info) {
            return single->GetRoutine();
        }
    }
    return nullptr;
}

// A be-transferred session gives its sub call's info only while it is in the talk state;
// GetSRTPSessionNum therefore counts it only then. Conferences have no call info of their own
// here.
CCallInfo* CSessionManager::GetBaseSessionCallInfo(CBaseSession* session) const
{
    CSingleSession* single = asSingle(session);
    if (single != nullptr) {
        return single->GetCallInfo();
    }
    if (isBeTransferred(session) && session->IsTalkSession()) {
        return session->GetCallInfoAsSub();
    }
    return nullptr;
}

CSingleSession* CSessionManager::GetFirstIncomingCallSession() const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && IsRoutineOf<CRingingRoutine>(single->GetRoutine())) {
            return single;
        }
    }
    return nullptr;
}

CCallInfo* CSessionManager::GetIncomingCallInfo() const
{
    CSingleSession* session = GetFirstIncomingCallSession();
    return session != nullptr ? session->GetCallInfo() : nullptr;
}

// The display name is used if there is one and ShowNumFirst is 0, otherwise the number. Without a
// ringing call the result is false and name keeps its old content.
bool CSessionManager::GetIncomingCallName(std::string& name) const
{
    CCallInfo* info = GetIncomingCallInfo();
    if (info == nullptr) {
        return false;
    }
    if (!info->m_tRemoteInfo.m_strDisplayName.empty() && configParser_GetConfigInt("ShowNumFirst") == 0) {
        name = info->m_tRemoteInfo.m_strDisplayName;
    } else {
        name = info->m_tRemoteInfo.m_strNumber;
    }
    return true;
}

CSingleSession* CSessionManager::GetFirstSessionByBLAAccount(int account) const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && single->GetCallInfo() != nullptr && single->GetCallInfo()->GetAccountID() == account) {
            return single;
        }
    }
    return nullptr;
}

// Needs both account and index to match, since several calls can share one account;
// GetFirstSessionByBLAAccount takes the first of them.
CSingleSession* CSessionManager::GetSessionByBLAIndex(int account, int index) const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        CCallInfo* info = single != nullptr ? single->GetCallInfo() : nullptr;
        if (info != nullptr && info->GetAccountID() == account && info->m_iBLAIndex == index) {
            return single;
        }
    }
    return nullptr;
}

bool CSessionManager::IsTalkingSessionExist() const
{
    return std::any_of(m_listSession.begin(), m_listSession.end(), [](CBaseSession* s) { return s->IsInTalking(); });
}

bool CSessionManager::IsLocalConfExist(const CBaseSession* except) const
{
    for (CBaseSession* session : m_listSession) {
        if (session != except && !session->IsHide() && isLocalConf(session)) {
            return true;
        }
    }
    return false;
}

// One visible call in the talk state is enough, whether it is held or holding. IsAllSessionHold
// accepts IsInHold only.
bool CSessionManager::BeHaveSessionHold() const
{
    for (CBaseSession* session : m_listSession) {
        if (!session->IsHide() && asSingle(session) != nullptr && session->IsTalkSession() &&
            (session->IsInHeld() || session->IsInHold())) {
            return true;
        }
    }
    return false;
}

// A visible session that is not a single call, such as a conference, makes this false. An empty
// list gives false, but a list with hidden sessions only gives true.
bool CSessionManager::IsAllSessionHold() const
{
    if (m_listSession.empty()) {
        return false;
    }
    for (CBaseSession* session : m_listSession) {
        if (session->IsHide()) {
            continue;
        }
        if (asSingle(session) == nullptr || !session->IsTalkSession() || !session->IsInHold()) {
            return false;
        }
    }
    return true;
}

// The session with this id is left out, so the result is true when it is the only one listed.
bool CSessionManager::IsAllOtherSessionHold(int id) const
{
    if (m_listSession.empty()) {
        return false;
    }
    for (CBaseSession* session : m_listSession) {
        if (session->IsHide() || session->GetSessionID() == id) {
            continue;
        }
        if (asSingle(session) == nullptr || !session->IsTalkSession() || !session->IsInHold()) {
            return false;
        }
    }
    return true;
}

// SendSessionStatusChangeURL treats this state as idle, so a change here also changes when the
// busy and idle URLs go out.
bool CSessionManager::IsAllSessionRinging() const
{
    if (m_listSession.empty()) {
        return false;
    }
    for (CBaseSession* session : m_listSession) {
        if (session->IsHide()) {
            continue;
        }
        CSingleSession* single = asSingle(session);
        if (single == nullptr || !IsRoutineOf<CRingingRoutine>(single->GetRoutine())) {
            return false;
        }
    }
    return true;
}

bool CSessionManager::IsUnignoredRingSessionExist(CSingleSession* except) const
{
    // No ringing routine marks itself ignored before the ringing package:
    // every ringing call counts.
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && single != except && IsRoutineOf<CRingingRoutine>(single->GetRoutine())) {
            return true;
        }
    }
    return false;
}

// Needs exactly two listed sessions, hidden ones included, so that "the other one" is unambiguous.
bool CSessionManager::IsAnotherSessionParkNotify(int id) const
{
    if (m_listSession.size() != 2) {
        return false;
    }
    for (CBaseSession* session : m_listSession) {
        if (session->GetSessionID() == id) {
            continue;
        }
        CSingleSession* single = asSingle(session);
        return single != nullptr && single->GetRoutine() != nullptr &&
               single->GetRoutine()->GetRoutineState() == ROUTINE_PARK_NOTIFY;
    }
    return false;
}

// The first session other than "except" decides alone, as the loop returns on it. A hosted session
// is judged by its host, so a call inside a be-transferred session counts as that session.
bool CSessionManager::IsOnlyBeTransferInRingback(CBaseSession* except) const
{
    for (CBaseSession* session : m_listSession) {
        if (session == except) {
            continue;
        }
        CBaseSession* shown = session->GetHostSession() != nullptr ? session->GetHostSession() : session;
        return isBeTransferred(shown) && !static_cast<CBeTransferredSession*>(shown)->IsCurrentTalk();
    }
    return false;
}

bool CSessionManager::IsCallWaitingToneTimerExistBefore(CSingleSession* session) const
{
    // The call-waiting tone timer belongs to the ringing routine, not built
    // yet: no earlier ringing call has one.
    (void)session;
    return false;
}

bool CSessionManager::IsNeedPlayCallWaitingTone() const
{
    return configParser_GetConfigInt("CallWaitingToneSwitch") != 0 && m_pFocusedSession != nullptr &&
           m_pFocusedSession->IsInTalking();
}

bool CSessionManager::IsIntercomCallExist() const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && single->GetCallInfo() != nullptr && single->GetCallInfo()->m_bIntercom) {
            return true;
        }
    }
    return false;
}

bool CSessionManager::BeHavePageOutCall() const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && single->BePageOut()) {
            return true;
        }
    }
    return false;
}

int CSessionManager::GetAutoRedialSessionNum() const
{
    int count = 0;
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && IsRoutineOf<CAutoRedialRoutine>(single->GetRoutine())) {
            ++count;
        }
    }
    return count;
}

// A call counts only if an encryption option is set for both directions; one protected in a single
// direction does not.
int CSessionManager::GetSRTPSessionNum() const
{
    int count = 0;
    for (CBaseSession* session : m_listSession) {
        CCallInfo* info = GetBaseSessionCallInfo(session);
        if (info != nullptr && info->m_tVoiceParam.szAudioSrtpEncOption[0] != 0 &&
            info->m_tVoiceParam.szAudioSrtpDecOption[0] != 0) {
            ++count;
        }
    }
    return count;
}

int CSessionManager::GetCodecSessionNum(const char* codec) const
{
    if (codec == nullptr) {
        return 0;
    }
    int count = 0;
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        CCallInfo* info = single != nullptr ? single->GetCallInfo() : nullptr;
        // The comparison ignores case and covers the whole name field, so "G722" matches "g722"
        // but a longer name that merely starts with it does not.
        if (info != nullptr && strncasecmp(info->m_tVoiceParam.szAudioEncName, codec,
                                           sizeof(info->m_tVoiceParam.szAudioEncName)) == 0) {
            ++count;
        }
    }
    return count;
}

// Returns -1 when nothing speaks against a conference. Encryption is tested first, so calls with
// both obstacles report 2 and not 1. Up to two listed sessions pass without a test.
int CSessionManager::GetConferenceErrorCode() const
{
    if (m_listSession.size() <= 2) {
        return -1;
    }
    if (GetSRTPSessionNum() > 0) {
        return 2;
    }
    if (GetCodecSessionNum("g722") > 0) {
        return 1;
    }
    return -1;
}

// Both sessions must be different, outside any host, open to transfer and on the same account. The
// tests are symmetric, so the order of a and b does not matter.
bool CSessionManager::IsAllowTranTo(CBaseSession* a, CBaseSession* b) const
{
    if (a == nullptr || b == nullptr || a == b || a->GetHostSession() != nullptr || b->GetHostSession() != nullptr) {
        return false;
    }
    if (!a->BeAllowTransferTo() || !b->BeAllowTransferTo()) {
        return false;
    }
    CCallInfo* ia = a->GetCallInfoAsSub();
    CCallInfo* ib = b->GetCallInfoAsSub();
    return ia != nullptr && ib != nullptr && ia->GetAccountID() == ib->GetAccountID();
}

// The focused session does not count itself, because IsAllowTranTo refuses equal sessions. Without
// a focus the result is 0.
int CSessionManager::GetNumberOfAllowTranTo() const
{
    int count = 0;
    for (CBaseSession* session : m_listSession) {
        if (IsAllowTranTo(session, m_pFocusedSession)) {
            ++count;
        }
    }
    return count;
}

// A focused session in the dial routine can take the new call itself, so it is allowed at once.
// The connecting test at the end applies when neither exception for the focused session holds.
bool CSessionManager::IsAllowCreateNewCall() const
{
    CSingleSession* focused = asSingle(m_pFocusedSession);
    if (focused != nullptr && IsRoutineOf<CDialRoutine>(focused->GetRoutine())) {
        return true;
    }
    // A ringing call in its forward entry takes the new call's number.
    CRingingRoutine* ringing = focused != nullptr ? RoutineCast<CRingingRoutine>(focused->GetRoutine()) : nullptr;
    if (ringing != nullptr && ringing->IsInFWD()) {
        return true;
    }
    return !IsSessionExist<CConnectingRoutine>(nullptr, true);
}

// AddSession asks this before it inserts, so the result concerns the sessions already listed. A
// conference hosting three hidden calls plus two visible calls makes 5 and still admits one more;
// at 6 the next is refused.
bool CSessionManager::IsMaxSessionNum() const
{
    int parties = 0;
    for (CBaseSession* session : m_listSession) {
        if (session->IsHide()) {
            continue;
        }
        if (isLocalConf(session)) {
            // A local conference counts its parties (the sessions it hosts).
            parties += static_cast<int>(std::count_if(m_listSession.begin(), m_listSession.end(),
                                                      [session](CBaseSession* s) {
                                                          return s->GetHostSession() == session;
                                                      }));
        } else {
            ++parties;
        }
    }
    return parties > 5;
}

// Walks the top-level sessions, each of which must agree to join, an existing conference included.
// Two separate calls give 2 and pass; three give 3 and are refused. Unlike IsMaxSessionNum, hidden
// sessions without a host count here.
bool CSessionManager::IsAllowCreateLocalConf() const
{
    int parties = 0;
    for (CBaseSession* session : m_listSession) {
        if (session->GetHostSession() != nullptr) {
            continue;
        }
        if (!session->IsAllowAddToConf()) {
            return false;
        }
        if (isLocalConf(session)) {
            parties += static_cast<int>(std::count_if(m_listSession.begin(), m_listSession.end(),
                                                      [session](CBaseSession* s) {
                                                          return s->GetHostSession() == session;
                                                      }));
        } else {
            ++parties;
        }
    }
    return parties < 3;
}

bool CSessionManager::IsExistRingSessionInVideoConf() const
{
    // Local conferences of this phone are voice conferences: none is a video
    // conference in which a ringing call waits.
    return false;
}

// ---------------------------------------------------------------- actions

void CSessionManager::HoldAllSession(CBaseSession* keep)
{
    if (m_listSession.empty()) {
        return;
    }
    // Climbs to the topmost host. If keep is a conference party, it is the conference that must be
    // spared, because hosted sessions are skipped below anyway.
    while (keep != nullptr && keep->GetHostSession() != nullptr) {
        keep = keep->GetHostSession();
    }
    // Works on a copy, so that a list change during HoldSession cannot invalidate the loop's
    // iterator.
    const std::list<CBaseSession*> sessions = m_listSession;
    for (CBaseSession* session : sessions) {
        if (session != keep && session->GetHostSession() == nullptr) {
            session->HoldSession(true, HT_NORMAL, false);
        }
    }
}

// False means that the id is unknown or the session is not on hold; nothing is sent to it then.
bool CSessionManager::UnHoldSessionByID(int id)
{
    CBaseSession* session = GetSession(id);
    if (session == nullptr || !session->IsInHold()) {
        return false;
    }
    session->HoldSession(false, HT_NORMAL, false);
    return true;
}

// Relies on ExitSession taking the session out of the list before it returns: the loop ends only
// when nothing but "except" is left.
void CSessionManager::ExitAllSession(CBaseSession* except)
{
    bool found = true;
    while (found) {
        found = false;
        for (CBaseSession* session : m_listSession) {
            if (session != except) {
                session->ExitSession(true, true);
                found = true;
                break;  // the list changed: walk again from the front
            }
        }
    }
}

void CSessionManager::ShowSessionAddToConf()
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        if (single != nullptr && single->IsHide() && single->GetCallInfo() != nullptr &&
            single->GetCallInfo()->m_bInNetworkConf) {
            single->SetHide(false);
        }
    }
}

// Restarts paging for the first other multicast page that is talking and not on hold, then stops.
// False means there was none.
bool CSessionManager::RestartOtherTalkPaging(int id)
{
    for (CBaseSession* session : m_listSession) {
        if (session->GetSessionID() == id || session->GetSessionState() != SESSION_TALKING) {
            continue;
        }
        CSingleSession* single = asSingle(session);
        CCallInfo* info = single != nullptr ? single->GetCallInfo() : nullptr;
        if (info == nullptr || !single->BeMulticastPage() || info->m_bHold) {
            continue;
        }
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Restart Other TalkPaging CallID[%d]\n", info->m_iCallID);
        CMulticastPage::GetInstance().StartPagingTalk(info->m_pPagingParam);
        return true;
    }
    return false;
}

// Gives a freed line key to the first call on the key's account that can take it. If AddBinder
// refuses, the next matching call is tried.
void CSessionManager::ReBindLineDsskey(CDssKeyLine* key)
{
    if (key == nullptr) {
        return;
    }
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = asSingle(session);
        CCallInfo* info = single != nullptr ? single->GetCallInfo() : nullptr;
        if (info == nullptr || info->GetAccountID() != key->GetRealBindAccount()) {
            continue;
        }
        // The key must show the session the user sees, so a conference party passes it on to its
        // topmost host.
        CBaseSession* target = single->GetTopestHostSession();
        if (target == nullptr) {
            target = single;
        }
        if (binder.AddBinder(target, key, true)) {
            // Queues the new owner, so that its keys are lit for the changed binding.
            binder.ProcessAfterBind(target);
            return;
        }
    }
}

// Reports changes between idle and busy, not every call. From idle, a ringing call sends nothing;
// once it is answered 37 goes out, and when the last visible session ends 36 follows.
void CSessionManager::SendSessionStatusChangeURL(CCallInfo* info)
{
    const bool idle = GetSessionListSize(true) == 0 || IsAllSessionRinging();
    if (idle == g_bIdleStatus) {
        return;
    }
    // Stored before sending, so that a nested call with the same status finds no change and sends
    // nothing twice.
    g_bIdleStatus = idle;
    if (idle) {
        // Idle is sent without a call even if info was given; the busy URL goes through the call
        // when one is known.
        ActionUR_SendUrl(36);
    } else if (info != nullptr) {
        info->SendActionURL(37, nullptr);
    } else {
        ActionUR_SendUrl(37);
    }
}

// Joins the top-level sessions into one local conference, reusing a listed one if there is one.
// The checks come first, so a refusal leaves sessions and key bindings untouched.
bool CSessionManager::EstablishLocalConf(CBaseSession* session)
{
    if (session == nullptr || !IsAllowCreateLocalConf()) {
        return false;
    }
    // With exactly two sessions both must have call info. With another number, the codec and
    // encryption check decides and shows its code to the user.
    if (m_listSession.size() == 2) {
        CBaseSession* other = session->GetAnotherSession();
        CSingleSession* single = asSingle(other);
        if ((single != nullptr && single->GetCallInfo() == nullptr) || session->GetCallInfoAsSub() == nullptr) {
            return false;
        }
    } else {
        const int code = GetConferenceErrorCode();
        if (code != -1) {
            CTalklogicManager::GetInstance().ShowInfo(code);
            return false;
        }
    }
    CLocalConfSession* conference = nullptr;
    for (CBaseSession* listed : m_listSession) {
        if (isLocalConf(listed)) {
            conference = static_cast<CLocalConfSession*>(listed);
            break;
        }
    }
    if (conference == nullptr) {
        conference = new CLocalConfSession();
        // Inserted right behind the session that started it. The party limit does not apply to a
        // conference, so a full phone does not stop it here.
        if (!AddSession(conference, session)) {
            return false;
        }
    }
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    // A copy again, because hosting a party or moving its key may change the list during the walk.
    const std::list<CBaseSession*> sessions = m_listSession;
    for (CBaseSession* party : sessions) {
        // Parties that already have a host stay where they are, so extending an existing
        // conference does not process them a second time.
        if (party == conference || party->GetHostSession() != nullptr) {
            continue;
        }
        party->SetHostSession(conference);
        // The conference keeps one line key. While it has none, a party with a line key hands over
        // its binding and its ID is recorded; otherwise the party's own binding is deleted, so no
        // key goes on showing a hosted session.
        if (binder.GetDsskeyBySession(conference, true) == nullptr && binder.GetDsskeyBySession(party, true) != nullptr) {
            binder.ModifySession(party, conference);
            conference->SetBindDsskeySession(party->GetSessionID());
        } else {
            binder.DeleteBindBySession(party);
        }
    }
    // Called after the loop, so the conference already has its parties and its line key when it
    // sets itself up.
    conference->AfterSessionCreate();
    // SetFocusSession warns and returns false for the session already focused, hence the test
    // first.
    if (m_pFocusedSession != conference) {
        SetFocusSession(conference);
    }
    // Comes last, so the keys are lit for the final binding and focus.
    binder.ProcessAfterBind(conference);
    return true;
}
