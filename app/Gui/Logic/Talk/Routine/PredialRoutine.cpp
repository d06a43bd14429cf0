// Pre-dial routine: the dialling screen opened by going off hook or by a
// first key on the idle screen. It plays the first key's tone, knows the
// auto-provisioning codes and the factory test-mode code (which are never
// dialled) and dials on a pause only when "PredialAutodial" is set.
#include "Talk/Routine/PredialRoutine.h"

#include "CommonUnits/Access/AutoPCodeParser.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/talkui.h"

// Gathers the first digits of a call and decides at each change whether they are a number or a
// service code. The text starts with the key given at creation and then follows OnTextChange,
// which looks for a provisioning code first, then the test-mode code, then a usable account and an
// immediate dial. SetAutoDialAndQuitTimer arms either dialling or quitting on a pause and cancels
// the other. IsServiceCode keeps codes away from the pause dialling and the send key.
ROUTINE_FACTORY_ENTRY(ROUTINE_PREDIAL, CPredialRoutine)

namespace {

const char kTestModeCode[] = "#*3";
const unsigned int kAutoProvisionNotice = 2524;
// Put into m_iFirstKey once the first key's tone has been dealt with; -1 there means that no first
// key was given.
const int kKeyToneDone = 255;

// 1 a whole auto-provisioning code, 0 the beginning of one, -1 neither.
int provisionMatch(const std::string& text)
{
    // Empty text or a missing parser counts as no code.
    CAutoPCodePaser* parser = GetParserInstance();
    return parser != nullptr && !text.empty() ? parser->MatchAutoProvisionPrefix(text) : -1;
}

}  // namespace

CPredialRoutine::CPredialRoutine() : m_iFirstKey(-1), m_iFirstKeyTimer(-1)
{
    m_eRoutineState = ROUTINE_PREDIAL;
}

CPredialRoutine::~CPredialRoutine()
{
    CancelTimer(m_iFirstKeyTimer);
}

bool CPredialRoutine::IsTestModePrefix(const std::string& text)
{
    // "#", "#*" and "#*3" pass. "#*34" fails on its length and "#3" on the comparison.
    const std::string code = kTestModeCode;
    return !text.empty() && text.size() <= code.size() && code.compare(0, text.size(), text) == 0;
}

bool CPredialRoutine::IsServiceCode(const std::string& text)
{
    return provisionMatch(text) != -1 || IsTestModePrefix(text);
}

void CPredialRoutine::AfterRoutineCreate(void* param)
{
    // The parameter points to an int key code, not to a string as in the transfer and retrieve
    // screens.
    if (param != nullptr) {
        m_iFirstKey = *static_cast<const int*>(param);
        m_strDialedNumber = GetDigitKeyString(m_iFirstKey);
    }
    voice_SwitchEHSStatus();
    // The order matters: CheckBLA is not called when the first key already begins a service code.
    // If it is called and fails, no timer is started and the first key's tone is not played.
    if (!IsServiceCode(m_strDialedNumber) && !CheckBLA()) {
        return;
    }
    SetAutoDialAndQuitTimer();
    m_iFirstKeyTimer = 1;
    SetTimer(m_iFirstKeyTimer);
    CTalklogicManager::GetInstance().StopAutoRedial();
}

bool CPredialRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    if (timerId == TimerId(m_iFirstKeyTimer)) {
        refresh = false;
        CancelTimer(m_iFirstKeyTimer);
        // The tone is played at most once, since the marker set below silences a later run.
        if (m_iFirstKey >= 0 && m_iFirstKey != kKeyToneDone) {
            voice_PlayDTMF(m_iFirstKey, false);
        }
        m_iFirstKey = kKeyToneDone;
        return true;
    }
    return CDialRoutine::OnTimer(timerId, refresh);
}

void* CPredialRoutine::GetDataToUI()
{
    m_dataDial.nDialType = DIAL_UI_PREDIAL;
    // The UI sees the first key until its timer has fired, and 255 from then on.
    m_dataDial.nPendingKey = m_iFirstKey;
    FillDataDial();
    return &m_dataDial;
}

int CPredialRoutine::GetHostSessionState()
{
    return 1;
}

void CPredialRoutine::SetAutoDialAndQuitTimer()
{
    // When DialNow returns true, only the quit timer is cancelled and no new pause timer is armed.
    if (DialNow()) {
        CancelAutoQuit();
        return;
    }
    // With the setting on, "201" is dialled after a pause; "#*" or empty text gets the quit timer
    // instead.
    if (configParser_GetConfigInt("PredialAutodial") != 0 && !m_strDialedNumber.empty() &&
        !IsServiceCode(m_strDialedNumber)) {
        SetAutoDial(false);
        CancelAutoQuit();
    } else {
        SetAutoQuit();
        CancelAutoDial();
    }
}

bool CPredialRoutine::PreOnPhoneKeyPress(int key)
{
    (void)key;
    SetAutoDialAndQuitTimer();
    return false;
}

bool CPredialRoutine::OnKeyPress(int key)
{
    PreOnPhoneKeyPress(key);
    if (!IsSendDigitKey(key)) {
        return false;
    }
    // Read again from the input field, so the check uses what is on the screen. With "#" typed and
    // "*" as the send key, the joined "#*" begins the test code and nothing is dialled.
    m_strDialedNumber = talkUI_GetInputContent();
    // A send key that continues a service code is typed as a digit.
    if (m_strDialedNumber.empty() || IsServiceCode(m_strDialedNumber + GetDigitKeyString(key))) {
        return false;
    }
    CallOut(m_strDialedNumber, "", false);
    return true;
}

bool CPredialRoutine::OnTextChange(const char* text)
{
    // A repeated notice with the same text stops here, so it neither restarts the timers nor runs
    // a code twice.
    if (text == nullptr || m_strDialedNumber == text) {
        return false;
    }
    m_strDialedNumber = text;
    CSingleSession* session = m_pCallSession;
    const int match = provisionMatch(m_strDialedNumber);
    // The session is closed before the notice is sent. Only the local session pointer is used,
    // since members may be gone after the exit.
    if (match == 1) {
        PlayDialTone();
        if (session != nullptr) {
            session->ExitSession(false, true);
        }
        QelMsgHandler_NotifyApp(false, kAutoProvisionNotice, 0, 0);
        return true;
    }
    // The beginning of a code returns before the account check and leaves the timers as they are.
    if (match == 0) {
        PlayDialTone();
        return false;
    }
    if (m_strDialedNumber == kTestModeCode) {
        platform::sleepFor(100);
        if (session != nullptr) {
            session->ExitSession(false, true);
        }
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[CPredialRoutine] Enter TestMode!!\n");
        TestMode_TestBegin();
        return true;
    }
    PlayDialTone();
    // A beginning of the test code skips the account check and DialNow, so the code can be typed
    // without a usable account.
    if (!IsTestModePrefix(m_strDialedNumber)) {
        if (!CTalklogicManager::GetInstance().IsAccountEnableToCallout(GetBindAccount())) {
            // Static, so the text stays valid after this routine is replaced, and not const
            // because EnterRoutine takes a plain void pointer.
            static char kInvalidAccount[] = "Invalid account";
            if (session != nullptr) {
                session->EnterRoutine(ROUTINE_FINISHED, m_pCallInfo, kInvalidAccount, true);
            }
            return true;
        }
        if (DialNow()) {
            return false;
        }
    }
    SetAutoDialAndQuitTimer();
    return false;
}
