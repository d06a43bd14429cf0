// Toolkit classes of the screens framework: the application object and style.
#pragma once

#include <QApplication>
#include <QProxyStyle>

// The phone's application object.
class QDSKApplication : public QApplication {
public:
    QDSKApplication(int& argc, char** argv);
    ~QDSKApplication() override;

    // Runs the event loop; the main message queue "app_phoneCore" is
    // dispatched from it.
    static int exec();
    // Tests: exec() returns as soon as the loop has started.
    static void SetQuitOnExec(bool quit);
};

// The phone's widget style.
class qP7XStyle : public QProxyStyle {
public:
    qP7XStyle();
};
