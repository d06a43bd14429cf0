// Calls into the screens framework and the user-interface devices (LED lamps,
// power LED, input hook, test mode, key guard). The stand-in journals every
// call with its arguments (platform/journal.h) and answers queries with the
// values tests set through platform::ui.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KRList.h"
#include "Setting/Framework/MenuItemListData.h"
#include "XmlBrowser/Elements/CustomNotify.h"
#include "_chArray.h"
#include "ui/menuitem.h"

// ---- dialogs and the user-interface manager
// CBaseDialog, the dialog factory and the functions of the private dialogs
// that draw are in ui/dialog.h.
class CBaseDialog;
class QString;
class QWidget;

class CMainWnd;
CMainWnd* GetMainWndInstance();

void UIManager_Init();
void UIManager_SetMainWnd(CMainWnd* wnd);
// A dialog of the class: built by the class's registered factory, else a
// recording dialog that draws nothing. Journaled. Null without an application
// object (no widget can be made) or while creation is switched off.
CBaseDialog* UIManager_CreatePrivateDlg(const std::string& className, const std::string& name);
// Shows or refreshes the dialog: a drawn dialog becomes the top one of the
// main window (Init the first time) with its soft keys. Journaled.
void UIManager_UpdateWnd(CBaseDialog* dialog);
bool UIManager_IsInIdle();
bool UIManager_IsInTalk();
// Every drawn dialog gets OnReturnToIdle and is closed, then the idle screen
// is the top one again (its shown hooks run when it was not).
void UIManager_ReturnToIdle(bool flag);
// The idle screen is top: no drawn dialog is up and the screens say so.
bool LogicUIManager_IsTopWndIdle();
// Whether the zero-touch wizard's dialog is the top window: a drawn
// "CDlgAutoboard" is the top dialog, or the dialog reported itself with
// platform::ui::setTopWndZero (false at start).
bool LogicUIManager_IsTopWndZero();

// The flag the wizard's network page sets when it saved changed network
// settings (the phone must reboot to apply them). Main thread only.
class CNetworkChangeObject {
public:
    bool GetNetworkChangeFlag() const { return m_bChanged; }
    void SetNetworkChangeFlag(bool changed) { m_bChanged = changed; }

private:
    bool m_bChanged = false;
};
CNetworkChangeObject* GetNetworkChangeObjectInstance();

// Kinds of the idle screen's shortcut keys the logic acts on (other kinds
// arrive as their numbers and are not acted on).
enum ShortcutKeyType {
    SHORTCUT_KEY_DND = 4,
};

namespace NS_MENU {
class CMenuController {
public:
    // The menu controller; null while the menu screens are not loaded
    // (platform::ui::setMenuControllerPresent).
    static CMenuController* GetInstance();
    // The title of the page a click action opens ("" for an unknown page).
    std::string GetTitleByClickAction(const std::string& action);
    // The menu of the page a click action (the whole action, e.g.
    // "OpenPage(status_list.xml)") opens: its click action and item list; a
    // reset record for an unknown page.
    MenuItemListData GetMenuListByClickAction(const std::string& action);
    bool EnterPageByType(int page, int index, bool flag);
    bool DoAction(const std::string& action);
    int GetIndexByPageEnum(int page);
};
// Titles of menu entries, by click action. The menu screens may not be loaded:
// GetInstance then gives null.
class CMenuTitleManager {
public:
    static CMenuTitleManager* GetInstance();
    void SetTitle(const std::string& action, const std::string& title);
};
}  // namespace NS_MENU

// ---- screen classes and outside screen libraries
void Idle_RegisterDlgClass();
void dsskeyUI_RegisterDlgClass();
void talkUI_Init();
void BaseUI_RegisterDlgClass();
void SettingUI_RegisterDlgClass();
void MessageUI_RegisterDlgClass();
void CallLogUI_RegisterDlgClass();
void DM_InitData();
void SettingUI_Init();
void SettingUI_OpenStatus();
void SuperSearch_PreInit();
void dsskeyUI_Open();
// A message box of a key function (DssKey_Type) with a text.
void dsskeyUI_PopMessageBox(int keyType, const char* text);
void talkUI_UpdateChannelIcon();

// ---- outside LDAP lookup service
void Ldap_Init();
void Ldap_Final();
// Whether LDAP look-ups are switched on (what a test set; false at start).
bool Ldap_IsOn();

