// Application object and style of the screens framework stand-in. The main
// message queue is dispatched from the Qt event loop: a socket notifier on the
// queue's wake-up descriptor, and a timer for the next thread timer.
#include <QSocketNotifier>
#include <QWidget>
#include <QTimer>

#include <atomic>

#include "platform/journal.h"
#include "platform/loop.h"
#include "screens_internal.h"
#include "ui/application.h"

namespace {

std::atomic<bool> g_quitOnExec{false};

class MainQueuePump : public QObject {
public:
    MainQueuePump()
        : m_notifier(platform::mainQueueNotifyFd(), QSocketNotifier::Read)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { pump(); });
        QObject::connect(&m_timer, &QTimer::timeout, [this] { pump(); });
        QTimer::singleShot(0, [this] { pump(); });
    }

    void pump()
    {
        int next = platform::pumpMainQueue();
        if (next >= 0) {
            m_timer.start(next);
        } else {
            m_timer.stop();
        }
    }

private:
    QSocketNotifier m_notifier;
    QTimer m_timer;
};

MainQueuePump* g_pump = nullptr;

}  // namespace

QDSKApplication::QDSKApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    platform::journal::record("QDSKApplication()");
    g_pump = new MainQueuePump;
}

QDSKApplication::~QDSKApplication()
{
    // The widgets go before the application object.
    platform::ui::detail::destroyScreens();
    delete g_pump;
    g_pump = nullptr;
}

int QDSKApplication::exec()
{
    platform::journal::record("QApplication::exec()");
    if (g_quitOnExec.load()) {
        QTimer::singleShot(0, [] { QApplication::quit(); });
    } else {
        // The main window is drawn once the loop runs (offscreen without a
        // display), so that start-up does not wait for its first paint.
        QTimer::singleShot(0, [] {
            if (QWidget* wnd = platform::ui::detail::existingMainWidget()) {
                wnd->show();
            }
        });
    }
    return QApplication::exec();
}

void QDSKApplication::SetQuitOnExec(bool quit)
{
    g_quitOnExec = quit;
}

qP7XStyle::qP7XStyle() : QProxyStyle("Fusion")
{
    platform::journal::record("qP7XStyle()");
}
