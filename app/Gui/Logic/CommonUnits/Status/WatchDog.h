// The watchdog feeder: a thread of its own ("app_WatchDog") that feeds the
// hardware watchdog at the period the configuration gives ("EnableWatchDog",
// "WatchDogTime" in units of 100 ms, 0 to 15) and follows changes of the
// section [WatchDog] of /config/system/system.ini.
#pragma once

#include "qel/registry.h"
#include "qel/thread.h"

// Closes the watchdog (any part of the firmware may ask for it).
enum { WATCHDOG_MSG_CLOSE = 0x2001a };

class CWatchDog : public chThreadLocal, public chRegistryMonitor {
public:
    // Creates and launches the feeder when there is none.
    static void CreateWatchDogThread();
    // Stops the feeder's thread and deletes it (the watchdog is not closed).
    static void DestoryWatchDogThread();

    CWatchDog();
    ~CWatchDog() override;

    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override;
    void AfterThreadLaunched() override;

    // Reads the configuration and (re)starts or closes the feeding.
    void Update();
    bool OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    bool OnTimerOut(QEL_MsgQueueHelper::msgObject& msg);
    bool CloseWatchDog(QEL_MsgQueueHelper::msgObject& msg);
    // Answers the idle query: 250 x interval, or 1000 while the interval is 0.
    bool OnIdle(QEL_MsgQueueHelper::msgObject& msg);

    static CWatchDog* s_pWatchDog;

private:
    chThreadTimer m_timerFeed;
    bool m_bEnabled;
    int m_iInterval;  // feed period in units of 100 ms
};
