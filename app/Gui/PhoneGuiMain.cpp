// Start-up of phonegui: every library is started in one fixed order on the
// main thread; later steps rely on what earlier ones set up. Libraries that do
// not exist yet join at their place in the order.
#include "PhoneGuiMain.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QFont>
#include <QMetaType>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <string>

#include "Account/AccountManager.h"
#include "Autoboard/autoboard_api.h"
#include "Backlight/backlight_api.h"
#include "CallLog/calllog_api.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_status.h"
#include "DefaultIcons.h"
#include "Directory/directory_api.h"
#include "DssKey/dsskey_api.h"
#include "StartupFlag.h"
#include "Talk/Manager/TalklogicManager.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "hotDesking/hotdesking_api.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/ipc.h"
#include "platform/run_cmd.h"
#include "qel/trace.h"
#include "ui/application.h"
#include "ui/framework.h"

Q_DECLARE_METATYPE(std::string)

namespace {

const char* const kFactoryMac = "0A-1B-2C-00-00-00";

// SIGTERM and SIGINT end the event loop so the teardown runs.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    ssize_t r = write(g_signalPipe[1], &c, 1);
    (void)r;
}

// Installed once the application object exists, so a stop requested during
// the start-up ends the loop as soon as it runs; the previous handlers come
// back when the loop has returned.
class StopSignals {
public:
    StopSignals()
    {
        if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            app_log(1, APP_LOG_ERR, "phonegui: no signal pipe, SIGTERM ends the process at once");
            return;
        }
        struct sigaction sa;
        memset(&sa, 0, sizeof(sa));
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, &m_oldTerm);
        sigaction(SIGINT, &sa, &m_oldInt);
        m_installed = true;
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [] {
            char buf[16];
            while (read(g_signalPipe[0], buf, sizeof(buf)) > 0) {
            }
            app_log(1, APP_LOG_INFO, "phonegui: stop requested, leaving the event loop");
            QApplication::quit();
        });
    }
    ~StopSignals()
    {
        delete m_notifier;
        if (m_installed) {
            sigaction(SIGTERM, &m_oldTerm, nullptr);
            sigaction(SIGINT, &m_oldInt, nullptr);
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
    struct sigaction m_oldTerm;
    struct sigaction m_oldInt;
};

}  // namespace

void PhoneGui_FirstBootChoice()
{
    const std::string mac = netGetMACText(0x2D, 0);
    if (mac == kFactoryMac) {
        TestMode_TestBegin();
        return;
    }
    if (configParser_GetConfigInt("RedirectEnable") == 1) {
        zero_Enter(true);
        return;
    }
    if (configParser_GetConfigInt("ForbidZeroSwitch") == 0) {
        zero_Enter(true);
        return;
    }
    if (hotDesking_Init()) {
        return;
    }
    g_bAfterInit = false;
    inputHook_SendKey(0x30, true);
}

void PhoneGui_ApplyLogOptions(int argc, char** argv)
{
    run_cmd_log_t record;
    memset(&record, 0, sizeof(record));
    run_cmd_parse(&record, argc, argv, 0);
    run_cmd_log_apply(&record);
    if (record.word[0] == 0) {
        char level[32];
        memset(level, 0, sizeof(level));
        snprintf(level, sizeof(level), "ANY =%d", configParser_GetConfigInt("ServerLogLevel"));
        record.word[2] = reinterpret_cast<uintptr_t>(level);
        run_cmd_log_apply(&record);
        record.word[2] = 0;
    }
}

