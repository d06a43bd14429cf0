/*
 * Chooses the backlight level from a list of active events, each holding a copy of its table row.
 * AddEvent and EarseEvent change the list and, when the top event is affected, call DoEvent, which
 * sets the level and starts the event's timer. Event levels go through MySetBacklightLevel, which
 * OpenBackLightEvent can shut, to SetBacklightLevel, which drives the screen and the expansion
 * modules. A separate timer dims the screen in dimming mode. The reset event is added by the
 * constructor and cannot be removed, so the list keeps a top event.
 */
#include "Backlight/BackLightManager.h"

#include <algorithm>
#include <climits>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/dsskey_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

const int kLog = 52;
const char* const kWarnFile = "BackLight";

void warn(int line, const char* text)
{
    qelWarningMessage(0, kWarnFile, line, text);
}

bool isEventType(BACK_LIGHT_TYPE type)
{
    return type >= BACK_LIGHT_RESET && type <= BACK_LIGHT_FORWARDED_CALL;
}

}  // namespace

BackLightManager* BackLightManager::m_pOneSelf = nullptr;

BackLightManager* BackLightManager::GetInstance()
{
    if (m_pOneSelf == nullptr) {
        m_pOneSelf = new BackLightManager();
    }
    return m_pOneSelf;
}

void BackLightManager::ReleaseInstance()
{
    delete m_pOneSelf;
    m_pOneSelf = nullptr;
}

BackLightManager::BackLightManager()
{
    // The event table is a member and is loaded before this body runs, so ResetEvent can already
    // look up its row.
    m_listSaverEvent.push_back(ResetEvent());
    // The singleton pointer is set by GetInstance after construction; DoEvent
    // needs nothing of it.
    DoEvent(m_listSaverEvent.back());
}

BackLightManager::~BackLightManager()
{
    // Both timers were set with this object as their target, so they are stopped before it goes
    // away.
    m_timerEvent.KillTimer();
    m_timerLevel.KillTimer();
}

int BackLightManager::ActiveLevel()
{
    const int level = configParser_GetConfigInt("ActiveLevel");
    return level < 0 || level > 10 ? 8 : level;
}

int BackLightManager::InactiveLevel()
{
    return configParser_GetConfigInt("InactiveLevel") == 0 ? 0 : 3;
}

int BackLightManager::LevelOf(const BackLightEvent& event)
{
    return event.nInitLight == 1 ? ActiveLevel() : InactiveLevel();
}

int BackLightManager::BacklightTimeMs()
{
    // 30 seconds give 30000. The cap is 2147483 seconds, whose product 2147483000 still fits in an
    // int.
    const int seconds = configParser_GetConfigInt("BacklightTime");
    // A negative time is no limit, like 0; the product stays in range.
    return seconds > 0 ? std::min(seconds, INT_MAX / 1000) * 1000 : 0;
}

BackLightEvent BackLightManager::ResetEvent() const
{
    BackLightEvent event = m_objEventParse.GetEventDataByType(BACK_LIGHT_RESET);
    // Without a reset row the lookup returns type 0; setting the type keeps the event findable by
    // FindItemByType. Its other values are then the defaults: lit, priority 0, no time limit.
    event.eType = BACK_LIGHT_RESET;
    return event;
}

std::list<BackLightEvent>::iterator BackLightManager::FindItemByType(BACK_LIGHT_TYPE type)
{
    return std::find_if(m_listSaverEvent.begin(), m_listSaverEvent.end(),
                        [type](const BackLightEvent& e) { return e.eType == type; });
}

std::list<BackLightEvent>::const_iterator BackLightManager::TopItem() const
{
    auto top = m_listSaverEvent.end();
    for (auto it = m_listSaverEvent.begin(); it != m_listSaverEvent.end(); ++it) {
        // Among equal priorities the latest added is on top.
        if (top == m_listSaverEvent.end() || it->nPriority <= top->nPriority) {
            top = it;
        }
    }
    return top;
}

