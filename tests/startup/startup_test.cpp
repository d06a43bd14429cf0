// phonegui's start-up, first-boot choice, log options and teardown, run in
// this process (the event loop returns as soon as it has started).
#include <gmock/gmock.h>

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QMetaType>

#include <sys/stat.h>
#include <unistd.h>

#include "Autoboard/autoboard_api.h"
#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "PhoneGuiMain.h"
#include "StartupFlag.h"
#include "config/configParser.h"
#include "hotDesking/hotdesking_testing.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "startup_expected.h"
#include "test_root.h"
#include "ui/application.h"
#include "ui/framework.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

class StartupTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_bAfterInit = true;
        platform::ui::setKeyPressRestoresAfterInit(true);
    }
    void TearDown() override
    {
        // A start-up launched the Bluetooth manager's thread, which the
        // teardown leaves running: it stops with the test, or its start-up
        // timer fires on a later test's clock (the adapter switched on in the
        // middle of that test's journal).
        if (CBlueToothManager::GetInstance().IsRunning()) {
            CBlueToothManager::GetInstance().Stop();
        }
        platform::ui::setKeyPressRestoresAfterInit(true);
        platform::setLogLevel(-1, 6);
        platform::setLogFile("");
    }
    void SetMac(const std::string& mac) const
    {
        root.write(platform::deviceFilePath(), "[net]\nmac = " + mac + "\n");
    }
};

// The application object keeps its arguments for the life of the process.
char g_arg0[] = "phonegui";
char* g_argv[] = {g_arg0, nullptr};

TEST_F(StartupTest, WholeStartUpRunsInItsOrderAndTheTeardownFollowsTheLoop)
{
    SetMac("00:15:65:A1:B2:C3");
    QDSKApplication::SetQuitOnExec(true);
    // The application object is made on the first pass of the process only.
    const bool firstPass = QApplication::instance() == nullptr;
    platform::LogCapture log;
    EXPECT_EQ(PhoneGuiMain(1, g_argv), 0);

    // The lines that say where the phone runs and how far it got, at level 3.
    std::vector<std::string> announced;
    for (const auto& line : log.lines()) {
        if (line.level == 3 && line.text.compare(0, 10, "phonegui: ") == 0) {
            announced.push_back(line.text);
        }
    }
    EXPECT_THAT(announced, ElementsAre("phonegui: device root " + root.path() + " (PHONE_ROOT)",
                                       "phonegui: event loop running (SIGTERM or Ctrl-C stops it)",
                                       "phonegui: teardown finished"));

    std::vector<std::string> expected = startuptest::ExpectedStartUp();
    if (!firstPass) {
        expected.erase(std::find(expected.begin(), expected.end(), "QDSKApplication()"));
    }
    for (const std::string& step : startuptest::ExpectedTeardown()) {
        expected.push_back(step);
    }
    EXPECT_THAT(startuptest::StartUpCalls(platform::journal::entries()), ElementsAreArray(expected));

    // Every step of main, the libraries' among them, at its place.
    std::vector<std::string> steps = startuptest::ExpectedSteps();
    for (const std::string& step : startuptest::ExpectedTeardownSteps()) {
        steps.push_back(step);
    }
    EXPECT_THAT(startuptest::Steps(platform::journal::entries()), ElementsAreArray(steps));

    // Toolkit set-up of the first steps.
    EXPECT_NE(dynamic_cast<qP7XStyle*>(QApplication::style()), nullptr);
    EXPECT_EQ(QApplication::font().pointSize(), 18);
    EXPECT_EQ(QApplication::font().weight(), 75);
    EXPECT_NE(QMetaType::type("std::string"), 0);
    // The screens handled the injected key press.
    EXPECT_TRUE(g_bAfterInit);
    // Default level: "ANY =%d" with "ServerLogLevel".
    EXPECT_EQ(platform::logLevel(99), configParser_GetConfigInt("ServerLogLevel"));
}

