// Main-thread side of the Bluetooth manager. The talk logic and the voice
// channel live on the main thread, so the manager's thread never calls them:
// it hands the step over here (posted, never waited for, so a synchronous
// Bluetooth_SetEnable from the main thread cannot deadlock against it).
#include <atomic>

#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"

using QEL_MsgQueueHelper::msgObject;

namespace {

class CBluetoothMainSide : public chMsgProcesser {
public:
    CBluetoothMainSide() { BindOwnerQueue(msgGetThreadByName("app_phoneCore")); }

    bool OnCallStateQuery(msgObject&)
    {
        const bool call = talkLogic_SessionExist(false);
        ::SendProxyMessage<CBlueToothManager>(TM_TIMER, call ? 1 : 0, 0, &CBlueToothManager::GetInstance(),
                                              &CBlueToothManager::OnAutoConnectCallState);
        return true;
    }

    bool OnMoveAudio(msgObject&)
    {
        if (voice_IsBluetoothMode()) {
            voice_SwitchChannel(CHANNEL_HANDSET);
            voice_SwitchChannel(CHANNEL_HEADSET);
        }
        return true;
    }

    bool OnAnswerKey(msgObject&)
    {
        const int key = talkLogic_SessionExist(false) && voice_IsBluetoothMode() ? PHONE_KEY_WIRELESS_HEADSET_OFF
                                                                                 : PHONE_KEY_WIRELESS_HEADSET_ON;
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), PHONE_MSG_EXP_KEY, static_cast<QEL_WPARAM>(key), 0);
        return true;
    }
};

std::atomic<CBluetoothMainSide*> g_mainSide{nullptr};

bool Hand(bool (CBluetoothMainSide::*fn)(msgObject&), unsigned int id)
{
    CBluetoothMainSide* side = g_mainSide.load();
    return side != nullptr && ::SendProxyMessage(id, 0, 0, side, fn);
}

}  // namespace

namespace bluetooth_main {

void Create()
{
    if (g_mainSide.load() == nullptr) {
        g_mainSide = new CBluetoothMainSide;  // lives as long as the process
    }
}

bool AskCallState()
{
    return Hand(&CBluetoothMainSide::OnCallStateQuery, TM_TIMER);
}

bool MoveAudioToHeadset()
{
    return Hand(&CBluetoothMainSide::OnMoveAudio, BLUETOOTH_MSG_HEADSET_STATUS);
}

bool HeadsetAnswerKey()
{
    return Hand(&CBluetoothMainSide::OnAnswerKey, PHONE_MSG_EXP_KEY);
}

}  // namespace bluetooth_main
