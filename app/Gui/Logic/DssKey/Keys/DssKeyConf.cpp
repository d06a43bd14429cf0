/*
 * Acts on the focused session first and places a call only when the key has a value that the
 * session didn't take.
 */
#include "DssKey/Keys/DssKeyConf.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/BaseSession.h"
#include "Talk/talk_api.h"
#include "ui/framework.h"

CDssKeyConf::CDssKeyConf()
{
    m_eDKType = DT_CONF;
}

bool CDssKeyConf::OnKeyPress()
{
    CBaseSession* session = dsskey_function::FocusedSession();
    if (m_strValue.empty()) {
        if (session != nullptr &&
            CTalklogicManager::GetInstance().ProcessDsskeyAction(session, TALK_ACTION_CONF, 0, 0, nullptr)) {
            UIManager_ReturnToIdle(false);
        }
        // The key counts as handled even with no session or a failed action; only success returns
        // the screen to idle.
        return true;
    }
    bool refresh = true;
    if (dsskey_function::OfferToFocusedSession(this, refresh)) {
        // A session can take the key and still keep the current screen.
        if (refresh) {
            dsskey_function::ReturnToIdleAndUpdate();
        }
        return true;
    }
    talkLogic_CallOut(m_strValue, "", -1, nullptr);
    return true;
}

void CDssKeyConf::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Conference");
    data->strValue = m_strValue;
}
