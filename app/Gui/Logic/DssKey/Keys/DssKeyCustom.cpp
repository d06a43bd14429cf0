/*
 * Types the key's value into the focused call from a timer. OnKeyPress records the call's status
 * and starts the timer; each OnTimer pass compares the current status with the recorded one, sends
 * at most one character through the input hook and sets the timer again. m_iDTMFIndex carries the
 * position between passes and goes back to -1 when sending ends.
 */
#include "DssKey/Keys/DssKeyCustom.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Session/BaseSession.h"
#include "Talk/talk_api.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"

namespace {

// Talk states of the call information.
const int kTalkStateTalking = 0;
const int kTalkStateHeld = 1;
const int kTalkStateHeldByFar = 2;

bool IsSentCharacter(char c)
{
    // Only upper-case A to D pass; a dash or a lower-case a, for example, is skipped.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || c == '*' || c == '#';
}

}  // namespace

CDssKeyCustom::CDssKeyCustom() : m_iCustomStatus(0), m_iDTMFTimer(180), m_iDTMFIndex(-1)
{
    m_eDKType = DT_CUSTOM;
}

CDssKeyCustom::~CDssKeyCustom()
{
    // The id is an address inside this object, so a timer left running would outlive what it
    // names.
    timerKillThreadTimer(TimerId());
}

int CDssKeyCustom::GetCustomStatus()
{
    CBaseSession* session = dsskey_function::FocusedSession();
    CCallInfo* info = session != nullptr ? session->GetCallInfoAsSub() : nullptr;
    if (info == nullptr) {
        return 0;
    }
    switch (info->m_eRoutineState) {
    case ROUTINE_CONNECT_CONF:
        return 5;
    case ROUTINE_NETCONF:
        return 6;
    case ROUTINE_TALKING:
        if (info->m_iTalkState == kTalkStateTalking) {
            return 2;
        }
        if (info->m_iTalkState == kTalkStateHeld) {
            return 7;
        }
        if (info->m_iTalkState == kTalkStateHeldByFar) {
            return 8;
        }
        break;
    default:
        break;
    }
    // Talking with a talk state not listed above also ends up here.
    return info->m_bColorRingback ? 1 : 0;
}

bool CDssKeyCustom::OnKeyPress()
{
    if (!talkLogic_SessionExist(false) || m_strValue.empty()) {
        return false;
    }
    m_iCustomStatus = GetCustomStatus();
    if (m_iCustomStatus == 0) {
        return false;
    }
    timerSetThreadTimer(TimerId(), static_cast<unsigned int>(m_iDTMFTimer));
    return true;
}

bool CDssKeyCustom::OnTimer(QEL_WPARAM timerId)
{
    if (timerId != TimerId()) {
        return false;
    }
    if (GetCustomStatus() != m_iCustomStatus || dsskey_function::FocusedSession() == nullptr) {
        m_iDTMFIndex = -1;
        timerKillThreadTimer(TimerId());
        return true;
    }
    // Skipped characters cost no pass. For 1-2# the passes send 1, 2 and # with the index at 0, 2
    // and 3, and the fourth finds nothing left and stops the timer.
    for (size_t i = static_cast<size_t>(m_iDTMFIndex + 1); i < m_strValue.size(); ++i) {
        const char c = m_strValue[i];
        if (!IsSentCharacter(c)) {
            continue;
        }
        inputHook_SendKey(c, true);
        m_iDTMFIndex = static_cast<int>(i);
        timerSetThreadTimer(TimerId(), static_cast<unsigned int>(m_iDTMFTimer));
        return true;
    }
    m_iDTMFIndex = -1;
    timerKillThreadTimer(TimerId());
    return true;
}

void CDssKeyCustom::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "DTMF");
    data->strValue = m_strValue;
}
