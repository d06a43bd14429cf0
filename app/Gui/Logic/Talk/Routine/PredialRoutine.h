// Pre-dial routine: off hook, nothing typed yet.
#pragma once

#include <string>

#include "Talk/Routine/DialRoutine.h"

class CPredialRoutine : public CDialRoutine {
public:
    CPredialRoutine();
    ~CPredialRoutine() override;

    void AfterRoutineCreate(void* param) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    void* GetDataToUI() override;
    int GetHostSessionState() override;
    bool OnKeyPress(int key) override;
    bool OnTextChange(const char* text) override;
    bool PreOnPhoneKeyPress(int key) override;
    void SetAutoDialAndQuitTimer() override;

    // Whether the text is a non-empty beginning of the factory test-mode
    // code "#*3".
    static bool IsTestModePrefix(const std::string& text);

private:
    // Whether the text is an auto-provisioning code or the beginning of one,
    // or the beginning of the test-mode code: such a text is never dialled.
    static bool IsServiceCode(const std::string& text);

    int m_iFirstKey;
    int m_iFirstKeyTimer;
};
