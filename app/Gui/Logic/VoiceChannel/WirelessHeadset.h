// Wireless headset attached to an expansion port, driven through the key
// logic's expansion-module control.
#pragma once

#include "qel/types.h"

class CWirelessHeadset {
public:
    explicit CWirelessHeadset(int port);
    ~CWirelessHeadset();
    CWirelessHeadset(const CWirelessHeadset&) = delete;
    CWirelessHeadset& operator=(const CWirelessHeadset&) = delete;

    // Initial state: open (forced) when the audio is on the headset path,
    // else closed (forced).
    void InitStatus(bool onHeadsetPath);

    void Open(bool force);
    void Close(bool force);
    void PlayRing();
    void StopRing();
    // The key on the headset: toggles the open state and posts the matching
    // channel key to the main thread.
    void OnKeyPressed();
    // Ring repeat and the follow-up after a stopped ring; true when the id is one of ours.
    bool OnTimer(QEL_WPARAM id);

    bool IsOpen() const { return m_bOpen; }
    bool IsRinging() const { return m_bRinging; }
    int GetPortIndex() const { return m_iPortIndex; }

private:
    QEL_WPARAM RingTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iRingTimer); }
    QEL_WPARAM StopTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iStopTimer); }
    void SendRing();

    bool m_bOpen;
    bool m_bRinging;
    int m_iRingTimer;  // period of the ring repeat; its address is the timer id
    int m_iStopTimer;  // its address is the timer id of the stop follow-up
    int m_iPortIndex;
};