int PhoneGuiMain(int argc, char** argv)
{
    // Each step names its place in the start-up order; a step whose library
    // is not built yet is marked "joins here" and is absent.
    // 1: style images.
    RegisterStyleImages();
    // 2-5: style, application object, default font, string meta type.
    QApplication::setStyle(new qP7XStyle);
    // The application object keeps references to the argument count and
    // vector for its whole life (it outlives this function), and removes the
    // toolkit's own options from them.
    static int s_argc = argc;
    static char** s_argv = argv;
    static QDSKApplication app(s_argc, s_argv);
    const int optionCount = argv == s_argv ? s_argc : argc;
    StopSignals stopSignals;
    QFont font;
    font.setPointSize(18);
    font.setWeight(75);
    QApplication::setFont(font, nullptr);
    qRegisterMetaType<std::string>("std::string");

    // Outside processes (the SIP user agent, the voice engine, tools) reach
    // the phone's queues through its endpoint from here on.
    if (!platform::ipc::start()) {
        app_log(1, APP_LOG_ERR, "phonegui: no endpoint for outside processes; the phone runs without one");
    }
    // 6: configuration store.
    configParser_Init();
    // 7: status list switched off until the idle screen exists.
    CommonUnits_TurnOffStatusMgr();
    // 8: backlight.
    backlight_Init();
    // 9: LED lamps.
    ledlamp::ledlamp_Init();
    // 10: language (joins here with the settings core).
    // 11: theme.
    GetThemeManager()->LoadTheme("/phone/resource/theme/P70Image/");
    // 12: voice channel.
    voice_Init();
    // 13-14: input hook, factory test mode.
    inputHook_EnableHook(0);
    TestMode_Init();
    // 15: screen classes.
    Idle_RegisterDlgClass();
    dsskeyUI_RegisterDlgClass();
    talkUI_Init();
    CTalklogicManager::GetInstance().Init();
    BaseUI_RegisterDlgClass();
    SettingUI_RegisterDlgClass();
    // 16: setting default icons.
    RegisterSettingDefaultIcons();
    // 17: message and call-log screens.
    MessageUI_RegisterDlgClass();
    CallLogUI_RegisterDlgClass();
    // 18: call-log default icons.
    RegisterCallLogDefaultIcons();
    // 19: directory screens load their data.
    DM_InitData();
    // 20: directory and common-units default icons.
    RegisterDirectoryDefaultIcons();
    RegisterCommonUnitsDefaultIcons();
    // 21: phone services.
    CommonUnits_Init();
    // 22: Bluetooth.
    Bluetooth_Init();
    // 23: settings (Setting_RegisterMessage, Setting_Init join here), settings screens.
    SettingUI_Init();
    // 24: directory pre-load, then the directory's messages.
    Directory_PreLoadConfigureFile();
    Directory_RegisterMessage();
    // 25: CSTA remote control (joins here).
    // 26: call park (joins here).
    // 27: LDAP lookup service.
    Ldap_Init();
    // 28: call-log messages.
    CallLog_RegisterMessage();
    // 29: combined search.
    SuperSearch_PreInit();
    // 30: action URL (joins here).
    // 31: line accounts.
    CAccountManager::GetInstance()->InitializeObject();
    // 32: call center (joins here).
    // 33: user-interface manager and main window.
    UIManager_Init();
    UIManager_SetMainWnd(GetMainWndInstance());
    // 34: DSS keys.
    dsskey_Init();
    // 35: shared call appearance (joins here).
    // 36: XML browser (xmlbrowser_Init joins here), then its default icons.
    RegisterXmlBrowserDefaultIcons();
    // 37: call completion (joins here).
    // 38: common-units default icons again.
    RegisterCommonUnitsDefaultIcons();
    // 39: XML browser screens (join here).
    // 40: zero-touch dialog class (joins here).
    // 41: menu default icons.
    RegisterMenuDefaultIcons();
    // 42: menu controller.
    NS_MENU::CMenuController::GetInstance()->GetTitleByClickAction("");
    // 43: idle dialog.
    CBaseDialog* idle = UIManager_CreatePrivateDlg("CDlgIdleScreen", "");
    if (idle != nullptr) {
        idle->SetData(nullptr);
    }
    // 44-46: power LED, key screens, idle window.
    powerled_Init();
    dsskeyUI_Open();
    UIManager_UpdateWnd(idle);
    // 47: status list switched on.
    CommonUnits_TurnOnStatusMgr();

    // 48-53: first-boot choice.
    PhoneGui_FirstBootChoice();
    // 54-55: log options.
    PhoneGui_ApplyLogOptions(optionCount, argv);

    // 56: event loop (SIGTERM and SIGINT end it); its result is not used.
    QDSKApplication::exec();
    CTalklogicManager::GetInstance().Uninit();

    // Teardown, in this order.
    // 57: line accounts.
    CAccountManager::GetInstance()->UninitializeObject();
    // 58: action URL (joins here).
    // 59: directory.
    Directory_UnInit();
    // 60: settings (joins here).
    // 61: LDAP lookup service.
    Ldap_Final();
    // 62: settings messages (join here).
    // 63: phone services.
    CommonUnits_Final();
    // 64: configuration store.
    configParser_Uninit();
    // 65: backlight.
    backlight_UnInit();
    platform::ipc::stop();
    app_log(1, APP_LOG_INFO, "phonegui: stopped");
    return 0;
}
