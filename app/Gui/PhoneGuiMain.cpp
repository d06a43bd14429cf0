// Start-up of phonegui: every library is started in one fixed order on the
// main thread; later steps rely on what earlier ones set up. Libraries that do
// not exist yet join at their place in the order.
#include "PhoneGuiMain.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFont>
#include <QMetaType>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <string>

#include "Account/AccountManager.h"
#include "ActionUR/ActionUrl/ActionUrl.h"
#include "ActionUR/actionur_api.h"
#include "Autoboard/autoboard_api.h"
#include "AutoboardUI/autoboardui_api.h"
#include "BroadSoftSCA/bssca_api.h"
#include "Backlight/backlight_api.h"
#include "CallCenter/callcenter_api.h"
#include "CallCompletion/callcompletion_api.h"
#include "CallLog/calllog_api.h"
#include "CallPark/callpark_api.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_status.h"
#include "DefaultIcons.h"
#include "Directory/directory_api.h"
#include "DssKey/dsskey_api.h"
#include "Setting/Language/LanguageController.h"
#include "Setting/setting_api.h"
#include "StartupFlag.h"
#include "Talk/CSTA/CSTAProcesser.h"
#include "Talk/Manager/TalklogicManager.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "VoiceChannel/voicechannel_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "config/configParser.h"
#include "hotDesking/hotdesking_api.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/ipc.h"
#include "platform/run_cmd.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/framework.h"

Q_DECLARE_METATYPE(std::string)

// Every start-up and teardown step is recorded in the journal as
// "step <n>: <call>" as it runs, so its place in the order can be checked;
// a library that joins adds its own line at its step.
#define PHONEGUI_STEP(number, call) (platform::journal::record("step " #number ": " #call), call)

