/*
 * Keeps an agent key's lamp and auto-available timer in step with the call-centre state. Set-up
 * and requests for screen data both fetch the current state and hand it to ProcessACDStatus, which
 * sets the lamp and then starts or stops the timer. When that timer fires, OnTimer asks for the
 * available state. A key press changes no lamp itself; it only starts a login or opens a page,
 * depending on the state.
 */
#include "DssKey/Keys/DssKeyACD.h"

#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/screens.h"

namespace {
const int kLog = 27;
}  // namespace

CDssKeyACD::CDssKeyACD() : m_iAccountId(-1), m_eACDStatus(AS_IDLE)
{
    m_eDKType = DT_ACD;
}

CDssKeyACD::~CDssKeyACD()
{
    // The timer id is the address of a member, so a timer outliving the key could be taken for
    // that of a later object at the same address.
    timerKillThreadTimer(TimerId());
}

void CDssKeyACD::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    m_iAccountId = data.iLineIndex;
    ProcessACDStatus(ACD_GetAcdStatus(), "");
}

void CDssKeyACD::ProcessACDStatus(ACD_STATUS status, const std::string&)
{
    m_iAccountId = ACD_GetAccountId();
    m_eACDStatus = status;
    const int key = GetDsskeyID();
    const int exp = GetEXPModuleIndex();
    switch (status) {
    case AS_IDLE:
        dsskeyUI_TurnOffLight(key, exp);
        break;
    case AS_AVAILABLE:
        dsskeyUI_TurnOffLight(key, exp);
        dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_STEADY, 2, exp);
        break;
    case AS_UNAVAILABLE:
        dsskeyUI_TurnOffLight(key, exp);
        dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND2, 2, exp);
        break;
    case AS_WRAPUP:
        app_log(kLog, APP_LOG_INFO, "Light Wrap_up:\n");
        dsskeyUI_TurnOffLight(key, exp);
        dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_STEADY, 2, exp);
        break;
    default:
        // An unlisted state leaves the lamp as it was, but it has been stored and still stops the
        // timer below.
        break;
    }
    if (configParser_GetConfigInt("EnableACDAutoAvailable") != 0) {
        if (status == AS_UNAVAILABLE) {
            const long long seconds = configParser_GetConfigInt("ACDAutoAvailableTime");
            // Seconds become milliseconds plus one, so the period is never zero: 30 gives 30001,
            // and 0 or a negative setting gives 1. The 64-bit arithmetic keeps large settings from
            // overflowing before the cap on the next line.
            const long long period = (seconds < 0 ? 0 : seconds) * 1000 + 1;
            timerSetThreadTimer(TimerId(), static_cast<unsigned int>(period > 0x7fffffff ? 0x7fffffff : period));
        } else {
            timerKillThreadTimer(TimerId());
        }
    }
}

bool CDssKeyACD::OnTimer(QEL_WPARAM timerId)
{
    if (timerId != TimerId()) {
        return false;
    }
    // Stopping the timer first makes it fire once per start. The setting is read again because it
    // may have been switched off while the timer ran.
    timerKillThreadTimer(TimerId());
    if (configParser_GetConfigInt("EnableACDAutoAvailable") != 0) {
        return ACD_ReqChangeACDStatus(AA_AVAIL) != 0;
    }
    return false;
}

bool CDssKeyACD::OnKeyPress()
{
    if (!CallCenter_IsACDOn()) {
        return false;
    }
    const ACD_STATUS status = ACD_GetAcdStatus();
    if (status == AS_IDLE) {
        const int type = Get_ACDType();
        if (type == 2) {
            ACD_ReqLogin();
        } else if (type == 1) {
            BaseUI_CreateSubPage("hoteling_login", 0);
        }
    } else if (status >= AS_AVAILABLE && status <= AS_WRAPUP) {
        // The range test above relies on the order of the state values from available to wrap-up.
        BaseUI_CreateSubPage("acd_status_select", 0);
    }
    return true;
}

void CDssKeyACD::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "ACD");
    data->iLineIndex = m_iAccountId;
    ProcessACDStatus(ACD_GetAcdStatus(), "");
}
