// Line-key binding of sessions and the batched re-lighting of their keys.
#include "Talk/Manager/DsskeyBindManager.h"

#include "Account/acc_api.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Session/BaseSession.h"
#include "Talk/Session/LocalConfSession.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

CDsskeyBindManager::CDsskeyBindManager() = default;

CDsskeyBindManager& CDsskeyBindManager::GetInstance()
{
    static CDsskeyBindManager manager;
    return manager;
}

// A session's entry has two slots, one for its line key and one for its host key. A taken slot is
// refused, even for the same key, so a change of key goes through ModifyDsskey. Nothing is lit
// here; that is left to ProcessAfterBind.
bool CDsskeyBindManager::AddBinder(CBaseSession* session, CDssKeyBindSession* key, bool asLineKey)
{
    if (session == nullptr || key == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Dsskey:: AddBinder failed, object is null\n");
        return false;
    }
    for (auto& entry : m_listBind) {
        if (entry.first != session) {
            continue;
        }
        // A reference to the slot itself, so the assignment below changes the stored entry.
        CDssKeyBindSession*& slot = asLineKey ? entry.second.pLineKey : entry.second.pHostKey;
        if (slot != nullptr) {
            app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "Dsskey:: AddBinder failed, dsskey is already exist\n");
            return false;
        }
        slot = key;
        return true;
    }
    DsskeyBindData data;
    (asLineKey ? data.pLineKey : data.pHostKey) = key;
    m_listBind.push_back(std::make_pair(session, data));
    return true;
}

// When the account has no unbound line key to offer, the result is false and the bindings stay as
// they were.
bool CDsskeyBindManager::AddBinder(CBaseSession* session, CAccount* account)
{
    if (session == nullptr || account == nullptr) {
        return false;
    }
    CDssKeyManager* keys = GetDsskeyManagerInstance();
    CDssKeyLine* key = keys != nullptr ? keys->GetUnboundLineDsskey(account) : nullptr;
    if (key == nullptr) {
        return false;
    }
    return AddBinder(session, key, true);
}

bool CDsskeyBindManager::DeleteBindBySession(CBaseSession* session)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CDsskeyBindManager::DeleteBindBySession\n");
    if (session == nullptr) {
        return false;
    }
    for (auto it = m_listBind.begin(); it != m_listBind.end(); ++it) {
        if (it->first != session) {
            continue;
        }
        // The entry is copied and erased before the keys are told, so a key that asks this manager
        // during ProcessUnbindDsskey no longer finds the session, and changes made to the bindings
        // there cannot upset an iterator still in use.
        const DsskeyBindData data = it->second;
        m_listBind.erase(it);
        if (data.pLineKey != nullptr) {
            data.pLineKey->ProcessUnbindDsskey();
        }
        if (data.pHostKey != nullptr) {
            data.pHostKey->ProcessUnbindDsskey();
        }
        return true;
    }
    return false;
}

// The entry is found through either slot and goes as a whole: if the session has a second key,
// that binding ends too.
bool CDsskeyBindManager::DeleteBindByDsskey(CDssKeyBindSession* key)
{
    if (key == nullptr) {
        return false;
    }
    for (auto it = m_listBind.begin(); it != m_listBind.end(); ++it) {
        if (it->second.pLineKey != key && it->second.pHostKey != key) {
            continue;
        }
        m_listBind.erase(it);
        // Only a key of type DT_LINE is told here, whereas DeleteBindBySession tells both keys
        // whatever their type.
        if (key->GetDsskeyType() == DT_LINE) {
            key->ProcessUnbindDsskey();
        }
        return true;
    }
    return false;
}

