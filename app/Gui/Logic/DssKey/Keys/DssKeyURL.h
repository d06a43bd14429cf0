// The URL key: checks the web address of its value in the background and
// shows the answer for five seconds as its label and lamp: "Net available"
// (green), "Net unavailable" (red) or "Net unknow" (red and green in turn).
// Main thread only; the check runs as a task action on a worker thread.
#pragma once

#include "DssKey/DssKey.h"
#include "TaskAction/TaskActionCallbackBase.h"

class CDssKeyURL : public CDssKey, protected NS_TA::CTaskActionCallbackBase {
public:
    CDssKeyURL();
    // Stops the state and flash timers; a check still running is never
    // delivered to a destroyed key (the receiver base drops it).
    ~CDssKeyURL() override;
    // Starts a check; true when its task action was queued.
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    bool OnTimer(QEL_WPARAM timerId) override;
    // The check's result, on the main thread.
    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

    // Shows a result text as the label and starts the state timer.
    void SetURLState(const char* text);

private:
    QEL_WPARAM StateTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iURLStateTimer); }
    QEL_WPARAM FlashTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_bFlashTimerOn); }
    // Redraws the key from its record; a non-null label replaces its own.
    void Refresh(const char* label);

    int m_iURLStateTimer;  // how long a result stays shown (ms); its address is the state timer's id
    bool m_bFlashTimerOn;  // the flash timer runs; its address is the flash timer's id
    bool m_bFlashPhase;    // colour of the next flash tick: true green, false red
    bool m_bShowingState;  // a result is shown; presses are refused meanwhile
};
