// The talk API of the programmable keys: calls and dialling screens started by
// a key press.
#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "platform/sleep.h"

bool talkLogic_CallOut(void* key)
{
    CDssKeyBindSession* dsskey = static_cast<CDssKeyBindSession*>(key);
    if (dsskey == nullptr) {
        return false;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    if (!manager.CallOutByDsskey(dsskey, false, "")) {
        return false;
    }
    // The new call's channel settles before the audio is routed.
    platform::sleepFor(100);
    voice_SwitchChannel(CHANNEL_AUTO);
    manager.UpdateWnd(UPDATE_DEFAULT);
    return true;
}

void talkLogic_EnterDialUI(void* key)
{
    CDssKeyBindSession* dsskey = static_cast<CDssKeyBindSession*>(key);
    if (dsskey == nullptr) {
        return;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    manager.EnterDialUI(dsskey, "");
    manager.UpdateWnd(UPDATE_DEFAULT);
}

bool talkLogic_CallOutBySCALine(int accountId, int appearanceIndex)
{
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    const bool started = manager.CallOutBySCALine(accountId, appearanceIndex);
    if (started) {
        manager.UpdateWnd(UPDATE_DEFAULT);
    }
    return started;
}
