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

inline std::vector<std::string> ExpectedStartUp()
{
    return {
        "qP7XStyle()",                                              // 2
        "QDSKApplication()",                                        // 3
        "configParser_Init()",                                      // 6
        "backlight_Init()",                                         // 8
        "ledlamp::ledlamp_Init()",                                  // 9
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

inline std::vector<std::string> ExpectedTeardown()
{
    return {
        "CTalklogicManager::Uninit()",  // as the screens go down
        "Directory_UnInit()",     // 59
        "Ldap_Final()",           // 61
        "configParser_Uninit()",  // 64
        "backlight_UnInit()",     // 65
    };
}

// The entries of a journal that are start-up or teardown calls, in order.
inline std::vector<std::string> StartUpCalls(const std::vector<std::string>& journal)
{
    std::vector<std::string> known = ExpectedStartUp();
    for (const std::string& step : ExpectedTeardown()) {
        known.push_back(step);
    }
    std::vector<std::string> calls;
    for (const std::string& entry : journal) {
        if (std::find(known.begin(), known.end(), entry) != known.end()) {
            calls.push_back(entry);
        }
    }
    return calls;
}

}  // namespace startuptest
