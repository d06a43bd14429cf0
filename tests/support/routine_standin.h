// Base of the stand-in routines that tests put into a session in place of the
// routine the factory makes. The talk logic takes the routine of a talking
// state for a talking routine and calls that class's own members on it (the
// recording lamps when the session ends, hold, transfer), so a stand-in is a
// CTalkRoutine. Every handler the talking routine has of its own is put back
// to CBaseRoutine's, and the handlers CBaseRoutine leaves open do nothing:
// only what the test's routine overrides acts. A stand-in hands no record to
// the screens (the screens read a talking routine's record as its talk
// record).
#pragma once

#include <string>

#include "Talk/Routine/TalkRoutine.h"

class CStandInRoutine : public CTalkRoutine {
public:
    explicit CStandInRoutine(ROUTINE_STATE state) { m_eRoutineState = state; }

    void AfterRoutineCreate(void*) override {}
    void BeforeRoutineDestroy(bool replaced) override { CBaseRoutine::BeforeRoutineDestroy(replaced); }
    void BeforeExit() override { CBaseRoutine::BeforeExit(); }
    void EndCall() override { CBaseRoutine::EndCall(); }
    void OnFocusEvent(bool) override {}
    bool OnTimer(QEL_WPARAM, bool&) override { return false; }
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject&, bool&) override { return false; }
    void RefreshRoutine() override { CBaseRoutine::RefreshRoutine(); }
    bool OnActionEvent(DataUI2Logic*, bool&) override { return false; }
    bool ProcessBeforeCallOut(const std::string&, CAccount*) override { return true; }
    void* GetDataToUI() override { return nullptr; }
    bool CanBeSetAsNoFocused() override { return CBaseRoutine::CanBeSetAsNoFocused(); }
    int GetHostSessionState() override { return SESSION_TALKING; }
    bool BeAllowTransferTo() override { return CBaseRoutine::BeAllowTransferTo(); }
    bool ProcessNoBindDsskey(CDssKey*, bool&) override { return false; }
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession*, bool&) override { return false; }
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession*, bool&) override { return false; }
    bool ProcessChannelKey(int key, bool& refresh) override { return CBaseRoutine::ProcessChannelKey(key, refresh); }
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override
    {
        return CBaseRoutine::ProcessFuncKey(key, text, refresh, passOn);
    }
    bool IsInPreTalkPark() override { return CBaseRoutine::IsInPreTalkPark(); }
};
