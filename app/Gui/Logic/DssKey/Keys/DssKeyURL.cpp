/*
 * Checks the address in the key's value and shows the outcome for a while as label and lamp. A
 * press queues a network action with this key as its callback; the callback picks text and colour,
 * and SetURLState starts the state timer. The flash timer alternates the lamp until the state
 * timer ends the display and restores the normal label. A flag set when a result appears refuses
 * presses until then.
 */
#include "DssKey/Keys/DssKeyURL.h"

#include "DssKey/DssKeyModule.h"
#include "TaskAction/taskaction_api.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"

namespace {

const int kLog = 27;
const unsigned int kFlashPeriodMs = 300;
const char* const kLocalPath = "/tmp/DsskeyURL.txt";

}  // namespace

CDssKeyURL::CDssKeyURL()
    : m_iURLStateTimer(5000), m_bFlashTimerOn(false), m_bFlashPhase(false), m_bShowingState(false)
{
    m_eDKType = DT_URL;
    m_strValue.clear();
}

CDssKeyURL::~CDssKeyURL()
{
    // Both ids are addresses of members, so the timers must stop before the object's memory can be
    // reused by another one.
    timerKillThreadTimer(StateTimerId());
    timerKillThreadTimer(FlashTimerId());
}

bool CDssKeyURL::OnKeyPress()
{
    if (m_strValue.empty() || m_bShowingState) {
        return false;
    }
    std::string url = m_strValue;
    // A value such as intranet/status gets the http scheme in front; one that contains either
    // scheme is used as it stands.
    if (url.find("http://") == std::string::npos && url.find("https://") == std::string::npos) {
        url = "http://" + url;
    }
    NS_TA::CNetworkFileAction* action = TaskAction_CreateNetworkFileAction(kLocalPath, url.c_str());
    if (action == nullptr) {
        return false;
    }
    // The options and the callback are set before the action is queued, since it may start running
    // from then on.
    action->SetCheckUrl(true);
    action->SetSync(false);
    action->SetRead(true);
    action->SetCallback(this);
    if (!TaskAction_ExecAction(action)) {
        // Never queued: no result will come to release it.
        action->Release();
        return false;
    }
    return true;
}

void CDssKeyURL::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr) {
        return;
    }
    const int error = pTaskAction->GetTaskActionErrorType();
    app_log(kLog, APP_LOG_INFO, "eErrorType = %d\n", error);
    // Stays null for an error type not listed below; label and lamp are then left alone and only
    // the action is released.
    const char* text = nullptr;
    DSS_KEY_COLOR_TYPE color = DSS_KEY_COLOR_RED;
    switch (error) {
    case NS_TA::TA_NO_ERROR:
        text = "Net available";
        color = DSS_KEY_COLOR_GREEN;
        break;
    case NS_TA::TA_URL_CHECK_NOK:
        text = "Net unavailable";
        break;
    case NS_TA::TA_URL_CHECK_FAILED:
    case NS_TA::TA_URL_CHECK_BAD_ANSWER:
    case NS_TA::TA_URL_CHECK_TIMEOUT:
        text = "Net unknow";
        m_bFlashTimerOn = true;
        // The lamp starts red, so the first tick after 300 ms must turn it green; later ticks
        // alternate.
        m_bFlashPhase = true;
        timerSetThreadTimer(FlashTimerId(), kFlashPeriodMs);
        break;
    default:
        break;
    }
    if (text != nullptr) {
        SetURLState(text);
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
        dsskeyUI_TurnOnLight(GetDsskeyID(), color, DSS_KEY_REFRESH_KIND2, 2, GetEXPModuleIndex());
    }
    pTaskAction->Release();
}

void CDssKeyURL::Refresh(const char* label)
{
    DssKeyLogicData data;
    // Starts from the module's stored attributes, so fields that GetDataForUI does not fill keep
    // their stored values.
    if (m_pModule != nullptr) {
        m_pModule->GetDssKeyAttrib(GetDsskeyID(), data);
    }
    GetDataForUI(&data);
    // Applied after GetDataForUI so that the result text wins over the key's own label.
    if (label != nullptr) {
        data.strLabel = label;
    }
    data.keyInfo = m_keyInfo;
    dsskeyUI_RefreshDsskey(data);
}

void CDssKeyURL::SetURLState(const char* text)
{
    m_bShowingState = true;
    Refresh(text != nullptr ? text : "");
    timerSetThreadTimer(StateTimerId(), static_cast<unsigned int>(m_iURLStateTimer));
}

bool CDssKeyURL::OnTimer(QEL_WPARAM timerId)
{
    if (timerId == StateTimerId()) {
        m_bShowingState = false;
        Refresh(nullptr);
        // Stopping the timer in its own handler makes it fire once for a result.
        timerKillThreadTimer(StateTimerId());
        m_bFlashTimerOn = false;
        // Stopped whatever the result was, and before the lamp goes off, so that no later tick
        // lights it again.
        timerKillThreadTimer(FlashTimerId());
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
        return true;
    }
    if (timerId == FlashTimerId()) {
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
        if (m_bFlashPhase) {
            m_bFlashPhase = false;
            dsskeyUI_TurnOnLight(GetDsskeyID(), DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND2, 2, GetEXPModuleIndex());
        } else {
            m_bFlashPhase = true;
            dsskeyUI_TurnOnLight(GetDsskeyID(), DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_KIND2, 2, GetEXPModuleIndex());
        }
        return true;
    }
    return false;
}

void CDssKeyURL::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "URL");
    data->strValue = m_strValue;
}
