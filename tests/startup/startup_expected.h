// The outside calls of one whole start-up of phonegui on a phone that boots to
// the idle screen (no factory MAC, no zero-touch wizard, no hot-desking
// logon), then of its teardown, in their order. The libraries' own start
// functions journal what they do inside; only these calls are compared. A
// start or stop call that joins and journals its own name goes in at its
// place here.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace startuptest {

// Supplies what the start-up test compares a journal with, in two views of the same run.
// StartUpCalls keeps the entries listed in ExpectedStartUp or ExpectedTeardown, while Steps keeps
// main's own "step N:" lines. For each view the test appends the teardown list to the start-up
// list and requires an exact, ordered match. The numbers in the trailing comments here are main's
// step numbers, and an entry without one shares the number above it, so both views need editing
// when a journaling call moves to another step.
inline std::vector<std::string> ExpectedStartUp()
{
    // Entries match as whole strings, arguments included: InitializeLangHelper("English") is the
    // value passed at step 10, where the step line has the expression that yields it.
    // QDSKApplication() must keep this spelling, because the test finds and erases it when the
    // process already has an application object. hotDesking_Init() and inputHook_SendKey(0x30,
    // true) are the normal-boot result of PhoneGui_FirstBootChoice(), so another boot choice would
    // change the list there.
    return {
        "qP7XStyle()",                                              // 2
        "QDSKApplication()",                                        // 3
        "configParser_Init()",                                      // 6
        "backlight_Init()",                                         // 8
        "ledlamp::ledlamp_Init()",                                  // 9
        "CLanguageHelper::InitializeLangHelper(\"English\")",       // 10
        "CThemeManager::LoadTheme(\"/phone/resource/theme/P70Image/\")",  // 11
        "inputHook_EnableHook(0)",                                  // 13
        "TestMode_Init()",                                          // 14
        "Idle_RegisterDlgClass()",                                  // 15
        "dsskeyUI_RegisterDlgClass()",
        "talkUI_Init()",
        "CTalklogicManager::Init()",
        "BaseUI_RegisterDlgClass()",
        "SettingUI_RegisterDlgClass()",
        "MessageUI_RegisterDlgClass()",                             // 17
        "CallLogUI_RegisterDlgClass()",
        "DM_InitData()",                                            // 19
        "SettingUI_Init()",                                         // 23
        "Directory_PreLoadConfigureFile()",                         // 24
        "Directory_RegisterMessage()",
        "Ldap_Init()",                                              // 27
        "SuperSearch_PreInit()",                                    // 29
        "UIManager_Init()",                                         // 33
        "UIManager_SetMainWnd(main)",
        "dsskeyUI_RefreshEXP()",                                    // 34
        "dsskey_SwitchPageTip(0)",
        "CMenuController::GetTitleByClickAction(\"\")",             // 42
        "UIManager_CreatePrivateDlg(\"CDlgIdleScreen\", \"\")",     // 43
        "CDlgIdleScreen::SetData(null)",
        "powerled_Init()",                                          // 44
        "dsskeyUI_Open()",                                          // 45
        "UIManager_UpdateWnd(CDlgIdleScreen)",                      // 46
        "hotDesking_Init()",                                        // 52
        "inputHook_SendKey(0x30, true)",                            // 53
        "QApplication::exec()",                                     // 56
    };
}

// StartUpCalls also uses this list as part of its filter. A call added here is therefore both let
// through from the journal and required by the test, whereas an unlisted one is dropped unnoticed.
inline std::vector<std::string> ExpectedTeardown()
{
    // The first entry is step 56 in ExpectedTeardownSteps, the number that the event loop has too.
    // Setting_Final(), step 60, has a step line but no entry here.
    return {
        "CTalklogicManager::Uninit()",  // as the screens go down
        "Directory_UnInit()",     // 59
        "Ldap_Final()",           // 61
        "configParser_Uninit()",  // 64
        "backlight_UnInit()",     // 65
    };
}

