// The DTMF key: sends its value into the focused call as key presses, one
// character every 180 ms, and stops as soon as the call changes state or loses
// the focus. Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyCustom : public CDssKey {
public:
    CDssKeyCustom();
    // Stops the sending timer.
    ~CDssKeyCustom() override;
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    bool OnTimer(QEL_WPARAM timerId) override;

    // Call status code of the focused call: 0 none (or not usable), 1 colour
    // ringback, 2 talking, 5 connecting a conference, 6 network conference,
    // 7 held here, 8 held by the far end.
    int GetCustomStatus();

private:
    QEL_WPARAM TimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iDTMFTimer); }

    int m_iCustomStatus;  // the status recorded at the press
    int m_iDTMFTimer;     // sending period in ms; its address is the timer id
    int m_iDTMFIndex;     // position of the last character sent, -1 when idle
};
