// The line key (type 15): one line of the phone. For now its binding to the
// key file's line, its lock kind and a plain shown status; the label from the
// line, forward/DND states, shared-line lamps and presses are not built yet
// (see docs/placeholders.md).
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyLine : public CDssKeyBindSession {
public:
    CDssKeyLine();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    void InitDssKeyImpl(DssKeyLogicData& data) override;
    int GetRealAccount() override { return m_iRealLineId; }
    std::string GetCallOutNumber() override;

    int GetRealBindAccount() const { return m_iRealLineId; }
    int GetLockType() const { return m_eLockType; }
    // Shown status of a line state (10: in use by a call; 6: no account).
    int MapLineState(int lineState);
    // Recomputes the shown status from a line state and shows the key.
    void UpdateLineStatus(int lineState);
    // UpdateLineStatus with the state of the bound line (6 when it is missing).
    void UpdateLineDsskeyStatus();
    // Re-reads the line binding, then the state.
    void UpdateLineInfo();
    // Records a shared-line appearance state (21: a call parked on the line).
    void SetLightStatus(int status, int on);
    // The parked-call lamp: red slow flash while a parked call is on, else out.
    void ProcessSCALight();

protected:
    int m_eLockType;
    int m_iRealLineId;
    int m_bSCALightOn;
    int m_eSCAStatus;
    int m_iLastLineStatus;
};
