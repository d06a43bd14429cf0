// Toolkit timers on the platform's main-thread timers.
#include "ui/uitimer.h"

namespace platform {
namespace ui {

CUiTimer::CUiTimer(QObject* parent) : QObject(parent) {}

CUiTimer::~CUiTimer()
{
    m_timer.KillTimer();
}

void CUiTimer::start(int ms)
{
    setInterval(ms);
    start();
}

void CUiTimer::start()
{
    // A repeating timer of 0 ms would never let the clock move on.
    const int period = m_singleShot || m_interval > 0 ? m_interval : 1;
    m_active = m_timer.SetTimer(period, 0, this, &CUiTimer::OnExpiry);
}

void CUiTimer::stop()
{
    m_timer.KillTimer();
    m_active = false;
}

bool CUiTimer::OnExpiry(QEL_MsgQueueHelper::msgObject&)
{
    if (!m_active) {
        return true;
    }
    if (m_singleShot) {
        stop();
    }
    emit timeout();
    return true;
}

}  // namespace ui
}  // namespace platform
