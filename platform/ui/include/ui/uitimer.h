// A toolkit timer of the screens that runs on the platform's main-thread
// timers, so that the virtual clock of the tests moves it like every other
// timer of the phone. Screens use it wherever they wait for a period; 0 or
// 1 ms deferrals stay QTimer::singleShot.
#pragma once

#include <QObject>

#include "qel/thread.h"

namespace platform {
namespace ui {

class CUiTimer : public QObject, public chMsgProcesser {
    Q_OBJECT

public:
    explicit CUiTimer(QObject* parent = nullptr);
    ~CUiTimer() override;

    // Starts (or restarts) the timer with a period of ms milliseconds (a
    // negative period counts as 0).
    void start(int ms);
    // Starts with the period set last.
    void start();
    void stop();
    bool isActive() const { return m_active; }
    // A single-shot timer stops after its first expiry (repeating at start).
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(int ms) { m_interval = ms < 0 ? 0 : ms; }
    int interval() const { return m_interval; }

signals:
    void timeout();

private:
    bool OnExpiry(QEL_MsgQueueHelper::msgObject& msg);

    chThreadTimer m_timer;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
};

}  // namespace ui
}  // namespace platform
