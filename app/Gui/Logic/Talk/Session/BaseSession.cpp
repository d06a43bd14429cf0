// What every kind of session shares: id, dialog, focus, hiding and hosting.
#include "Talk/Session/BaseSession.h"

#include <cstdio>
#include <set>
#include <pugixml.hpp>

#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "ui/talkui.h"

// Holds the last id given out. MyGetSessionID moves it on before use, so the first session after
// start or after a reset gets 1, not 0.
int CBaseSession::m_iIncreasedID = 0;

namespace {
// Backs IsAlive: the base constructor enters each session's address and the base destructor takes
// it out. Code that keeps raw session pointers, such as the transfer grouping with its two sides,
// asks here before following them.
std::set<const CBaseSession*>& LiveSessions()
{
    static std::set<const CBaseSession*> live;
    return live;
}

const int kMaxSessionID = 300;

// Runs while a new session is still being constructed, so it compares against the sessions already
// in the manager's list.
bool IdInUse(int id)
{
    for (CBaseSession* session : CSessionManager::GetInstance().GetSessionList()) {
        if (session->GetSessionID() == id) {
            return true;
        }
    }
    return false;
}
}  // namespace

int CBaseSession::MyGetSessionID()
{
    // Ids of sessions still alive are skipped, so two live sessions never
    // share one (at most one full round).
    for (int tries = 0; tries <= kMaxSessionID + 1; ++tries) {
        // The counter wraps from 300 to 0, which gives 301 different ids. Example: at 300 with ids
        // 0 and 1 taken, the loop tries 0, then 1, and returns 2. If every id were taken, the loop
        // would still end and return the last one tried.
        m_iIncreasedID = m_iIncreasedID == kMaxSessionID ? 0 : m_iIncreasedID + 1;
        if (!IdInUse(m_iIncreasedID)) {
            break;
        }
    }
    return m_iIncreasedID;
}

void CBaseSession::MyResetSessionID()
{
    m_iIncreasedID = 0;
}

bool CBaseSession::IsAlive(const CBaseSession* session)
{
    return session != nullptr && LiveSessions().count(session) != 0;
}

CBaseSession::CBaseSession()
    : m_iSessionID(MyGetSessionID()),
      m_bFocused(false),
      m_bHide(false),
      m_pHostSession(nullptr),
      m_iLastSessionID(-1),
      m_iSessionState(SESSION_UNKNOWN),
      m_bSingleSession(false)
{
    LiveSessions().insert(this);
}

CBaseSession::~CBaseSession()
{
    // This body runs after the derived destructor, so IsAlive stays true until here. The address
    // goes first, so code that asks while the key bindings are being dropped already gets false.
    LiveSessions().erase(this);
    CDsskeyBindManager::GetInstance().DeleteBindBySession(this);
    m_strDlgName.clear();
}

void CBaseSession::OnFocusEvent(bool focused)
{
    (void)focused;
}

void CBaseSession::RefreshSession() {}

void CBaseSession::OnSubSessionChanged(CBaseSession* sub)
{
    // The news climbs the host chain until a session overrides this method or has no host.
    if (m_pHostSession != nullptr) {
        m_pHostSession->OnSubSessionChanged(sub);
    }
}

bool CBaseSession::CanBeSetAsNoFocused()
{
    return true;
}

void CBaseSession::BeforeDelSession()
{
    // The host hears of the exit while this object is still complete, so it can call the session's
    // virtual methods and move key bindings. A session whose host pointer was cleared beforehand
    // leaves silently; CBeTransferredSession relies on that.
    if (m_pHostSession != nullptr) {
        m_pHostSession->OnSubSessionExit(this);
    }
    talkUI_DestroyUI(m_iSessionID);
}

bool CBaseSession::DialByCurrentSession(const std::string& number, const std::string& name, int accountId)
{
    (void)number;
    (void)name;
    (void)accountId;
    return false;
}

bool CBaseSession::BeAllowTransferTo()
{
    return false;
}

void CBaseSession::ReStartTalk() {}

void CBaseSession::ResetRecordStatus() {}

int CBaseSession::GetSessionState()
{
    return m_iSessionState;
}

bool CBaseSession::ReseizeVideo(QEL_BaseHelper::chRect local, QEL_BaseHelper::chRect remote)
{
    (void)local;
    (void)remote;
    return false;
}

bool CBaseSession::IsAllowSubsessionEstablishTalk()
{
    return true;
}

void CBaseSession::SetHostSession(CBaseSession* host)
{
    // Hiding follows hosting. Moving from one host straight to another keeps the session hidden,
    // so SetHide finds no change and the keys are not processed again.
    m_pHostSession = host;
    SetHide(host != nullptr);
}

void CBaseSession::SetHide(bool hide)
{
    if (m_bHide == hide) {
        return;
    }
    m_bHide = hide;
    CDsskeyBindManager::GetInstance().ProcessAfterBind(this);
}

void CBaseSession::SetLastSessionID(CBaseSession* previous)
{
    if (previous != nullptr) {
        m_iLastSessionID = previous->GetSessionID();
    }
}

CBaseSession* CBaseSession::GetTopestHostSession() const
{
    // Gives null for a session without a host; a session never counts as its own topmost host. The
    // loop ends only because hosting forms no ring.
    CBaseSession* host = m_pHostSession;
    while (host != nullptr && host->GetHostSession() != nullptr) {
        host = host->GetHostSession();
    }
    return host;
}

