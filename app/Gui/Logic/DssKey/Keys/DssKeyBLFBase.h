// The common base of the keys that watch another extension (BLF, BLF-list and
// intercom keys): the monitored extension's remote-status byte, the lamp and
// shown status made from it, and taking part in a ringing call on a press.
// Virtual slot 13 follows CDssKeyBindSession's. Main thread only.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyBLFBase : public CDssKeyBindSession {
public:
    CDssKeyBLFBase();
    // Answers or deflects the focused ringing call through the ringing
    // routine; true when the routine took the key.
    bool OnKeyPress() override;
    void UpdateRemoteStatus(char status) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;
    // 13: the lamp (put out first when lightFlag) and, with updateScreen, the
    // shown status from the state code.
    virtual void ForceUpdate(int lightFlag, int updateScreen);

    // Shown status of a state code: 0 idle, 1 ringing, 2 talking or calling
    // out, 4 code 19, 5 parked, 3 anything else.
    static int MapStatusToUI(int code);
    int GetRemoteStatus() const { return static_cast<unsigned char>(m_cRemoteStatus) & 0x7f; }
    int GetRemoteStatusNoMode() const { return static_cast<unsigned char>(m_cRemoteStatus) & 0x1f; }
    int GetModeOfRemoteStatus() const { return static_cast<unsigned char>(m_cRemoteStatus) & 0x60; }
    int GetPickupStatus() const { return static_cast<unsigned char>(m_cRemoteStatus) & 0x80; }
    std::string GetExtension() const { return m_strExtension; }
    int GetLineID() const { return m_iLineId; }

protected:
    std::string m_strExtension;
    char m_cRemoteStatus;
};
