// The flat interface of the backlight controller.
#include "Backlight/backlight_api.h"

#include "Backlight/BackLightManager.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/dsskey_api.h"
#include "Setting/Contrast/ContrastController.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

const int kLog = 52;
const unsigned int kMsgConfigChange = 0x10007;
const QEL_WPARAM kConfigContrast = 0x55;

// Guards GetInstance, which creates a manager whenever none exists: without this flag a call
// before backlight_Init or after backlight_UnInit would load the table and light the screen.
bool g_started = false;

// The manager between backlight_Init and backlight_UnInit, else null.
BackLightManager* manager()
{
    return g_started ? BackLightManager::GetInstance() : nullptr;
}

}  // namespace

void backlight_Init()
{
    platform::journal::record("backlight_Init()");
    if (g_started) {
        return;
    }
    g_started = true;
    BackLightManager::GetInstance();
    // Registered last, when the manager already exists. A repeated backlight_Init returns before
    // this point, so the handler is registered once.
    QelMsgHandler_RegisterMsgHandle(kMsgConfigChange, kMsgConfigChange, OnBacklightMessage);
}

void backlight_UnInit()
{
    platform::journal::record("backlight_UnInit()");
    // The handler goes first and the flag is cleared before the delete, so manager() returns null
    // from then on. Active events are lost; the next backlight_Init starts with the reset event
    // alone.
    QelMsgHandler_UnregisterMsgHandle(kMsgConfigChange, kMsgConfigChange, OnBacklightMessage);
    g_started = false;
    BackLightManager::ReleaseInstance();
}

void backlight_RegisterEvent(BACK_LIGHT_TYPE type, bool on)
{
    app_log(kLog, APP_LOG_INFO, "backlight_RegisterEvent(%d, %d)\n", static_cast<int>(type), on ? 1 : 0);
    BackLightManager* m = manager();
    if (m == nullptr) {
        return;
    }
    if (on) {
        m->AddEvent(type);
    } else {
        m->EarseEvent(type);
    }
}

void backlight_Reset()
{
    if (BackLightManager* m = manager()) {
        m->Reset();
    }
}

void backlight_OpenBacklightEvent(bool open)
{
    if (BackLightManager* m = manager()) {
        m->OpenBackLightEvent(open);
    }
}

void backlight_SetBacklightLevel(int level)
{
    BackLightManager* m = manager();
    // A direct level is accepted only while events are closed; otherwise the call is ignored
    // without a log line.
    if (m == nullptr || m->IsOpenBackLight()) {
        return;
    }
    // Refused here because SetBacklightLevel would clamp the screen but skip the modules.
    if (level < 0 || level > 10) {
        app_log(kLog, APP_LOG_WARNING, "backlight level %d refused (0 to 10)\n", level);
        return;
    }
    m->SetBacklightLevel(level);
}

void backlight_RefreshEvent()
{
    if (BackLightManager* m = manager()) {
        m->RefreshEvent();
    }
}

void backlight_ShowBacklightUI(bool on)
{
    if (BackLightManager* m = manager()) {
        // Only the flag is stored; a dimming countdown starts with the next level that is set.
        m->ShowBacklightUI(on);
    }
}

bool backlight_IsEventActive(BACK_LIGHT_TYPE type)
{
    BackLightManager* m = manager();
    return m != nullptr && m->IsEventActive(type);
}

int OnBacklightMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    BackLightManager* m = manager();
    if (m == nullptr || msg.message != kMsgConfigChange || msg.wParam != kConfigContrast) {
        return 0;
    }
    const int contrast = NS_SETTING::CContrastController::GetInstance()->GetCurrentContrastLevel();
    const int modules = dsskey_GetEXPNum();
    for (int module = 0; module < modules; ++module) {
        // The contrast level is sent times ten, so 5 goes out as 50, to each module in turn.
        BackLightManager::PostModuleRequest(EXT_CONTRAST, module, contrast * 10);
    }
    // Applies the top event again, which also restarts its timer and, while events are open, sends
    // the light value to modules of the two supported kinds.
    m->RefreshEvent();
    return 0;
}