BackLightEvent BackLightManager::GetTopEvent() const
{
    const auto top = TopItem();
    if (top == m_listSaverEvent.end()) {
        warn(__LINE__, "m_listSaverEvent is Null!");
        return ResetEvent();
    }
    return *top;
}

int BackLightManager::GetTopEventPriority() const
{
    return GetTopEvent().nPriority;
}

bool BackLightManager::IsEventActive(BACK_LIGHT_TYPE type) const
{
    return std::any_of(m_listSaverEvent.begin(), m_listSaverEvent.end(),
                       [type](const BackLightEvent& e) { return e.eType == type; });
}

void BackLightManager::AddEvent(BACK_LIGHT_TYPE type)
{
    if (!isEventType(type)) {
        warn(__LINE__, "BackLightManager::AddEvent type error!");
        return;
    }
    if (FindItemByType(type) == m_listSaverEvent.end()) {
        BackLightEvent event = m_objEventParse.GetEventDataByType(type);
        if (event.eType != type) {
            // No row of that type: lit, priority 0, no time limit.
            event = BackLightEvent();
            event.eType = type;
        }
        // The test uses <= to agree with the tie rule of TopItem. With a top priority of 3, a new
        // event of 3 is applied at once, while one of 5 is only stored and shows when those above
        // it are gone. DoEvent does not read the list, so it can run before the event is added.
        if (event.nPriority <= GetTopEventPriority()) {
            DoEvent(event);
        }
        m_listSaverEvent.push_back(event);
        return;
    }
    // Raised again: when it is (one of) the most important, the top event
    // starts over (level and timer).
    const BackLightEvent top = GetTopEvent();
    // The top event is applied, not necessarily the one raised: if two events share priority 2,
    // raising the older one restarts the newer.
    if (FindItemByType(type)->nPriority <= top.nPriority) {
        DoEvent(top);
    }
}

void BackLightManager::EarseEvent(BACK_LIGHT_TYPE type)
{
    if (type == BACK_LIGHT_RESET) {
        warn(__LINE__, "BackLightManager::EarseEvent can not earse default type!");
        return;
    }
    if (!isEventType(type)) {
        warn(__LINE__, "BackLightManager::EarseEvent type error!");
        return;
    }
    app_log(kLog, APP_LOG_INFO, "BackLight Earse Event(%d)\n", static_cast<int>(type));
    const auto item = FindItemByType(type);
    if (item == m_listSaverEvent.end()) {
        return;
    }
    // This has to be read before the erase, which changes the top event. Removing an event that is
    // not on top leaves the level and the running timer as they are.
    const bool wasTop = GetTopEvent().eType == type;
    m_listSaverEvent.erase(item);
    if (wasTop) {
        DoEvent(GetTopEvent());
    }
}

// The reset event is already in the list, so this takes the raised-again path: other events stay
// active, and nothing happens while a more important one is on top.
void BackLightManager::Reset()
{
    AddEvent(BACK_LIGHT_RESET);
}

void BackLightManager::RefreshEvent()
{
    DoEvent(GetTopEvent());
}

void BackLightManager::DoEvent(const BackLightEvent& event)
{
    // A timer left from the event applied before would otherwise switch the level in the middle of
    // this one.
    m_timerEvent.KillTimer();
    const int dimMs = BacklightTimeMs();
    // SetBacklightLevel restarts the dimming timer itself, but it is not reached while events are
    // closed; this restarts a running countdown in that case too.
    if (m_bShowBacklightUI && m_timerLevel.IsTimerRuning() && dimMs != 0) {
        m_timerLevel.SetTimer(dimMs, 0, this, &BackLightManager::OnBkLevelTimerOut);
    }
    const int level = LevelOf(event);
    app_log(kLog, APP_LOG_INFO, "DoEvent ActiveLevel[%d]\n", level);
    MySetBacklightLevel(level);
    // Zero means no timer. With nTime 0 and "BacklightTime" 30 the period is 30000 ms; with nTime
    // 0 and "BacklightTime" 0, or with nTime -1, the level stays.
    int period = 0;
    if (event.nTime == 0) {
        period = dimMs;
    } else if (event.nTime != -1) {
        period = event.nTime;
    }
    if (period != 0) {
        m_timerEvent.SetTimer(period, 0, this, &BackLightManager::OnTimerOut);
    }
}

