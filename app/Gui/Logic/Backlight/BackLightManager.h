// The backlight manager: the active backlight events, the level of the most
// important one and its timer, the dimming timer, and the backlight and
// contrast of the expansion modules. Main thread only.
#pragma once

#include <list>

#include "Backlight/BackLightEventParse.h"
#include "qel/thread.h"

class BackLightManager : public chMsgProcesser {
public:
    // The manager, created on first use (it loads the event table and applies
    // the reset event).
    static BackLightManager* GetInstance();
    // Deletes the manager (its timers stop).
    static void ReleaseInstance();
    // The manager when it exists (null otherwise); creates nothing.
    static BackLightManager* Existing() { return m_pOneSelf; }

    // Activates an event of type 1 to 7 (once per type); it is applied at once
    // when it is at least as important as the top event.
    void AddEvent(BACK_LIGHT_TYPE type);
    // Removes an active event (never the reset event); removing the top
    // event applies the one below.
    void EarseEvent(BACK_LIGHT_TYPE type);
    void Reset();
    // The most important active event: the smallest priority, the latest
    // added among equal ones.
    BackLightEvent GetTopEvent() const;
    int GetTopEventPriority() const;
    // Applies the top event again.
    void RefreshEvent();
    // Applies an event: its level (while events are open) and its timer.
    void DoEvent(const BackLightEvent& event);
    void OpenBackLightEvent(bool open);
    bool IsOpenBackLight() const { return m_bOpenBackLight; }
    void ShowBacklightUI(bool on) { m_bShowBacklightUI = on; }
    bool IsShowBacklightUI() const { return m_bShowBacklightUI; }
    // Sets a level 0 to 10 on the screen and the expansion modules (and
    // restarts the dimming timer in dimming mode).
    void SetBacklightLevel(int level);
    // SetBacklightLevel while events drive the backlight; nothing otherwise.
    void MySetBacklightLevel(int level);
    bool IsEventActive(BACK_LIGHT_TYPE type) const;

    // The expansion-module light value of a level 0 to 10: 0 gives 0, n gives
    // (n / 3) x 20 + 20; false (value unchanged) outside 0 to 10.
    bool GetExpLightValueByLevel(int& value, int level) const;

    // Posts one {module, value} request (EXT_BACKLIGHT, EXT_CONTRAST) to the
    // expansion modules' draw thread.
    static void PostModuleRequest(int kind, int module, int value);

    bool OnTimerOut(QEL_MsgQueueHelper::msgObject& msg);
    bool OnBkLevelTimerOut(QEL_MsgQueueHelper::msgObject& msg);

    // The level of lit events ("ActiveLevel", 8 outside 0 to 10) and of dim
    // ones ("InactiveLevel": 0 dark, anything else level 3).
    static int ActiveLevel();
    static int InactiveLevel();
    static int LevelOf(const BackLightEvent& event);

    ~BackLightManager() override;

private:
    BackLightManager();
    std::list<BackLightEvent>::iterator FindItemByType(BACK_LIGHT_TYPE type);
    std::list<BackLightEvent>::const_iterator TopItem() const;
    // The reset event's table row (always of type 1).
    BackLightEvent ResetEvent() const;
    // "BacklightTime" in milliseconds; 0 for none.
    static int BacklightTimeMs();

    BackLightEventParse m_objEventParse;
    std::list<BackLightEvent> m_listSaverEvent;
    chThreadTimer m_timerEvent;
    bool m_bOpenBackLight = true;
    bool m_bShowBacklightUI = false;
    chThreadTimer m_timerLevel;
    static BackLightManager* m_pOneSelf;
};
