// The session manager, the line-key binding and the talk logic manager as the
// sessions and routines call them, until their own package builds them (see
// docs/placeholders.md): the least behaviour the callers rely on. Main thread
// only.
#include <algorithm>

#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "platform/journal.h"
#include "ui/talkui.h"

// ---------------------------------------------------------------- session manager

CSessionManager::CSessionManager() : m_pFocusedSession(nullptr), m_iFocusedIndex(-1) {}

CSessionManager& CSessionManager::GetInstance()
{
    // The manager is built on the first call and shared by all callers. C++ makes that first
    // construction thread-safe, but the list itself has no lock.
    static CSessionManager manager;
    return manager;
}

// A null session is refused, so the list holds no null entry. That is why a null `after` can never
// be found and simply means "append".
bool CSessionManager::AddSession(CBaseSession* session, const CBaseSession* after)
{
    if (session == nullptr) {
        return false;
    }
    auto it = std::find(m_listSession.begin(), m_listSession.end(), after);
    if (it != m_listSession.end()) {
        // insert places before its position, so stepping one past `after` puts the new session
        // directly behind it.
        m_listSession.insert(std::next(it), session);
    } else {
        m_listSession.push_back(session);
    }
    return true;
}

// Returns false for a session that is not in the list and leaves it untouched. Otherwise the
// session is destroyed here, so the caller must not use its pointer after a true result.
bool CSessionManager::DeleteSession(CBaseSession* session, bool reset)
{
    (void)reset;
    auto it = std::find(m_listSession.begin(), m_listSession.end(), session);
    if (it == m_listSession.end()) {
        return false;
    }
    // Focus is dropped before the session is told and freed, so the focus pointer never refers to
    // a deleted session. No other session is given focus here, and no focus event is sent.
    if (m_pFocusedSession == session) {
        m_pFocusedSession = nullptr;
    }
    session->BeforeDelSession();
    // The position is looked up again rather than reusing `it`, since BeforeDelSession ran in
    // between. The entry leaves the list before the object is freed.
    m_listSession.erase(std::find(m_listSession.begin(), m_listSession.end(), session));
    delete session;
    // Session IDs start over only once no session is left, so a reset cannot make a new ID collide
    // with one still listed.
    if (m_listSession.empty()) {
        CBaseSession::MyResetSessionID();
    }
    return true;
}

int CSessionManager::GetSessionListSize(bool onlyVisible) const
{
    // With onlyVisible the hidden sessions are left out: three sessions with one hidden give 2,
    // against 3 for the full count.
    if (!onlyVisible) {
        return static_cast<int>(m_listSession.size());
    }
    return static_cast<int>(std::count_if(m_listSession.begin(), m_listSession.end(),
                                          [](CBaseSession* s) { return !s->IsHide(); }));
}

// Returns true only when the focus really moved. Null is allowed and takes the focus away from
// everyone.
bool CSessionManager::SetFocusSession(CBaseSession* session)
{
    if (session == m_pFocusedSession) {
        return false;
    }
    CBaseSession* old = m_pFocusedSession;
    // The pointer is switched before either event goes out, so a handler that asks for the focused
    // session already sees the new one. The old session hears of its loss first.
    m_pFocusedSession = session;
    if (old != nullptr) {
        old->OnFocusEvent(false);
    }
    if (session != nullptr) {
        session->SetLastSessionID(old);
        session->OnFocusEvent(true);
    }
    return true;
}

CBaseSession* CSessionManager::GetSessionByCallID(int callId) const
{
    for (CBaseSession* session : m_listSession) {
        // Sessions that have a host are skipped, so a call inside a hosted session is reported
        // through its top-level host and not through the member.
        if (session->GetHostSession() == nullptr && session->GetSessionByCallID(callId) != nullptr) {
            return session;
        }
    }
    return nullptr;
}

CSingleSession* CSessionManager::GetFirstIncomingCallSession() const
{
    for (CBaseSession* session : m_listSession) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(session);
        if (single != nullptr && IsRoutineOf<CRingingRoutine>(single->GetRoutine())) {
            return single;
        }
    }
    return nullptr;
}

// Holds each top-level session but `keep`; a null `keep` spares none, which is how an arriving
// page uses it.
void CSessionManager::HoldAllSession(CBaseSession* keep)
{
    if (m_listSession.empty()) {
        return;
    }
    // `keep` may be a member of a hosted session, so the walk goes up to its outermost host.
    // Otherwise that host would be put on hold together with the call to be kept.
    while (keep != nullptr && keep->GetHostSession() != nullptr) {
        keep = keep->GetHostSession();
    }
    for (CBaseSession* session : m_listSession) {
        if (session != keep && session->GetHostSession() == nullptr) {
            session->HoldSession(true, HT_NORMAL, false);
        }
    }
}

bool CSessionManager::IsLocalConfExist(const CBaseSession* except) const
{
    for (CBaseSession* session : m_listSession) {
        // Hidden conferences do not count, and neither does `except`, so a conference can ask
        // whether there is another one besides itself.
        if (session != except && !session->IsHide() && session->GetSessionState() == SESSION_LOCALCONF) {
            return true;
        }
    }
    return false;
}

bool CSessionManager::IsExistRingSessionInVideoConf() const
{
    // Local conferences are voice conferences (type 0).
    return false;
}

void CSessionManager::SendSessionStatusChangeURL(CCallInfo* info)
{
    (void)info;
}

// ---------------------------------------------------------------- line-key binding

bool CDsskeyBindManager::AddBinder(CBaseSession* session, CAccount* account)
{
    // No key manager hands out unbound line keys yet.
    (void)session;
    (void)account;
    return false;
}

bool CDsskeyBindManager::DeleteBindBySession(CBaseSession* session)
{
    (void)session;
    return false;
}

bool CDsskeyBindManager::ModifySession(CBaseSession* from, CBaseSession* to)
{
    (void)from;
    (void)to;
    return false;
}

void CDsskeyBindManager::ProcessAfterBind(CBaseSession* session)
{
    if (session != nullptr) {
        platform::journal::record("CDsskeyBindManager::ProcessAfterBind(" + std::to_string(session->GetSessionID()) +
                                  ")");
    }
}

// ---------------------------------------------------------------- talk logic manager

CTalklogicManager::CTalklogicManager()
    : m_bMuteStatus(false),
      m_iExitAllSessionTimer(-1),
      m_bCallInIntercom(false),
      m_bCableConnected(true),
      m_iDelayUpdateTimer(~0u)
{
}

CTalklogicManager& CTalklogicManager::GetInstance()
{
    static CTalklogicManager manager;
    return manager;
}

void CTalklogicManager::UpdateWnd(UPDATE_REASON reason)
{
    platform::journal::record("CTalklogicManager::UpdateWnd(" + std::to_string(static_cast<int>(reason)) + ")");
}

void CTalklogicManager::SetLight(CBaseSession* session)
{
    (void)session;
    platform::journal::record("CTalklogicManager::SetLight()");
}