// ---- idle-screen popups
// The status list calls them without arguments (the screens find the kind and
// the counts themselves).
void IdleScreenUI_PopupNetWorkMessage(int kind = 0);
void IdleScreenUI_PopupMissCall(int count = 0);
void IdleScreenUI_PopupVoiceMailMessageBox(int count = 0);
void IdleScreenUI_PopupNewMessage(int count = 0);
void IdleScreenUI_PopupCallForward(int count = 0);
void IdleScreenUI_PopupRemoteFailedMissionMessage();
// The hot-desking popup: the user may enter a hot-desk line.
void IdleScreenUI_PopupHoteDeskBaseMessage();
// Asks the user whether a remote request (a call request or an action-URI
// command from a server) may run; the answer comes back through
// accessCtr_SetPermissions.
void IdleScreenUI_PopupRemoteControlMessage();

// Replaces the XML browser's status lines shown on the idle screen (an empty
// list clears them). The journal has the texts: "IdleScreenUI_UpdateXMLBrowser(
// A1 | A2)".
void IdleScreenUI_UpdateXMLBrowser(KRList<CustomNotify>& lines);
// The view the idle screen draws those lines with, given by the browser's
// screens at start (null: none). IdleScreenUI_UpdateXMLBrowser calls it with
// the idle screen's widget (CMainWnd::GetIdleScreen) and the lines, once a
// main window exists.
typedef void (*IdleScreenUI_XMLBrowserViewProc)(QWidget* idleScreen, KRList<CustomNotify>& lines);
void IdleScreenUI_SetXMLBrowserView(IdleScreenUI_XMLBrowserViewProc proc);

// Hooks the idle screen calls, on the main thread, each time it becomes the
// top screen again (after UIManager_ReturnToIdle, or when the screen in front
// of it closes). Adding a hook twice keeps one entry.
typedef void (*IdleScreenUI_ShownHook)();
void IdleScreenUI_AddShownHook(IdleScreenUI_ShownHook hook);
void IdleScreenUI_RemoveShownHook(IdleScreenUI_ShownHook hook);

// ---- devices of the user interface
namespace ledlamp {
void ledlamp_Init();
void ledlamp_PostEvent(int event, bool on);
// Drives an LED by its index: on and off times in milliseconds ((-1, -1) off,
// (0, 0) steady on).
void ledlamp_PostCustomEvent(int index, int onMs, int offMs);
}  // namespace ledlamp
void powerled_Init();
void inputHook_EnableHook(int type);
// Injects a key event. Handling the key press on the normal boot path, the
// screens set the start-up flag g_bAfterInit back to true, as on the device.
// With an application object and a drawn dialog up, the key then goes to
// the keypad hooks and, unless one of them stops it, to the focus widget of
// the top box or dialog as a key event.
void inputHook_SendKey(int keyCode, bool pressed);
// Hooks that see the physical keys first (code, pressed); true stops the
// key's delivery. Registering a hook twice keeps one entry.
typedef bool (*KeyPadHookProc)(int key, bool pressed);
void inputHook_RegisterKeyPadHookProc(KeyPadHookProc hook);
void inputHook_UnRegisterKeyPadHookProc(KeyPadHookProc hook);
// The key address (DSSKEYINFO word) of a key code: the keypad's line keys
// 1 to 10 (codes 0x0110004B to 0x01100054) are line keys 0 to 9; -1 for
// every other code.
int dsskey_GetLinekeyIndex(int key);
void TestMode_Init();
void TestMode_TestBegin();
bool TestMode_IsTestRunning();
bool keyGuard_IsEnable();
bool keyGuard_IsLock();
void keyGuard_Lock(bool lock);
// Switches the key guard on or off (off unlocks the keypad too).
void keyGuard_Enable(bool enable);
// Whether the key guard lets a module of the phone work (module 1: the DSS
// keys); data is the module's extra argument (may be null).
bool keyGuard_IsEnableModuld(int module, void* data);
// The key guard's kind: 0 locks every key (only emergency numbers may be
// dialled), other kinds lock parts of the phone.
int keyGuard_GetKeyGuardType();
// Whether the key guard lets the number be dialled as an emergency number
// (the check the phone installs; without one, no number is).
bool keyGuard_IsEmergencyNumber(const std::string& number);
// Settings screens: starts the voice-mail call of the line.
void SettingUI_VoiceMailCallOut(int lineId);

