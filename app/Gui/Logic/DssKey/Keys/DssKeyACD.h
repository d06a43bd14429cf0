// The call-centre agent key: logs the agent in or opens the state choice, and
// shows the agent state in its lamp. In the unavailable state, with
// "EnableACDAutoAvailable" on, it asks to become available again after
// "ACDAutoAvailableTime" seconds. Main thread only.
#pragma once

#include <string>

#include "CallCenter/callcenter_api.h"
#include "DssKey/DssKey.h"

namespace QEL_MsgQueueHelper {
class msgObject;
}

class CDssKeyACD : public CDssKey {
public:
    CDssKeyACD();
    // Stops the auto-available timer.
    ~CDssKeyACD() override;
    bool OnKeyPress() override;
    // Also applies the current agent state (lamp and timer).
    void GetDataForUI(DssKeyLogicData* data) override;
    bool OnTimer(QEL_WPARAM timerId) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

    // Applies an agent state: lamp, and the auto-available timer (the reason
    // is not used).
    void ProcessACDStatus(ACD_STATUS status, const std::string& reason);

private:
    QEL_WPARAM TimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_eACDStatus); }

    int m_iAccountId;  // line of the agent model
    int m_eACDStatus;  // the agent state last applied; its address is the timer id
};

// Registers OnACDMessage for 655398 and 2535 and OnHotelingMessage for 2546.
void RegisterAcdMSGHandler();
// 655398 (wParam the absolute index of the ACD key, -1 all) and 2535 (wParam
// the agent line): the agent state in lParam. 1.
int OnACDMessage(QEL_MsgQueueHelper::msgObject& msg);
// 2546: the hoteling state in lParam (1 logged on), wParam the hoteling line. 1.
int OnHotelingMessage(QEL_MsgQueueHelper::msgObject& msg);
// Applies a state (0 to 3; others ignored) to the ACD key at the absolute
// index, or to every ACD key for -1. The int has no effect.
void FlashACDStatus(int keyIndex, ACD_STATUS status, int unused, std::string reason);
// Lights (on) or puts out every hoteling key.
void FlashHotelingStatus(bool on);
// The auto-available settings changed: nothing is done (a running timer keeps
// its period until the state is applied again).
void SetAutoACDAvailTimer();