// The steps of main as it records them, one line per step, in their order:
// a library that joins adds its line at its step.
inline std::vector<std::string> ExpectedSteps()
{
    // Unlike the call lists, this one has no filter behind it: Steps passes each line with the
    // prefix, so a step added to main fails the test until it is added here. Step 10 is a single
    // entry, since its two adjacent literals have no comma between them and join into one string.
    // A number can repeat, as 15 does for six calls, or be absent, as 2 to 5 are.
    // RegisterCommonUnitsDefaultIcons() is expected twice, at steps 20 and 38.
    return {
        "step 1: RegisterStyleImages()",
        "step 6: configParser_Init()",
        "step 7: CommonUnits_TurnOffStatusMgr()",
        "step 8: backlight_Init()",
        "step 9: ledlamp::ledlamp_Init()",
        "step 10: GetLanguageHelper()->InitializeLangHelper( "
        "NS_SETTING::CLanguageController::GetInstance()->GetCurrentLanguage())",
        "step 11: GetThemeManager()->LoadTheme(\"/phone/resource/theme/P70Image/\")",
        "step 12: voice_Init()",
        "step 13: inputHook_EnableHook(0)",
        "step 14: TestMode_Init()",
        "step 15: Idle_RegisterDlgClass()",
        "step 15: dsskeyUI_RegisterDlgClass()",
        "step 15: talkUI_Init()",
        "step 15: CTalklogicManager::GetInstance().Init()",
        "step 15: BaseUI_RegisterDlgClass()",
        "step 15: SettingUI_RegisterDlgClass()",
        "step 16: RegisterSettingDefaultIcons()",
        "step 17: MessageUI_RegisterDlgClass()",
        "step 17: CallLogUI_RegisterDlgClass()",
        "step 18: RegisterCallLogDefaultIcons()",
        "step 19: DM_InitData()",
        "step 20: RegisterDirectoryDefaultIcons()",
        "step 20: RegisterCommonUnitsDefaultIcons()",
        "step 21: CommonUnits_Init()",
        "step 22: Bluetooth_Init()",
        "step 23: Setting_RegisterMessage()",
        "step 23: Setting_Init()",
        "step 23: SettingUI_Init()",
        "step 24: Directory_PreLoadConfigureFile()",
        "step 24: Directory_RegisterMessage()",
        "step 25: csta_Init()",
        "step 26: callPark_Init()",
        "step 27: Ldap_Init()",
        "step 28: CallLog_RegisterMessage()",
        "step 29: SuperSearch_PreInit()",
        "step 30: ActionUr_Init()",
        "step 31: CAccountManager::GetInstance()->InitializeObject()",
        "step 32: CallCenter_RegistMsg()",
        "step 33: UIManager_Init()",
        "step 33: UIManager_SetMainWnd(GetMainWndInstance())",
        "step 34: dsskey_Init()",
        "step 35: bsSCA_Init()",
        "step 36: xmlbrowser_Init()",
        "step 36: RegisterXmlBrowserDefaultIcons()",
        "step 37: CallCompletion_Init()",
        "step 38: RegisterCommonUnitsDefaultIcons()",
        "step 39: XmlBrowserUI_Init()",
        "step 40: Autoboard_RegisterDlgClass()",
        "step 41: RegisterMenuDefaultIcons()",
        "step 42: NS_MENU::CMenuController::GetInstance()->GetTitleByClickAction(\"\")",
        "step 43: UIManager_CreatePrivateDlg(\"CDlgIdleScreen\", \"\")",
        "step 44: powerled_Init()",
        "step 45: dsskeyUI_Open()",
        "step 46: UIManager_UpdateWnd(idle)",
        "step 47: CommonUnits_TurnOnStatusMgr()",
        "step 48: PhoneGui_FirstBootChoice()",
        "step 54: PhoneGui_ApplyLogOptions(optionCount, argv)",
        "step 56: QDSKApplication::exec()",
    };
}

// Appended to ExpectedSteps by the test, so its first line must follow "step 56:
// QDSKApplication::exec()".
inline std::vector<std::string> ExpectedTeardownSteps()
{
    // Three lines share step 56: the exec line that ends the start-up list and the first two here.
    // The test of a call logged just before the end spells out the CallLog_SavePending() line
    // itself, so rewording it means changing both places.
    return {
        "step 56: CTalklogicManager::GetInstance().Uninit()",
        "step 56: CallLog_SavePending()",
        "step 57: CAccountManager::GetInstance()->UninitializeObject()",
        "step 58: ActionUr_Final()",
        "step 59: Directory_UnInit()",
        "step 60: Setting_Final()",
        "step 61: Ldap_Final()",
        "step 62: Setting_UnRegisterMessage()",
        "step 63: CommonUnits_Final()",
        "step 64: configParser_Uninit()",
        "step 65: backlight_UnInit()",
    };
}

// The steps main recorded in a journal, in order.
inline std::vector<std::string> Steps(const std::vector<std::string>& journal)
{
    std::vector<std::string> steps;
    for (const std::string& entry : journal) {
        // Only the first five characters are compared, and the trailing space is one of them. A
        // shorter or empty entry simply compares unequal, because compare clamps the length to
        // what the entry has.
        if (entry.compare(0, 5, "step ") == 0) {
            steps.push_back(entry);
        }
    }
    return steps;
}

// The entries of a journal that are start-up or teardown calls, in order.
inline std::vector<std::string> StartUpCalls(const std::vector<std::string>& journal)
{
    // The order of this list does not matter, as it only answers whether an entry is known. The
    // order of the result comes from the journal.
    std::vector<std::string> known = ExpectedStartUp();
    for (const std::string& step : ExpectedTeardown()) {
        known.push_back(step);
    }
    std::vector<std::string> calls;
    for (const std::string& entry : journal) {
        // Equality with the whole entry keeps main's lines out: "step 6: configParser_Init()" is
        // not "configParser_Init()". A listed call made with another argument, such as
        // inputHook_EnableHook(1), is dropped too and shows up in the test as a missing entry. A
        // known call made twice is kept twice, so an unwanted repeat also fails the comparison.
        if (std::find(known.begin(), known.end(), entry) != known.end()) {
            calls.push_back(entry);
        }
    }
    return calls;
}

}  // namespace startuptest