TEST_F(StartupTest, ACallLoggedJustBeforeTheEndIsWrittenByTheTeardown)
{
    SetMac("00:15:65:A1:B2:C3");
    QDSKApplication::SetQuitOnExec(true);
    // A call ended a moment before the loop stops: its save is still
    // waiting for the 5 s timer, which never fires after the loop.
    CallLogAddItemData call;
    call.m_nType = 2;
    call.m_nBornTick = 1000;
    call.m_strRemoteSipName = "5550123";
    call.m_strRemoteDisplayName = "Last Caller";
    ASSERT_EQ(CallLog_AddLog(call), 0);
    ASSERT_FALSE(root.exists("/config/data/call_data.xml"));
    EXPECT_EQ(PhoneGuiMain(1, g_argv), 0);
    EXPECT_NE(root.read("/config/data/call_data.xml").find("remote_sip_name=\"5550123\""), std::string::npos);
    EXPECT_THAT(startuptest::Steps(platform::journal::entries()), testing::Contains("step 56: CallLog_SavePending()"));
    NS_CALLLOG::CCallLogModel::ReleaseInstance();
}

struct BootCase {
    const char* name;
    const char* mac;  // null: no device file
    int redirectEnable;
    int forbidZeroSwitch;
    int logonWizard;  // 1 with every line disabled: the hot-desking wizard opens
    std::vector<std::string> journal;
    bool afterInit;
};

TEST_F(StartupTest, FirstBootChoice)
{
    const std::vector<std::string> normalBoot = {"hotDesking_Init()", "inputHook_SendKey(0x30, true)"};
    const BootCase cases[] = {
        // The factory address starts the test mode; the configuration is not consulted.
        {"factory MAC", "0A-1B-2C-00-00-00", 1, 0, 1, {"TestMode_TestBegin()"}, true},
        {"factory MAC without separators", "0a1b2c000000", 0, 1, 0, {"TestMode_TestBegin()"}, true},
        {"redirect whatever the switch", "00:15:65:A1:B2:C3", 1, 1, 1, {"zero_Enter(true)"}, true},
        {"redirect 1, switch 0", "00:15:65:A1:B2:C3", 1, 0, 0, {"zero_Enter(true)"}, true},
        {"switch 0", "00:15:65:A1:B2:C3", 0, 0, 1, {"zero_Enter(true)"}, true},
        {"redirect 2 is not 1", "00:15:65:A1:B2:C3", 2, 0, 0, {"zero_Enter(true)"}, true},
        {"hot-desking logon", "00:15:65:A1:B2:C3", 0, 1, 1, {"hotDesking_Init()"}, true},
        {"normal boot", "00:15:65:A1:B2:C3", 0, 1, 0, normalBoot, false},
        {"switch 5 is not 0", "00:15:65:A1:B2:C3", 0, 5, 0, normalBoot, false},
        // A MAC that cannot be read is no factory address.
        {"no device file", nullptr, 0, 1, 0, normalBoot, false},
        {"damaged MAC", "0A1B2C00000G0", 0, 1, 0, normalBoot, false},
        {"factory MAC and more", "0A-1B-2C-00-00-00-00", 0, 0, 0, {"zero_Enter(true)"}, true},
    };
    // Keep the flag as main leaves it.
    platform::ui::setKeyPressRestoresAfterInit(false);
    // The wizard's network check waits without time passing, and finds no
    // WAN address: no redirect request leaves the phone.
    const auto previousSleep = platform::setSleepHandler([](unsigned int) {});
    for (const BootCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mac != nullptr) {
            SetMac(c.mac);
        } else {
            unlink(root.file(platform::deviceFilePath()).c_str());
        }
        configParser_SetConfigInt("RedirectEnable", c.redirectEnable);
        configParser_SetConfigInt("ForbidZeroSwitch", c.forbidZeroSwitch);
        configParser_SetConfigInt("LogonWizard", c.logonWizard);
        g_bAfterInit = true;
        platform::journal::clear();

        PhoneGui_FirstBootChoice();
        // Up to the wizard's entry: what the wizard shows next is its own.
        std::vector<std::string> journal = platform::journal::entries();
        const auto entered = std::find(journal.begin(), journal.end(), "zero_Enter(true)");
        if (entered != journal.end()) {
            journal.erase(entered + 1, journal.end());
        }
        EXPECT_THAT(journal, ElementsAreArray(c.journal));
        EXPECT_EQ(g_bAfterInit, c.afterInit);
        if (entered != journal.end()) {
            zero_Exit();
        }
        // The logon wizard opens the hot-desk page 150 ms later.
        const bool logon = c.journal == std::vector<std::string>{"hotDesking_Init()"};
        platform::journal::clear();
        platform::advanceClock(150);
        EXPECT_EQ(logon ? 1u : 0u,
                  platform::journal::entriesStartingWith("BaseUI_CreateSubPage(\"hotdesk_base\", 0)").size());
        hotdesking_testing::Reset();
    }
    platform::setSleepHandler(previousSleep);
}