// Both keys move to the new session, and the entry goes to the end of the list. The new session
// should have no entry yet: nothing is merged, and a lookup would stop at the older one. The keys
// are neither told nor lit again.
bool CDsskeyBindManager::ModifySession(CBaseSession* from, CBaseSession* to)
{
    if (from == nullptr || to == nullptr) {
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CDsskeyBindManager::ModifySession (%d to %d)\n", from->GetSessionID(),
            to->GetSessionID());
    for (auto it = m_listBind.begin(); it != m_listBind.end(); ++it) {
        if (it->first != from) {
            continue;
        }
        const DsskeyBindData data = it->second;
        m_listBind.erase(it);
        m_listBind.push_back(std::make_pair(to, data));
        return true;
    }
    return false;
}

// The entry is found by oldKey in either slot, but asLineKey alone decides which slot is written.
// It must therefore name the slot that holds oldKey, or oldKey stays bound beside newKey.
bool CDsskeyBindManager::ModifyDsskey(CDssKeyBindSession* oldKey, CDssKeyBindSession* newKey, bool asLineKey)
{
    if (oldKey == nullptr || newKey == nullptr) {
        return false;
    }
    for (auto it = m_listBind.begin(); it != m_listBind.end(); ++it) {
        if (it->second.pLineKey != oldKey && it->second.pHostKey != oldKey) {
            continue;
        }
        // A copy, because the erase below ends the iterator; the changed entry is put back at the
        // end.
        auto entry = *it;
        (asLineKey ? entry.second.pLineKey : entry.second.pHostKey) = newKey;
        m_listBind.erase(it);
        m_listBind.push_back(entry);
        return true;
    }
    return false;
}

// Null means either that the session has no entry or that the asked slot is empty; callers cannot
// tell the two apart.
CDssKeyBindSession* CDsskeyBindManager::GetDsskeyBySession(CBaseSession* session, bool lineKey) const
{
    for (const auto& entry : m_listBind) {
        if (entry.first == session) {
            return lineKey ? entry.second.pLineKey : entry.second.pHostKey;
        }
    }
    return nullptr;
}

// Either slot counts as a match; if a key stands in several entries, the first one in list order
// wins.
CBaseSession* CDsskeyBindManager::GetSessionByDsskey(CDssKeyBindSession* key) const
{
    if (key == nullptr) {
        return nullptr;
    }
    for (const auto& entry : m_listBind) {
        if (entry.second.pLineKey == key || entry.second.pHostKey == key) {
            return entry.first;
        }
    }
    return nullptr;
}

// The key returned is the line key of the topmost host session, not its host-key slot. It is given
// in two cases only, a host in state SESSION_BETRANSFERRED and the chosen party of a local
// conference; otherwise the result is null.
CDssKeyBindSession* CDsskeyBindManager::GetHostDsskeyBySession(CBaseSession* session) const
{
    if (session == nullptr) {
        return nullptr;
    }
    CBaseSession* top = session->GetTopestHostSession();
    if (top == nullptr) {
        return nullptr;
    }
    if (top->GetSessionState() == SESSION_BETRANSFERRED) {
        return GetDsskeyBySession(top, true);
    }
    // A local conference shows the key of one party only.
    CLocalConfSession* conference = dynamic_cast<CLocalConfSession*>(top);
    // With parties 4 and 5 and a bound session id of 4, session 4 gets the conference's line key
    // and session 5 gets null.
    if (conference != nullptr && conference->GetBindDsskeySessionID() == session->GetSessionID()) {
        return GetDsskeyBySession(top, true);
    }
    return nullptr;
}

void CDsskeyBindManager::ProcessAfterBind(CBaseSession* session)
{
    if (session == nullptr) {
        return;
    }
    // The id is kept instead of the pointer, since the session may be gone when the timer fires;
    // an unknown id is then skipped.
    m_vecPending.push_back(session->GetSessionID());
    // The address of m_vecPending serves as the timer id, which OnTimer compares. Binds made
    // before it fires are handled in one pass.
    timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&m_vecPending), 1);
}

