// Voice mail of the lines: their numbers, the per-line overview, dialling a
// line's voice mail, the message key, and what a changed voice-mail count
// does (the idle screen's status 13, the new-voice-mail tone, the popup
// request and the backlight).
#pragma once

#include "Setting/Framework/SettingFramework.h"
#include "Setting/VoiceMail/VoiceMailData.h"
#include "Setting/VoiceMail/VoiceMailModel.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

class CVoiceMailController {
    // Created with its model on first use; MyInit registers OnMessage for the
    // voice-mail count (2122) and the timers (0x8113). MyFinal unregisters
    // 2122 only: the two flags and their timers outlive the controller.
    NS_SETTING_MODEL_CONTROLLER_WITH_HANDLERS(CVoiceMailController, CVoiceMailModel, m_pInst)

    // The model's lists (false for a null list or without a model).
    bool GetInfoList(VoiceMailInfoListData* list) const;
    bool GetConfigList(VoiceMailConfigListData* list) const;
    void SetConfigList(const VoiceMailConfigListData& list);
    // The unread messages of lines 0 to 5; 0 without a model.
    int GetTotalUnRead() const;
    // Dials the line's voice mail when the line is registered and has a number.
    void ClickInfoByIndex(int lineId);
    // The message key: the screens call the voice mail of the registered
    // default line; false only without a model.
    bool OnMsgKeyPress();
    // 2122 (voice-mail counts changed) and the expiry of the two timers.
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    // Set at start: the first tone after start-up sounds one second late.
    // Its address is the id of its one-second timer.
    static bool m_bDelayVoiceMailTone;
    // Set while a popup was asked for less than a second ago (the address is
    // the id of its one-second timer).
    static bool m_bVoicePoping;

private:
    void RegisterHandlers();
    void UnregisterHandlers();
    static int OnVoiceMailChanged(QEL_MsgQueueHelper::msgObject& msg);
    static int OnTimer(QEL_WPARAM timerId);
};

}  // namespace NS_SETTING