namespace {

const char* const kFactoryMac = "0A-1B-2C-00-00-00";
// Level of the lines that say where the phone runs and how far it got.
const int kAnnounceLevel = 3;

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

std::string PhoneGui_RootLine()
{
    const std::string root = platform::phoneRoot();
    if (!root.empty()) {
        return "phonegui: device root " + root + " (PHONE_ROOT)";
    }
    struct stat st;
    if (stat("/phone", &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "phonegui: PHONE_ROOT is not set and this host is not the phone (no /phone): device paths are "
               "used as they stand under /; set PHONE_ROOT to a device root (scripts/run.sh uses build/root)";
    }
    return "phonegui: device root / (PHONE_ROOT not set)";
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
        // The log file was applied (or reported) by the first call.
        record.word[1] = 0;
        run_cmd_log_apply(&record);
        record.word[2] = 0;
    }
}

int PhoneGuiMain(int argc, char** argv)
{
    // Each step names its place in the start-up order; a step whose library
    // is not built yet is marked "joins here" and is absent.
    // 1: style images.
    PHONEGUI_STEP(1, RegisterStyleImages());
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
    // The default font: its size and weight; the family stays the platform's
    // default. Built from nothing rather than from the platform's default
    // font, whose look-up would load the whole font database (some
    // milliseconds) before anything is drawn.
    QFont font(QString(), 18, 75);
    font.resolve(font.resolve() & ~static_cast<uint>(QFont::FamilyResolved));
    QApplication::setFont(font, nullptr);
    qRegisterMetaType<std::string>("std::string");

    // Outside processes (the SIP user agent, the voice engine, tools) reach
    // the phone's queues through its endpoint from here on.
    if (!platform::ipc::start()) {
        app_log(1, APP_LOG_ERR, "phonegui: no endpoint for outside processes; the phone runs without one");
    }
    // 6: configuration store.
    PHONEGUI_STEP(6, configParser_Init());
    // 7: status list switched off until the idle screen exists.
    PHONEGUI_STEP(7, CommonUnits_TurnOffStatusMgr());
    // 8: backlight.
    PHONEGUI_STEP(8, backlight_Init());
    // 9: LED lamps.
    PHONEGUI_STEP(9, ledlamp::ledlamp_Init());
    // 10: language.
    PHONEGUI_STEP(10, GetLanguageHelper()->InitializeLangHelper(
                          NS_SETTING::CLanguageController::GetInstance()->GetCurrentLanguage()));
    // 11: theme.
    PHONEGUI_STEP(11, GetThemeManager()->LoadTheme("/phone/resource/theme/P70Image/"));
    // 12: voice channel.
    PHONEGUI_STEP(12, voice_Init());
    // 13-14: input hook, factory test mode.
    PHONEGUI_STEP(13, inputHook_EnableHook(0));
    PHONEGUI_STEP(14, TestMode_Init());
    // 15: screen classes.
    PHONEGUI_STEP(15, Idle_RegisterDlgClass());
    PHONEGUI_STEP(15, dsskeyUI_RegisterDlgClass());
    PHONEGUI_STEP(15, talkUI_Init());
    PHONEGUI_STEP(15, CTalklogicManager::GetInstance().Init());
    PHONEGUI_STEP(15, BaseUI_RegisterDlgClass());
    PHONEGUI_STEP(15, SettingUI_RegisterDlgClass());
    // 16: setting default icons.
    PHONEGUI_STEP(16, RegisterSettingDefaultIcons());
    // 17: message and call-log screens.
    PHONEGUI_STEP(17, MessageUI_RegisterDlgClass());
    PHONEGUI_STEP(17, CallLogUI_RegisterDlgClass());
    // 18: call-log default icons.
    PHONEGUI_STEP(18, RegisterCallLogDefaultIcons());
    // 19: directory screens load their data.
    PHONEGUI_STEP(19, DM_InitData());
    // 20: directory and common-units default icons.
    PHONEGUI_STEP(20, RegisterDirectoryDefaultIcons());
    PHONEGUI_STEP(20, RegisterCommonUnitsDefaultIcons());
    // 21: phone services.
    PHONEGUI_STEP(21, CommonUnits_Init());
    // 22: Bluetooth.
    PHONEGUI_STEP(22, Bluetooth_Init());
    // 23: settings messages, settings, settings screens.
    PHONEGUI_STEP(23, Setting_RegisterMessage());
    PHONEGUI_STEP(23, Setting_Init());
    PHONEGUI_STEP(23, SettingUI_Init());
    // 24: directory pre-load, then the directory's messages.
    PHONEGUI_STEP(24, Directory_PreLoadConfigureFile());
    PHONEGUI_STEP(24, Directory_RegisterMessage());
    // 25: CSTA remote control.
    PHONEGUI_STEP(25, csta_Init());
    // 26: call park.
    PHONEGUI_STEP(26, callPark_Init());
    // 27: LDAP lookup service.
    PHONEGUI_STEP(27, Ldap_Init());
    // 28: call-log messages.
    PHONEGUI_STEP(28, CallLog_RegisterMessage());
    // 29: combined search.
    PHONEGUI_STEP(29, SuperSearch_PreInit());
    // 30: action URL and action URI.
    PHONEGUI_STEP(30, ActionUr_Init());
    // 31: line accounts.
    PHONEGUI_STEP(31, CAccountManager::GetInstance()->InitializeObject());
    // 32: call center, on the lines just loaded.
    PHONEGUI_STEP(32, CallCenter_RegistMsg());
    // 33: user-interface manager and main window.
    PHONEGUI_STEP(33, UIManager_Init());
    PHONEGUI_STEP(33, UIManager_SetMainWnd(GetMainWndInstance()));
    // 34: DSS keys.
    PHONEGUI_STEP(34, dsskey_Init());
    // 35: shared call appearance, on the lines and keys just loaded.
    PHONEGUI_STEP(35, bsSCA_Init());
    // 36: XML browser, then its default icons.
    PHONEGUI_STEP(36, xmlbrowser_Init());
    PHONEGUI_STEP(36, RegisterXmlBrowserDefaultIcons());
    // 37: call completion.
    PHONEGUI_STEP(37, CallCompletion_Init());
    // 38: common-units default icons again.
    PHONEGUI_STEP(38, RegisterCommonUnitsDefaultIcons());
    // 39: XML browser screens.
    PHONEGUI_STEP(39, XmlBrowserUI_Init());
    // 40: zero-touch dialog class.
    PHONEGUI_STEP(40, Autoboard_RegisterDlgClass());
    // 41: menu default icons.
    PHONEGUI_STEP(41, RegisterMenuDefaultIcons());
    // 42: menu controller.
    PHONEGUI_STEP(42, NS_MENU::CMenuController::GetInstance()->GetTitleByClickAction(""));
    // 43: idle dialog.
    CBaseDialog* idle = PHONEGUI_STEP(43, UIManager_CreatePrivateDlg("CDlgIdleScreen", ""));
    if (idle != nullptr) {
        idle->SetData(nullptr);
    }
    // 44-46: power LED, key screens, idle window.
    PHONEGUI_STEP(44, powerled_Init());
    PHONEGUI_STEP(45, dsskeyUI_Open());
    PHONEGUI_STEP(46, UIManager_UpdateWnd(idle));
    // 47: status list switched on.
    PHONEGUI_STEP(47, CommonUnits_TurnOnStatusMgr());

    // 48-53: first-boot choice.
    PHONEGUI_STEP(48, PhoneGui_FirstBootChoice());
    // 54-55: log options.
    PHONEGUI_STEP(54, PhoneGui_ApplyLogOptions(optionCount, argv));

    // Shown at the factory log level (3) and above.
    app_log(1, kAnnounceLevel, "%s", PhoneGui_RootLine().c_str());
    app_log(1, kAnnounceLevel, "phonegui: event loop running (SIGTERM or Ctrl-C stops it)");
    // 56: event loop (SIGTERM and SIGINT end it); its result is not used.
    PHONEGUI_STEP(56, QDSKApplication::exec());
    // The talk logic ends as the screens go down.
    PHONEGUI_STEP(56, CTalklogicManager::GetInstance().Uninit());
    // The calls of the last seconds (those ended just now among them): the
    // call log's deferred save would never run after the loop.
    PHONEGUI_STEP(56, CallLog_SavePending());

    // Teardown, in this order.
    // 57: line accounts.
    PHONEGUI_STEP(57, CAccountManager::GetInstance()->UninitializeObject());
    // 58: action URI.
    PHONEGUI_STEP(58, ActionUr_Final());
    // 59: directory.
    PHONEGUI_STEP(59, Directory_UnInit());
    // 60: settings.
    PHONEGUI_STEP(60, Setting_Final());
    // 61: LDAP lookup service.
    PHONEGUI_STEP(61, Ldap_Final());
    // 62: settings messages.
    PHONEGUI_STEP(62, Setting_UnRegisterMessage());
    // 63: phone services.
    PHONEGUI_STEP(63, CommonUnits_Final());
    // 64: configuration store.
    PHONEGUI_STEP(64, configParser_Uninit());
    // 65: backlight.
    PHONEGUI_STEP(65, backlight_UnInit());
    // The task-action workers stop before the process ends: a job still
    // running (a download, a page parse) is finished first and queued ones
    // are dropped, so no worker is left touching the libraries' objects
    // while they are destroyed at exit.
    app_log(1, APP_LOG_INFO, "phonegui: stopping the task-action workers");
    NS_TA::CTaskActionThreadManager::RemoveInstance();
    // The action URL's jobs have ended on their workers (or were dropped
    // there); their results can no longer be delivered, so the action URL
    // releases them itself, with its waiting requests.
    NS_AU::CActionUrl::ReleaseInstance();
    platform::ipc::stop();
    app_log(1, kAnnounceLevel, "phonegui: teardown finished");
    return 0;
}
