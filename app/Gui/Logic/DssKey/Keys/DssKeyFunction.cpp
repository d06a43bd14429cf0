/*
 * Gives function keys one route to the focused call session, as a key or as a talk action, and
 * brings the screens back to idle.
 */
#include "DssKey/Keys/DssKeyFunction.h"

#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/talk_api.h"
#include "ui/framework.h"

namespace dsskey_function {

CBaseSession* FocusedSession()
{
    return CSessionManager::GetInstance().GetFocusedSession();
}

bool OfferToFocusedSession(CDssKey* key, bool& refresh)
{
    // Set before the session lookup, so the caller gets a defined value even without a session.
    refresh = true;
    CBaseSession* session = FocusedSession();
    return session != nullptr && session->ProcessNoBindDsskey(key, refresh);
}

void ReturnToIdleAndUpdate()
{
    UIManager_ReturnToIdle(false);
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
}

bool SessionAction(int action)
{
    if (!talkLogic_SessionExist(false)) {
        return false;
    }
    CBaseSession* session = FocusedSession();
    if (session == nullptr) {
        return false;
    }
    // A refused action returns before the idle switch, leaving the screen as it is.
    if (!CTalklogicManager::GetInstance().ProcessDsskeyAction(session, action, 0, 0, nullptr)) {
        return false;
    }
    UIManager_ReturnToIdle(false);
    return true;
}

}  // namespace dsskey_function
