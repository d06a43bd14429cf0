/*
 * Ties a key to a call session: it keeps the talk statuses recorded for the key and routes a press
 * to the session that should handle it. The binding itself lives in the bind manager, not in the
 * key. CallOutByDsskey asks that manager which session, if any, the key belongs to and compares it
 * with the focused one.
 */
#include "DssKey/Keys/DssKeyBindSession.h"

#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/BaseSession.h"
#include "ui/framework.h"
#include "ui/dsskeyui.h"

CDssKeyBindSession::CDssKeyBindSession() : m_iLineId(-1) {}

CDssKeyBindSession::~CDssKeyBindSession()
{
    // No session may keep a pointer to a deleted key.
    CDsskeyBindManager::GetInstance().DeleteBindByDsskey(this);
}

void CDssKeyBindSession::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    m_iLineId = data.iLineIndex;
}

int CDssKeyBindSession::GetRealAccount()
{
    return m_iLineId;
}

void CDssKeyBindSession::ProcessUnbindDsskey()
{
    if (!IsStatusCtrlByRemote()) {
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
    }
}

void CDssKeyBindSession::SetTalkStatus(Dsskey_Status status)
{
    SetLineStatus(status, DS_SESSION_FIRST, DS_SESSION_END);
}

void CDssKeyBindSession::SetLineStatus(Dsskey_Status status, Dsskey_Status low, Dsskey_Status high)
{
    // With the band 39 to 47 and status 43, a list holding 41 becomes 43, a list holding 39 loses
    // that entry, and an empty list gains 43. The return must follow erase at once, or the loop
    // would step on from a removed node.
    for (KRList<int>::_inner_node* n = m_listLineStatus.begin(); n != m_listLineStatus.end(); n = n->next) {
        if (n->value >= low && n->value <= high) {
            if (n->value == low) {
                m_listLineStatus.erase(n);
            } else {
                n->value = status;
            }
            return;
        }
    }
    m_listLineStatus.push_back(status);
}

void CDssKeyBindSession::RemoveLineStatus(Dsskey_Status low, Dsskey_Status high)
{
    for (KRList<int>::_inner_node* n = m_listLineStatus.begin(); n != m_listLineStatus.end(); n = n->next) {
        if (n->value >= low && n->value <= high) {
            m_listLineStatus.erase(n);
            return;
        }
    }
}

bool CDssKeyBindSession::CallOutByDsskey()
{
    bool refresh = true;
    CSessionManager& sessions = CSessionManager::GetInstance();
    CBaseSession* focused = sessions.GetFocusedSession();
    if (focused == nullptr || focused->IsHide()) {
        // The receiver gets a void pointer and must cast it back to CDssKeyBindSession, the type
        // it was made from.
        return talkLogic_CallOut(static_cast<void*>(this));
    }
    bool result = false;
    CBaseSession* bound = CDsskeyBindManager::GetInstance().GetSessionByDsskey(this);
    if (bound == nullptr) {
        // Only an unbound key needs this check, since a bound one already has its session.
        if (!sessions.IsAllowCreateNewCall()) {
            return false;
        }
        result = focused->ProcessNoBindDsskey(this, refresh);
    } else if (bound == focused) {
        result = focused->ProcessFocusSessionInDsskey(this, refresh);
    } else {
        sessions.ProcessBeforeSwitchSession();
        result = bound->ProcessUnFocusSessionInDsskey(this, refresh);
    }
    // refresh starts true and is handed to the session's handler; the screen returns to idle only
    // if the press succeeded and refresh is still true.
    if (result && refresh) {
        UIManager_ReturnToIdle(false);
        CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    }
    return result;
}