bool CBaseSession::IsFocusedSession() const
{
    return CSessionManager::GetInstance().GetFocusedSession() == this;
}

bool CBaseSession::IsTopestHostSessionFocused() const
{
    return GetTopestHostSession() == CSessionManager::GetInstance().GetFocusedSession();
}

bool CBaseSession::IsThisOrTopestHostSesssionFocused() const
{
    return IsFocusedSession() || IsTopestHostSessionFocused();
}

bool CBaseSession::IsAllowToSetAsFocused() const
{
    return !m_bHide && m_pHostSession == nullptr;
}

bool CBaseSession::IsDialSession() const
{
    // The routine inside a single session decides the answer. Any other kind of session fails the
    // cast and gives false; the two methods below work the same way.
    const CSingleSession* single = dynamic_cast<const CSingleSession*>(this);
    return single != nullptr && IsRoutineOf<CDialRoutine>(single->GetRoutine());
}

bool CBaseSession::IsConnectSession() const
{
    const CSingleSession* single = dynamic_cast<const CSingleSession*>(this);
    return single != nullptr && IsRoutineOf<CConnectingRoutine>(single->GetRoutine());
}

bool CBaseSession::IsRingingSession() const
{
    const CSingleSession* single = dynamic_cast<const CSingleSession*>(this);
    return single != nullptr && IsRoutineOf<CRingingRoutine>(single->GetRoutine());
}

void CBaseSession::ChangeUI(const char* dialogName)
{
    if (dialogName == nullptr || m_strDlgName == dialogName) {
        return;
    }
    // The screens are called while m_strDlgName still holds the old name. With no old name there
    // is no dialog to switch from.
    if (!m_strDlgName.empty()) {
        talkUI_ChangeUI(m_iSessionID);
    }
    m_strDlgName = dialogName;
}

CBaseSession* CBaseSession::GetAnotherSession() const
{
    const std::list<CBaseSession*>& list = CSessionManager::GetInstance().GetSessionList();
    // Hosted sessions count too: a transfer grouping plus its two sides makes three, so the result
    // is null. The caller must be in the list itself, as the test below only checks whether it is
    // at the front.
    if (list.size() != 2) {
        return nullptr;
    }
    return list.front() == this ? list.back() : list.front();
}

bool CBaseSession::ProcessIncomingCall(bool answer)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    // The call acted on is the manager's first incoming one, which need not be this session.
    CSingleSession* session = manager.GetFirstIncomingCallSession();
    if (session == nullptr) {
        return false;
    }
    CRingingRoutine* ringing = RoutineCast<CRingingRoutine>(session->GetRoutine());
    if (ringing == nullptr) {
        return false;
    }
    if (answer) {
        ringing->AnswerIncomingCall(false, -1);
        manager.SetFocusSession(session);
    } else {
        ringing->RefuseIncomingCall(true);
    }
    return true;
}

bool CBaseSession::OnURLRecrdMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    // Stays empty when the request failed, the file cannot be loaded or no text is found.
    // ProcessURLRecord is called all the same, so the session also learns of a failure.
    std::string text;
    const bool success = msg.wParam != 0;
    if (success) {
        pugi::xml_document doc;
        if (doc.load_file(platform::devicePath("/tmp/XmlURLRecordFile.xml").c_str())) {
            // Only top-level elements are searched, and part of the name is enough:
            // "AbcIPPhoneText" matches. The first match ends the search even if it has no "Text"
            // child.
            for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
                if (node.type() == pugi::node_element && std::string(node.name()).find("IPPhoneText") !=
                                                             std::string::npos) {
                    pugi::xml_node child = node.child("Text");
                    if (child) {
                        text = child.text().get();
                    }
                    break;
                }
            }
        }
    }
    const bool handled = ProcessURLRecord(static_cast<int>(msg.lParam), success, text.c_str());
    if (handled) {
        CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    }
    return handled;
}

std::string CBaseSession::GetTalkDuration() const
{
    std::string text = talkUI_GetTalkTimeBySessionId(m_iSessionID);
    return text.empty() ? "00:00:00" : text;
}

int CBaseSession::GetTalkDurationSec() const
{
    // sscanf leaves the remaining fields alone at the first mismatch, hence the zeros. "01:02:03"
    // gives 3600 + 120 + 3 = 3723, while "05:10" is read as hours and minutes and gives 18600.
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    const std::string text = GetTalkDuration();
    // Fields not read count as 0.
    std::sscanf(text.c_str(), "%2d:%2d:%2d", &hours, &minutes, &seconds);
    return hours * 3600 + minutes * 60 + seconds;
}

void CBaseSession::SetDataLogicToUI(DataLogic2UI& data)
{
    data.iSessionID = m_iSessionID;
    data.strDlgName = m_strDlgName;
    data.iSessionState = GetSessionState();
    // The pointer may lead into the session itself, as with CBeTransferredSession, which returns
    // the address of a member. Such data must not be used after the session is deleted.
    data.pData = GetDataToUI();
    data.bRingInVideoConf = CSessionManager::GetInstance().IsExistRingSessionInVideoConf();
}

bool CBaseSession::FocusOnCallKey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    if (IsCallKeyType(key->GetDsskeyType())) {
        CSessionManager::GetInstance().SetFocusSession(this);
        return true;
    }
    // Only a key that is not taken clears refresh; a call key or a null key leaves it as the
    // caller set it.
    refresh = false;
    return false;
}