TEST_F(StartupTest, ServerLogLevelIsTheDefaultOnlyWithoutALogOption)
{
    struct Case {
        std::vector<const char*> args;
        int serverLogLevel;
        int any, module11;
    };
    const Case cases[] = {
        {{}, 5, 5, 5},
        {{}, 0, 0, 0},
        {{"-platform", "offscreen"}, 7, 7, 7},
        {{"--log", "ANY=2"}, 5, 2, 2},
        {{"--log", "11=7"}, 5, 6, 7},       // the option's levels only
        {{"--log", "loud"}, 4, 4, 4},       // malformed: ignored, the default applies
        {{"--log-file", "/dev/null"}, 1, 1, 1},
        {{}, 9, 6, 6},                      // no level 9: reported, levels unchanged
        {{"--log", "4294967307=7"}, 5, 5, 5},  // no such module: refused, the default applies
        {{"--log", "256=7"}, 5, 5, 5},
        {{"--log", "-1=7"}, 5, 5, 5},
        {{"--log", "255=7,11=2"}, 5, 6, 2},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{g_arg0};
        std::string shown;
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
            shown += std::string(" ") + a;
        }
        SCOPED_TRACE(shown + " / ServerLogLevel " + std::to_string(c.serverLogLevel));
        platform::setLogLevel(-1, 6);
        configParser_SetConfigInt("ServerLogLevel", c.serverLogLevel);
        PhoneGui_ApplyLogOptions(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(platform::logLevel(99), c.any);
        EXPECT_EQ(platform::logLevel(11), c.module11);
        platform::setLogFile("");
    }
    EXPECT_EQ(platform::logLevel(255), 7) << "the last module number is one";
}

TEST_F(StartupTest, LogFileThatCannotBeOpenedIsReportedOnce)
{
    char option[] = "--log-file";
    char path[] = "/nonexistent-folder/phonegui.log";
    char* argv[] = {g_arg0, option, path, nullptr};
    platform::LogCapture log;
    PhoneGui_ApplyLogOptions(3, argv);
    int reports = 0;
    for (const auto& line : log.lines()) {
        reports += line.text.find("cannot open log file /nonexistent-folder/phonegui.log") != std::string::npos;
    }
    EXPECT_EQ(reports, 1) << log.all();
}

TEST_F(StartupTest, RootLineSaysWhenThereIsNoRootOnAHostThatIsNotThePhone)
{
    EXPECT_EQ(PhoneGui_RootLine(), "phonegui: device root " + root.path() + " (PHONE_ROOT)");
    struct stat st;
    if (stat("/phone", &st) == 0) {
        GTEST_SKIP() << "this host has /phone";
    }
    platform::setPhoneRoot("");
    const std::string line = PhoneGui_RootLine();
    platform::setPhoneRoot(root.path());
    EXPECT_NE(line.find("PHONE_ROOT is not set and this host is not the phone"), std::string::npos) << line;
}

}  // namespace
