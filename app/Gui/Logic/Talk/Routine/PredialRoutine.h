// Pre-dial routine: off hook, nothing typed yet.
#pragma once

#include "Talk/Routine/DialRoutine.h"

class CPredialRoutine : public CDialRoutine {
public:
    CPredialRoutine();
    ~CPredialRoutine() override;

    void AfterRoutineCreate(void* param) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    void* GetDataToUI() override;
    bool OnKeyPress(int key) override;
    bool OnTextChange(const char* text) override;
    bool PreOnPhoneKeyPress(int key) override;
    void SetAutoDialAndQuitTimer() override;
};