bool BackLightManager::OnTimerOut(QEL_MsgQueueHelper::msgObject&)
{
    // Stopping the timer makes it fire once per DoEvent. The event stays in the list; only the
    // level changes.
    m_timerEvent.KillTimer();
    const BackLightEvent top = GetTopEvent();
    // The opposite of the event's own level.
    const int level = top.nInitLight != 1 ? ActiveLevel() : InactiveLevel();
    app_log(kLog, APP_LOG_INFO, "OnTimerOut InactiveLevel[%d]\n", level);
    MySetBacklightLevel(level);
    return true;
}

bool BackLightManager::OnBkLevelTimerOut(QEL_MsgQueueHelper::msgObject&)
{
    m_timerLevel.KillTimer();
    // ShowBacklightUI changes only the flag, so the timer can still fire after dimming mode was
    // switched off.
    if (!m_bShowBacklightUI) {
        return true;
    }
    const int level = InactiveLevel();
    app_log(kLog, APP_LOG_INFO, "OnBkLevelTimerOut InactiveLevel[%d]\n", level);
    // This does not go through MySetBacklightLevel, so dimming also works while events are closed.
    SetBacklightLevel(level);
    return true;
}

void BackLightManager::OpenBackLightEvent(bool open)
{
    if (open == m_bOpenBackLight) {
        return;
    }
    m_bOpenBackLight = open;
    // Events raised while closed were stored without reaching the screen, so opening applies the
    // top one. Closing leaves the current level in place.
    if (open) {
        RefreshEvent();
    }
}

void BackLightManager::MySetBacklightLevel(int level)
{
    if (m_bOpenBackLight) {
        SetBacklightLevel(level);
    }
}

void BackLightManager::SetBacklightLevel(int level)
{
    const int dimMs = BacklightTimeMs();
    if (m_bShowBacklightUI && dimMs != 0) {
        m_timerLevel.SetTimer(dimMs, 0, this, &BackLightManager::OnBkLevelTimerOut);
    }
    // The percentage is clamped, so level 8 gives 80 and 12 gives 100. The modules have no such
    // clamp: outside 0 to 10 they are sent nothing.
    const int percent = std::max(0, std::min(100, level * 10));
    app_log(kLog, APP_LOG_INFO, "BackLight Set light(%d)\n", percent);
    dev_set_backlight_level(percent);
    const DSSKEY_MODULE_TYPE kind = dsskey_GetEXPType();
    int light = 0;
    if ((kind == DMT_EXP39_MODULE || kind == DMT_EXP40_MODULE) && GetExpLightValueByLevel(light, level)) {
        const int modules = dsskey_GetEXPNum();
        for (int module = 0; module < modules; ++module) {
            PostModuleRequest(EXT_BACKLIGHT, module, light);
        }
    }
}

void BackLightManager::PostModuleRequest(int kind, int module, int value)
{
    const int block[2] = {module, value};
    msgPostMsgToThreadEx(msgGetThreadByName("exp_draw_thead"), EXP_MSG_DRAW, kind, 0, sizeof block, block);
}

bool BackLightManager::GetExpLightValueByLevel(int& value, int level) const
{
    if (level < 0 || level > 10) {
        return false;
    }
    // Integer division makes steps: levels 1 and 2 give 20, 3 to 5 give 40, 6 to 8 give 60, 9 and
    // 10 give 80.
    value = level == 0 ? 0 : (level / 3) * 20 + 20;
    return true;
}