// ---- language and theme services
// One language the interface can show: its name (the value the configuration
// stores), its name as shown in the language itself, the translation file and
// the font it is drawn with.
class CLangInfo {
public:
    std::string m_strName;
    std::string m_strShownName;
    std::string m_strFile;
    std::string m_strFont;
};
typedef QEL_ArrayHelper::chObjArray<CLangInfo, true, 4> LangInfoArray;

class CLanguageHelper {
public:
    // The text in the current language: the test table's entry when it has
    // one (platform::ui::setTranslations), else the text itself.
    static QString TranslateText(const QString& text);
    static QString TranslateText(const std::string& text);
    static QString TranslateText(const char* text);
    // Fills the array (emptied first) with every available language, in the
    // service's order; false when the service cannot list them.
    static bool GetAllLangInfo(LangInfoArray& languages);
    // Loads a language by name; journals "CLanguageHelper::InitializeLangHelper("name")".
    void InitializeLangHelper(const std::string& language);
    // Unloads the current language; journals "CLanguageHelper::UninitializeLangHelper()".
    void UninitializeLangHelper();
    // The language loaded last ("" after UninitializeLangHelper).
    const std::string& GetLanguage() const { return m_language; }

private:
    std::string m_language;
};
CLanguageHelper* GetLanguageHelper();

class CThemeManager {
public:
    void LoadTheme(const std::string& path);
    const std::string& GetThemePath() const { return m_path; }

private:
    std::string m_path;
};
CThemeManager* GetThemeManager();

namespace platform {
namespace ui {
// Answers of the screens' queries (tests set them).
// Becoming idle after not being idle runs the idle screen's shown hooks.
void setInIdle(bool idle);
// While blocked, UIManager_ReturnToIdle leaves the screen in front open (as a
// screen that cannot be left at once would).
void setReturnToIdleBlocked(bool blocked);
void setInTalk(bool talk);
void setTopWndIdle(bool idle);
// LogicUIManager_IsTopWndZero's answer: the wizard's dialog sets it when it
// shows a page and clears it when it closes; tests set it too.
void setTopWndZero(bool top);
void setKeyGuard(bool enabled, bool locked);
// keyGuard_IsEnableModuld's answer (true at start).
void setKeyGuardModuleEnabled(bool enabled);
// keyGuard_GetKeyGuardType's answer (0 at start).
void setKeyGuardType(int type);
// The emergency-number check behind keyGuard_IsEmergencyNumber (the talk
// logic installs the phone's emergency numbers at start-up).
void setEmergencyNumberCheck(std::function<bool(const std::string&)> check);
void setTestRunning(bool running);
// Whether the idle dialog can be created (false: CreatePrivateDlg gives null).
void setDialogCreation(bool ok);
// Whether handling an injected key press sets g_bAfterInit back to true, as
// the screens do on the device (default true; tests turn it off to see what
// the caller left in the flag).
void setKeyPressRestoresAfterInit(bool restores);
// Whether the menu controller opens the pages asked for (EnterPageByType's
// answer; true at start).
void setMenuPageOpens(bool opens);
// Ldap_IsOn's answer.
void setLdapOn(bool on);
// Whether the menu title manager exists (true at start).
void setMenuTitleManagerPresent(bool present);
// Whether the menu controller exists (true at start).
void setMenuControllerPresent(bool present);
// A settings page of the menu controller, under the click action that opens
// it. The record it hands out carries `recordAction` (normally the same click
// action) and, with `hasList`, the page's items.
struct MenuPage {
    std::string title;
    std::string recordAction;
    bool hasList = true;
    std::vector<NS_MENU::MenuItemData> items;
};
// Loads a page (replacing one under the same action; lists handed out for it
// before stay valid until clearMenuPages).
void setMenuPage(const std::string& action, const MenuPage& page);
// Forgets every page.
void clearMenuPages();
// The languages the language service offers, in order (at start English,
// Deutsch, Français), and whether listing them fails.
void setLanguages(const std::vector<CLangInfo>& languages);
std::vector<CLangInfo> defaultLanguages();
void setLanguageListFails(bool fails);
// Translations of TranslateText (UTF-8 texts); empty: every text stays.
void setTranslations(const std::map<std::string, std::string>& table);
// The XML browser's status lines the idle screen shows now.
std::vector<CustomNotify> xmlBrowserStatusLines();
}  // namespace ui
}  // namespace platform
