/*
 * Transfers the focused session in up to two steps: a key with a value is first offered to the
 * session, and the general transfer action runs if that did not finish the press.
 */
#include "DssKey/Keys/DssKeyTransfer.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/BaseSession.h"
#include "Talk/talk_api.h"
#include "ui/framework.h"

CDssKeyTransfer::CDssKeyTransfer()
{
    m_eDKType = DT_TRAN;
}

bool CDssKeyTransfer::OnKeyPress()
{
    CBaseSession* session = dsskey_function::FocusedSession();
    if (!talkLogic_SessionExist(false) || session == nullptr) {
        return false;
    }
    if (!m_strValue.empty()) {
        bool refresh = true;
        // The press ends here only if the offer succeeded and refresh is still true; other
        // outcomes go on to the transfer action.
        if (dsskey_function::OfferToFocusedSession(this, refresh) && refresh) {
            dsskey_function::ReturnToIdleAndUpdate();
            return true;
        }
        // The session may have gone while it handled the key.
        session = dsskey_function::FocusedSession();
        if (session == nullptr) {
            return false;
        }
    }
    // A key without a value comes straight here with the session fetched at the top.
    if (CTalklogicManager::GetInstance().ProcessDsskeyAction(session, TALK_ACTION_TRAN, 0, 0, nullptr)) {
        UIManager_ReturnToIdle(false);
        return true;
    }
    return false;
}

void CDssKeyTransfer::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Transfer");
    data->strValue = m_strValue;
}
