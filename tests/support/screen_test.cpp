// The application object of test programs that draw.
#include "screen_test.h"

#include <QApplication>
#include <QFont>

#include "platform/journal.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/msgbox.h"

namespace {

QDSKApplication* g_app = nullptr;

// Deletes the application object after the last test, while every static of
// the libraries is still there.
class ScreenEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete g_app;
        g_app = nullptr;
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ScreenEnvironment);

int g_argc = 1;
char g_arg0[] = "phone_test";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

namespace phonetest {

QDSKApplication* screenApplication()
{
    if (g_app == nullptr) {
        QApplication::setStyle(new qP7XStyle);
        g_app = new QDSKApplication(g_argc, g_argv);
        // The phone's default font (as phonegui sets it).
        QFont font(QString(), 18, 75);
        font.resolve(font.resolve() & ~static_cast<uint>(QFont::FamilyResolved));
        QApplication::setFont(font, nullptr);
    }
    return g_app;
}

ScreenTest::ScreenTest()
{
    // The journal of the test starts after the application object's lines.
    if (g_app == nullptr) {
        screenApplication();
        platform::journal::clear();
    }
}

ScreenTest::~ScreenTest()
{
    platform::ui::setMessageBoxResponder({});
    platform::ui::releaseScreens();
    platform::ui::setTranslations({});
    platform::ui::processScreenEvents();
}

std::string ScreenTest::screenshotPath(const std::string& name) const
{
    return root.path() + "/" + name + ".png";
}

}  // namespace phonetest
