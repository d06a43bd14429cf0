// The keys that watch another extension: status byte, lamp, shown status and
// the press on a ringing call.
#include "DssKey/Keys/DssKeyBLFBase.h"

#include "DssKey/DssKeyBLFStatus.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/framework.h"

namespace {
const int kLog = 27;
}  // namespace

// Starting as unknown makes the first known status count as a change, so it reaches the lamp.
CDssKeyBLFBase::CDssKeyBLFBase() : m_cRemoteStatus(static_cast<char>(CN_BLF_STATUS_UNKOWN)) {}

void CDssKeyBLFBase::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKeyBindSession::InitDssKeyImpl(data);
    m_strExtension = data.strExtension;
}

// Talking and calling out share one shown status. The unknown status and every code without a case
// give 3.
int CDssKeyBLFBase::MapStatusToUI(int code)
{
    switch (code) {
    case CN_BLF_STATUS_IDLE:
        return 0;
    case CN_BLF_STATUS_RINGING:
        return 1;
    case CN_BLF_STATUS_TALKING:
    case CN_BLF_STATUS_CALLOUT:
        return 2;
    case CN_BLF_STATUS_19:
        return 4;
    case CN_BLF_STATUS_PARKED:
        return 5;
    default:
        return 3;
    }
}

// True means a ringing call took the key. False leaves the press to the derived class, which may
// then call out.
bool CDssKeyBLFBase::OnKeyPress()
{
    // The cast gives null both when nothing is focused and when the focused session is of another
    // kind, so one test covers both.
    CSingleSession* session = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
    if (session == nullptr) {
        return false;
    }
    CRingingRoutine* ringing = dynamic_cast<CRingingRoutine*>(session->GetRoutine());
    if (ringing == nullptr || !ringing->ProcessBLF(this)) {
        return false;
    }
    // The screen is changed only after the ringing routine has accepted the key; a declined press
    // leaves it alone.
    UIManager_ReturnToIdle(false);
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    return true;
}

void CDssKeyBLFBase::UpdateRemoteStatus(char status)
{
    // The casts to unsigned keep codes above 127 from being logged as negative numbers where char
    // is signed.
    app_log(kLog, APP_LOG_INFO, "old STATUS = %d, new status = %d\n", static_cast<unsigned char>(m_cRemoteStatus),
            static_cast<unsigned char>(status));
    const int mode = configParser_GetConfigInt("BLFLedMode");
    // A repeated status normally ends here. List keys and LED mode 4 go on, so that a repeat still
    // refreshes the shown status.
    if (status == m_cRemoteStatus && m_eDKType != DT_BLFLIST && mode != 4) {
        return;
    }
    // A key without a value monitors nothing and keeps its old byte.
    if (m_strValue.empty()) {
        return;
    }
    // A repeat passes a light flag of 0, except for the unknown status in mode 4. A list key told
    // "ringing" twice in mode 0 therefore gets ForceUpdate(1, 1) and then ForceUpdate(0, 1).
    const bool light = status != m_cRemoteStatus || (mode == 4 && status == CN_BLF_STATUS_UNKOWN);
    // ForceUpdate takes no status but fetches it again, so the new byte must be stored before the
    // call.
    m_cRemoteStatus = status;
    ForceUpdate(light ? 1 : 0, 1);
}

void CDssKeyBLFBase::ForceUpdate(int lightFlag, int updateScreen)
{
    const int code = GetRemoteStatusNoMode();
    const int mode = configParser_GetConfigInt("BLFLedMode");
    app_log(kLog, APP_LOG_DEBUG, "iBLF_LedMode is %d. Status is %d\n", mode, code);
    // This filter must stand before the lamp is put out; rejecting a code only in the second
    // switch would leave the key dark.
    switch (code) {
    case CN_BLF_STATUS_IDLE:
    case CN_BLF_STATUS_RINGING:
    case CN_BLF_STATUS_TALKING:
    case CN_BLF_STATUS_UNKOWN:
    case CN_BLF_STATUS_19:
    case CN_BLF_STATUS_CALLOUT:
    case CN_BLF_STATUS_PARKED:
        break;
    default:
        // A code the keys do not know changes neither lamp nor screen.
        return;
    }
    const int key = GetDsskeyID();
    const int exp = GetEXPModuleIndex();
    const bool light = lightFlag != 0;
    if (light) {
        // The old pattern is cleared first, so a state that lights nothing simply leaves the lamp
        // dark, such as idle outside mode 0 or unknown outside mode 4.
        dsskeyUI_TurnOffLight(key, exp);
    }
    switch (code) {
    case CN_BLF_STATUS_IDLE:
        if (light) {
            app_log(kLog, APP_LOG_INFO, "light-CN_BLF_STATUS_IDLE\n");
            // Idle is green only in LED mode 0, and not when the mode value is exactly 0x20 or
            // 0x40. These are equality tests, not bit tests: 0x60 would still light the lamp.
            const int modeBits = GetModeOfRemoteStatus();
            if (mode == 0 && modeBits != 0x20 && modeBits != 0x40) {
                dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_STEADY, 0, exp);
            }
            dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        }
        break;
    case CN_BLF_STATUS_RINGING:
        if (light) {
            // Mode 3 changes only the colour of the key's own lamp; the page button flashes red in
            // every mode.
            if (mode == 3) {
                dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND4, 0, exp);
            } else {
                dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_KIND4, 0, exp);
            }
            dsskeyUI_TurnOnPageBtnLight(m_keyInfo, DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_FAST, 2);
        }
        break;
    case CN_BLF_STATUS_TALKING:
    case CN_BLF_STATUS_CALLOUT:
        if (light) {
            dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_STEADY, 0, exp);
            dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        }
        break;
    case CN_BLF_STATUS_UNKOWN:
        if (light) {
            app_log(kLog, APP_LOG_INFO, "light-CN_BLF_STATUS_UNKOWN\n");
            if (mode == 4) {
                dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND2, 0, exp);
            }
            dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        }
        break;
    case CN_BLF_STATUS_19:
        if (light) {
            // Mode 3 shows this status as steady red, the same as a talking extension; the other
            // modes blink slowly.
            dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_RED, mode == 3 ? DSS_KEY_REFRESH_STEADY : DSS_KEY_REFRESH_SLOW, 0,
                                 exp);
        }
        dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        break;
    case CN_BLF_STATUS_PARKED:
        dsskeyUI_TurnOnLight(key, DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_SLOW, 0, exp);
        break;
    default:
        break;
    }
    if (updateScreen != 0) {
        // The screen gets the mapped number, not the raw code, so a parked call is passed on as 5.
        const int shown = MapStatusToUI(code);
        app_log(kLog, APP_LOG_INFO, "[DSSKEY]CDsskeyBLFBase: Key[%d] RemoteStatus: %d\n", key, shown);
        UpdateStatus(shown);
    }
}
