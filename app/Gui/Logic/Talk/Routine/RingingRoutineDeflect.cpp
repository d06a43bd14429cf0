// Ringing routine: the forward entry and the call-center information view,
// as far as the ringing call itself needs them. Deflecting to a target, the
// forward-on-no-answer timer, the keys of the forward entry and the
// call-center record come with their own packages (see docs/placeholders.md).
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "platform/journal.h"

void CRingingRoutine::EnterPreFWD()
{
    m_bInFWD = true;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgDialingUI");
    }
}

void CRingingRoutine::ExitPreFWD()
{
    m_bInFWD = false;
    m_strFWDTarget.clear();
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgRingingUI");
    }
}

bool CRingingRoutine::IsInFWD() const
{
    return m_bInFWD;
}

bool CRingingRoutine::OnTextChange(const char* text)
{
    if (text == nullptr || m_strFWDTarget == text) {
        return false;
    }
    m_strFWDTarget = text;
    return true;
}

void CRingingRoutine::SetShowCallInfo(bool show)
{
    m_dataRing.bShowCallInfo = show;
}

void CRingingRoutine::EnterCallInfo()
{
    m_bInCallInfo = true;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgACDCallInfo");
    }
}

void CRingingRoutine::ExitrCallInfo()
{
    m_bInCallInfo = false;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgRingingUI");
    }
}

// ---- placeholders of the deflection and call-center packages

void CRingingRoutine::ForwardIncomingCall(const char* target)
{
    platform::journal::record(std::string("CRingingRoutine::ForwardIncomingCall(") +
                              (target != nullptr ? target : m_strFWDTarget) + ")");
}

void CRingingRoutine::SetFWDTimer() {}

void CRingingRoutine::CancelFWDTimer()
{
    m_iFWDTimer = -1;
}

bool CRingingRoutine::OnKeyPress(int key)
{
    (void)key;
    return false;
}

bool CRingingRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    return true;
}

bool CRingingRoutine::DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId)
{
    (void)number;
    (void)name;
    (void)accountId;
    return false;
}

bool CRingingRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    (void)key;
    refresh = false;
    return false;
}

bool CRingingRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    (void)text;
    refresh = OnKeyPress(key);
    passOn = !refresh;
    return refresh;
}

bool CRingingRoutine::SetCallCenterInfo(std::string& xml)
{
    (void)xml;
    return false;
}

bool CRingingRoutine::ProcessBLF(CDssKeyBLFBase* key)
{
    (void)key;
    return false;
}