void CDsskeyBindManager::ProcessAfterBind()
{
    // A copy is walked, because a bind made from within the loop would add to m_vecPending and
    // could invalidate its iterators.
    const std::vector<int> pending = m_vecPending;
    for (int id : pending) {
        CBaseSession* session = CSessionManager::GetInstance().GetSession(id);
        if (session == nullptr) {
            continue;
        }
        // Defaults for a session that neither talks nor rings, such as one being dialled. light
        // and flash serve both keys, while status is used for the line key only.
        int light = DSSKEY_LIGHT_GREEN;
        bool flash = false;
        Dsskey_Status status = DS_SESSION_NORMAL_USING;
        if (session->IsTalkSession()) {
            if (session->IsInHold()) {
                light = DSSKEY_LIGHT_GREEN_KIND2;
                status = DS_SESSION_HOLD;
            } else {
                status = DS_SESSION_TALK;
            }
        } else if (session->IsRingingSession()) {
            light = DSSKEY_LIGHT_GREEN_FAST;
            flash = true;
            status = DS_SESSION_CALL_IN;
        }
        CDssKeyBindSession* lineKey = GetDsskeyBySession(session, true);
        if (lineKey != nullptr) {
            // A hidden session only darkens its line key; the key's talk status and line status
            // stay as they are.
            if (session->IsHide()) {
                lineKey->LightCtrl(DSSKEY_LIGHT_OFF, false);
            } else {
                const int state = session->GetSessionState();
                Dsskey_Status talkStatus = status;
                // These states override the status chosen above but not the light. The second test
                // relies on the enumerators' order: a state placed between SESSION_CONNECTING and
                // SESSION_RINGBACK_TRAN counts as calling out.
                if (state == SESSION_PREDIAL || state == SESSION_DIALING) {
                    talkStatus = DS_SESSION_DIAL;
                } else if (state >= SESSION_CONNECTING && state <= SESSION_RINGBACK_TRAN) {
                    talkStatus = DS_SESSION_CALL_OUT;
                }
                lineKey->SetTalkStatus(talkStatus);
                CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(lineKey);
                // Null when the key is not a CDssKeyLine or its account is not found; the light is
                // then left alone.
                CAccount* account = line != nullptr ? acc_GetAccountByAccountID(line->GetRealBindAccount()) : nullptr;
                // A BLA type of 1 also leaves the light alone here, yet the talk status above and
                // the line status below are still set.
                if (account != nullptr && account->GetBLAType() != 1) {
                    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "dsskeyUI_TurnOnLight iDssKeyID=%d eLight=%d\n",
                            lineKey->GetDsskeyID(), light);
                    lineKey->LightCtrl(light, flash);
                }
                if (line != nullptr) {
                    line->UpdateLineStatus(10);
                }
            }
        }
        CDssKeyBindSession* hostKey = GetDsskeyBySession(session, false);
        if (hostKey != nullptr) {
            // The host key gets a coarser status than the line key: DS_SESSION_HOLD for a hidden
            // session, otherwise DS_SESSION_NORMAL_USING, even during a talk or while ringing.
            Dsskey_Status hostStatus = DS_SESSION_NORMAL_USING;
            if (session->IsHide()) {
                // Hiding is tested before the remote check, so a key whose status is controlled
                // remotely goes dark too.
                hostKey->LightCtrl(DSSKEY_LIGHT_OFF, false);
                hostStatus = DS_SESSION_HOLD;
            } else if (!hostKey->IsStatusCtrlByRemote()) {
                hostKey->LightCtrl(light, flash);
            }
            hostKey->SetTalkStatus(hostStatus);
        }
    }
    timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&m_vecPending));
    m_vecPending.clear();
}

// False means the timer is not this manager's, so the caller can offer the id elsewhere.
bool CDsskeyBindManager::OnTimer(QEL_WPARAM timerId)
{
    if (timerId != reinterpret_cast<QEL_WPARAM>(&m_vecPending)) {
        return false;
    }
    ProcessAfterBind();
    return true;
}
