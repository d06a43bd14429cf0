// The watchdog feeder.
#include "CommonUnits/Status/WatchDog.h"

#include "config/configParser.h"
#include "platform/watchdog.h"
#include "qel/trace.h"

namespace {
// Runs a thread that feeds the hardware watchdog from a periodic timer and adjusts itself when its
// configuration section changes. Update turns the settings into one interval, which sets the timer
// period, goes to the feed call and scales the idle answer. An interval of 0 closes the watchdog
// instead of arming the timer. A close message stops the feeding until the next Update.
const int kLog = 22;
const char* const kSystemIni = "/config/system/system.ini";
const char* const kSection = "WatchDog";
const int kMaxInterval = 15;
const int kPeriodUnitMs = 100;
const int kIdleAnswerOff = 1000;
const int kIdleAnswerPerInterval = 250;
}  // namespace

CWatchDog* CWatchDog::s_pWatchDog = nullptr;

void CWatchDog::CreateWatchDogThread()
{
    if (s_pWatchDog != nullptr) {
        return;
    }
    s_pWatchDog = new CWatchDog;
    uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(s_pWatchDog);
}

void CWatchDog::DestoryWatchDogThread()
{
    if (s_pWatchDog == nullptr) {
        return;
    }
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(s_pWatchDog);
    delete s_pWatchDog;
    s_pWatchDog = nullptr;
}

CWatchDog::CWatchDog() : chThreadLocal("app_WatchDog", nullptr), m_bEnabled(false), m_iInterval(3)
{
}

CWatchDog::~CWatchDog()
{
    // The thread must not run into a half-destroyed object.
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this);
    // Ends the subscription made in AfterThreadLaunched, whose callback points at this object.
    chRegistryMonitor::StopMonitor(this);
    if (m_timerFeed.IsTimerRuning()) {
        m_timerFeed.KillTimer();
    }
}

bool CWatchDog::TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case WATCHDOG_MSG_CLOSE:
        return CloseWatchDog(msg);
    case TM_IDLE_QUERY:
        return OnIdle(msg);
    default:
        return chThreadLocal::TryThreadMessage(msg);
    }
}

void CWatchDog::AfterThreadLaunched()
{
    // Subscribed before the first read, so a change made between the two still leads to another
    // Update.
    MonitorSection(kSystemIni, kSection, this, &CWatchDog::OnConfigChange);
    Update();
}

void CWatchDog::Update()
{
    m_bEnabled = configParser_GetConfigInt("EnableWatchDog") != 0;
    int t = configParser_GetConfigInt("WatchDogTime");
    // While enabled, a setting of 40 is cut to 15 and gives a 1500 ms timer; a negative one
    // becomes 0 and closes the watchdog.
    if (t < 0) {
        t = 0;
    } else if (t > kMaxInterval) {
        t = kMaxInterval;
    }
    m_iInterval = m_bEnabled ? t : 0;
    app_log(kLog, APP_LOG_INFO, "Update WatchDog Interval(%d).\n", m_iInterval);
    if (m_iInterval < 1) {
        QEL_MsgQueueHelper::msgObject msg;
        CloseWatchDog(msg);
        return;
    }
    // The timer's argument is the address of the member that holds the period.
    m_timerFeed.SetTimer(m_iInterval * kPeriodUnitMs, reinterpret_cast<QEL_WPARAM>(&m_iInterval), this,
                         &CWatchDog::OnTimerOut);
}

bool CWatchDog::OnConfigChange(QEL_MsgQueueHelper::msgObject&)
{
    Update();
    return true;
}

bool CWatchDog::OnTimerOut(QEL_MsgQueueHelper::msgObject&)
{
    // A tick that still arrives after a close finds the flag cleared and feeds nothing.
    if (m_bEnabled) {
        feed_watch_dog(m_iInterval);
    }
    return true;
}

bool CWatchDog::CloseWatchDog(QEL_MsgQueueHelper::msgObject&)
{
    m_bEnabled = false;
    close_watch_dog();
    m_timerFeed.KillTimer();
    return true;
}

bool CWatchDog::OnIdle(QEL_MsgQueueHelper::msgObject& msg)
{
    // Interval 3 answers 750 and 15 answers 3750.
    msg.lResult = m_iInterval > 0 ? kIdleAnswerPerInterval * m_iInterval : kIdleAnswerOff;
    return true;
}
