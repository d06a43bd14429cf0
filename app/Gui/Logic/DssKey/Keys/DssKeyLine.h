// The line key (type 15): one line of the phone. Its label is the line's
// name, its shown status the line's registration and forward/DND state, its
// lamp the call on the line (the call logic binds the line's first free line
// key to each call of the line) or, on a shared line, the appearance states.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CAccount;

class CDssKeyLine : public CDssKeyBindSession {
public:
    CDssKeyLine();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    // The base lamp, then the page key: lit green fast while flag is true.
    void LightCtrl(int lightCode, bool pageFlag) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;
    int GetRealAccount() override { return m_iRealLineId; }
    // The bridged line's number on a bridged line, else empty.
    std::string GetCallOutNumber() override;
    // The call on the line ended.
    void ProcessUnbindDsskey() override;

    int GetRealBindAccount() const { return m_iRealLineId; }
    int GetLockType() const { return m_eLockType; }
    // Chooses the line (the key file's, or the first usable one) and the label.
    void CorrectRealBindAccount();
    std::string GetLabelFromAccount(CAccount* account);
    std::string GetLabelOfRealAccount();
    // Shown status of a line state (10: in use by a call; 6: no account).
    int MapLineState(int lineState);
    // The shown status now.
    int GetStatus();
    // Recomputes the shown status and the lamp from a line state.
    void UpdateLineStatus(int lineState);
    // UpdateLineStatus with the state of the bound line (6 when it is missing).
    void UpdateLineDsskeyStatus();
    // Re-reads the line binding and the label, then the state.
    void UpdateLineInfo();
    // Records a shared-line appearance state (21: a call parked on the line).
    void SetLightStatus(int status, int on);
    // The parked-call lamp: red slow flash while a parked call is on, else out.
    void ProcessSCALight();
    // Has the shared-line library re-light the line's keys (shared lines only).
    void UpdateScaLight();
    // A press on a shared-line appearance: takes over an active or held one.
    bool ProcessBSBlaKeyPress();

protected:
    int m_eLockType;
    int m_iRealLineId;
    int m_bSCALightOn;
    int m_eSCAStatus;
    int m_iLastLineStatus;
};
