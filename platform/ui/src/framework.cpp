// Screens framework stand-in: journals calls, answers queries.
#include <algorithm>
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <cstdio>
#include <memory>
#include <vector>

#include <QString>

#include "platform/journal.h"
#include "screens_internal.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"

// Defined elsewhere; inputHook_SendKey sets it to true on an injected press.
extern bool g_bAfterInit;

namespace {

// Only half of the idle answer: UIManager_IsInIdle also wants no dialog drawn. The flag may thus
// be true while a dialog covers the idle screen.
std::atomic<bool> g_inIdle{true};
std::atomic<bool> g_inTalk{false};
// Kept apart from g_inIdle, so that setTopWndIdle can make the two queries disagree.
// UIManager_ReturnToIdle sets both.
std::atomic<bool> g_topIdle{true};
std::atomic<bool> g_topZero{false};
std::atomic<bool> g_keyGuardEnabled{false};
std::atomic<bool> g_keyGuardLocked{false};
std::atomic<bool> g_keyGuardModuleEnabled{true};
std::atomic<int> g_keyGuardType{0};
// Main thread only.
std::function<bool(const std::string&)>& emergencyCheck()
{
    // Empty until setEmergencyNumberCheck fills it through this reference; while it is empty no
    // number counts as an emergency number.
    static std::function<bool(const std::string&)> check;
    return check;
}
std::atomic<bool> g_testRunning{false};
std::atomic<bool> g_ldapOn{false};
std::atomic<bool> g_dialogCreation{true};
std::atomic<bool> g_keyRestoresAfterInit{true};
// While set, UIManager_ReturnToIdle journals the call and does nothing more.
std::atomic<bool> g_returnBlocked{false};
std::atomic<bool> g_menuPageOpens{true};
std::atomic<bool> g_menuTitlesPresent{true};
std::atomic<bool> g_menuControllerPresent{true};

// Pages of the menu controller (main thread only). Replaced pages are kept
// until cleared, so lists handed out stay valid.
struct LoadedPage {
    std::string title;
    // Handed out as the click action of the list record, and may differ from the action the page
    // is stored under.
    std::string recordAction;
    // When false, the page is still found and has a title, but its list pointer is null.
    bool hasList = true;
    NS_MENU::MenuItemList items;
};
// Maps an action to the pages loaded for it, the newest last. A std::list does not move its
// elements when one is appended, which is what keeps pointers to older items usable; a vector
// would break them.
std::map<std::string, std::list<LoadedPage>>& menuPages()
{
    static std::map<std::string, std::list<LoadedPage>> pages;
    return pages;
}
// Gives the newest page of the action, or null when there is none. It uses find rather than the
// index operator, so asking for an unknown action adds no entry.
const LoadedPage* menuPage(const std::string& action)
{
    auto it = menuPages().find(action);
    return it == menuPages().end() || it->second.empty() ? nullptr : &it->second.back();
}

// Hooks of the idle screen; used on the main thread only.
std::vector<IdleScreenUI_ShownHook>& shownHooks()
{
    static std::vector<IdleScreenUI_ShownHook> hooks;
    return hooks;
}

// The idle screen has become the top screen again.
void idleScreenShown()
{
    platform::journal::record("IdleScreenUI_Shown()");
    // A hook may add or remove hooks: run over a copy.
    std::vector<IdleScreenUI_ShownHook> hooks = shownHooks();
    // Because of the copy, a hook removed by an earlier hook still runs in this round, and one
    // added now waits for the next time the idle screen is shown.
    for (IdleScreenUI_ShownHook hook : hooks) {
        hook();
    }
}

void rec(const std::string& s)
{
    platform::journal::record(s);
}

// Adds quotes around the text without escaping quotes inside it.
std::string q(const std::string& s)
{
    return "\"" + s + "\"";
}

}  // namespace

void UIManager_Init()
{
    rec("UIManager_Init()");
}

void UIManager_SetMainWnd(CMainWnd* wnd)
{
    rec(std::string("UIManager_SetMainWnd(") + (wnd != nullptr ? "main" : "null") + ")");
}

// Drawn dialogs count against idle even when the flag is set, so closing the last one can make
// this true with no change of the flag.
bool UIManager_IsInIdle()
{
    return g_inIdle.load() && platform::ui::detail::drawnDialogCount() == 0;
}

bool UIManager_IsInTalk()
{
    return g_inTalk.load();
}

void UIManager_ReturnToIdle(bool flag)
{
    rec(std::string("UIManager_ReturnToIdle(") + (flag ? "true" : "false") + ")");
    if (g_returnBlocked.load()) {
        return;
    }
    // Has to be read before the dialogs are closed and the flag is set; afterwards the answer
    // would be true and the hooks would not run. With the flag set and one dialog drawn, wasIdle
    // is false, so the return counts as the idle screen being shown again.
    bool wasIdle = UIManager_IsInIdle();
    platform::ui::detail::closeDialogsForIdle();
    g_inIdle = true;
    g_topIdle = true;
    if (!wasIdle) {
        idleScreenShown();
    }
}

bool LogicUIManager_IsTopWndIdle()
{
    return g_topIdle.load() && platform::ui::detail::drawnDialogCount() == 0;
}

namespace platform {
namespace ui {
namespace detail {
bool dialogCreationAllowed()
{
    return g_dialogCreation.load();
}

// Runs the hooks on each call made while the idle flag is set. Unlike UIManager_ReturnToIdle it
// does not compare with the earlier state, so callers should use it only when the idle screen
// really comes to the front.
void idleScreenInFront()
{
    if (g_inIdle.load()) {
        idleScreenShown();
    }
}
}  // namespace detail
}  // namespace ui
}  // namespace platform

// True when forced by setTopWndZero or when the top dialog has exactly this class name. Renaming
// that class would silently change the answer.
bool LogicUIManager_IsTopWndZero()
{
    return g_topZero.load() || platform::ui::detail::topDialogClassName() == "CDlgAutoboard";
}

CNetworkChangeObject* GetNetworkChangeObjectInstance()
{
    static CNetworkChangeObject object;
    return &object;
}

namespace NS_MENU {

// Switching the controller off only hides it: the object lives on, so pointers taken earlier stay
// valid, and callers have to expect null.
CMenuController* CMenuController::GetInstance()
{
    static CMenuController controller;
    return g_menuControllerPresent.load() ? &controller : nullptr;
}

// An unknown action and a page with an empty title look the same to the caller.
std::string CMenuController::GetTitleByClickAction(const std::string& action)
{
    rec("CMenuController::GetTitleByClickAction(" + q(action) + ")");
    const LoadedPage* page = menuPage(action);
    return page != nullptr ? page->title : std::string();
}

// There are three outcomes: an unknown action returns the record as constructed, a page without a
// list returns its action with a null list, and otherwise the pointer leads to the items held in
// menuPages. The caller does not own that list, and it lives until clearMenuPages.
MenuItemListData CMenuController::GetMenuListByClickAction(const std::string& action)
{
    rec("CMenuController::GetMenuListByClickAction(" + q(action) + ")");
    MenuItemListData data;
    // The stored pages are not const objects, so the cast is well defined. Changes made through
    // the list pointer land in the stored page and are seen by the next query.
    LoadedPage* page = const_cast<LoadedPage*>(menuPage(action));
    if (page != nullptr) {
        data.m_strClickAction = page->recordAction;
        data.m_pItemList = page->hasList ? &page->items : nullptr;
    }
    return data;
}

// The answer comes from setMenuPageOpens and does not depend on the arguments; a refused call is
// journaled as well.
bool CMenuController::EnterPageByType(int page, int index, bool flag)
{
    rec("CMenuController::EnterPageByType(" + std::to_string(page) + ", " + std::to_string(index) + ", " +
        (flag ? "true" : "false") + ")");
    return g_menuPageOpens.load();
}

bool CMenuController::DoAction(const std::string& action)
{
    rec("CMenuController::DoAction(" + q(action) + ")");
    return true;
}

int CMenuController::GetIndexByPageEnum(int page)
{
    rec("CMenuController::GetIndexByPageEnum(" + std::to_string(page) + ")");
    return 0;
}

CMenuTitleManager* CMenuTitleManager::GetInstance()
{
    static CMenuTitleManager manager;
    return g_menuTitlesPresent.load() ? &manager : nullptr;
}

void CMenuTitleManager::SetTitle(const std::string& action, const std::string& title)
{
    rec("CMenuTitleManager::SetTitle(" + q(action) + ", " + q(title) + ")");
}

}  // namespace NS_MENU

// Defines a function that takes nothing and journals its own name: JOURNALED(talkUI_Init) becomes
// a talkUI_Init that records "talkUI_Init()". The definition is complete, so uses need no
// semicolon.
#define JOURNALED(name)     \
    void name()             \
    {                       \
        rec(#name "()");    \
    }

JOURNALED(Idle_RegisterDlgClass)
JOURNALED(dsskeyUI_RegisterDlgClass)
JOURNALED(talkUI_Init)
JOURNALED(BaseUI_RegisterDlgClass)
JOURNALED(SettingUI_RegisterDlgClass)
JOURNALED(MessageUI_RegisterDlgClass)
JOURNALED(CallLogUI_RegisterDlgClass)
JOURNALED(DM_InitData)
JOURNALED(SettingUI_Init)
JOURNALED(SettingUI_OpenStatus)
JOURNALED(SuperSearch_PreInit)
JOURNALED(dsskeyUI_Open)
JOURNALED(talkUI_UpdateChannelIcon)
JOURNALED(Ldap_Init)
JOURNALED(Ldap_Final)

bool Ldap_IsOn()
{
    return g_ldapOn.load();
}
JOURNALED(IdleScreenUI_PopupRemoteFailedMissionMessage)
JOURNALED(IdleScreenUI_PopupHoteDeskBaseMessage)
JOURNALED(powerled_Init)
JOURNALED(TestMode_Init)

void dsskeyUI_PopMessageBox(int keyType, const char* text)
{
    // A null text is journaled as "", because a std::string cannot be built from a null pointer.
    rec("dsskeyUI_PopMessageBox(" + std::to_string(keyType) + ", " + q(text != nullptr ? text : "") + ")");
}

void IdleScreenUI_PopupNetWorkMessage(int kind)
{
    rec("IdleScreenUI_PopupNetWorkMessage(" + std::to_string(kind) + ")");
}

void IdleScreenUI_PopupMissCall(int count)
{
    rec("IdleScreenUI_PopupMissCall(" + std::to_string(count) + ")");
}

void IdleScreenUI_PopupVoiceMailMessageBox(int count)
{
    rec("IdleScreenUI_PopupVoiceMailMessageBox(" + std::to_string(count) + ")");
}

void IdleScreenUI_PopupNewMessage(int count)
{
    rec("IdleScreenUI_PopupNewMessage(" + std::to_string(count) + ")");
}

void IdleScreenUI_PopupCallForward(int count)
{
    rec("IdleScreenUI_PopupCallForward(" + std::to_string(count) + ")");
}

void IdleScreenUI_PopupRemoteControlMessage()
{
    rec("IdleScreenUI_PopupRemoteControlMessage()");
}

namespace {
// Copies of the lines from the latest update, independent of the caller's list, for
// xmlBrowserStatusLines to return later.
std::vector<CustomNotify>& xmlBrowserLines()
{
    static std::vector<CustomNotify> lines;
    return lines;
}

IdleScreenUI_XMLBrowserViewProc g_xmlBrowserView = nullptr;
}  // namespace

void IdleScreenUI_SetXMLBrowserView(IdleScreenUI_XMLBrowserViewProc proc)
{
    g_xmlBrowserView = proc;
}

void IdleScreenUI_UpdateXMLBrowser(KRList<CustomNotify>& lines)
{
    std::vector<CustomNotify>& shown = xmlBrowserLines();
    // An update replaces the earlier lines, so an empty list clears the display record.
    shown.clear();
    std::string texts;
    for (KRList<CustomNotify>::_inner_node* n = lines.begin(); n != lines.end(); n = n->next) {
        shown.push_back(n->value);
        texts += (texts.empty() ? "" : " | ") + n->value.text;
    }
    rec("IdleScreenUI_UpdateXMLBrowser(" + texts + ")");
    // GetMainWndInstance creates the window when there is none, so it is asked only if a view is
    // set; without a view an update leaves no window behind. It also returns null before the
    // application object exists.
    CMainWnd* wnd = g_xmlBrowserView != nullptr ? GetMainWndInstance() : nullptr;
    if (wnd != nullptr) {
        g_xmlBrowserView(wnd->GetIdleScreen(), lines);
    }
}

// Null hooks are dropped here so that idleScreenShown can call each entry unchecked. Adding a hook
// twice keeps one entry, so it runs once per showing and one removal is enough.
void IdleScreenUI_AddShownHook(IdleScreenUI_ShownHook hook)
{
    if (hook == nullptr) {
        return;
    }
    auto& hooks = shownHooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) {
        hooks.push_back(hook);
    }
}

void IdleScreenUI_RemoveShownHook(IdleScreenUI_ShownHook hook)
{
    auto& hooks = shownHooks();
    // remove only moves the kept hooks forward and erase cuts off the rest; for a hook that was
    // not added nothing changes.
    hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

namespace ledlamp {
void ledlamp_Init()
{
    rec("ledlamp::ledlamp_Init()");
}

void ledlamp_PostEvent(int event, bool on)
{
    rec("ledlamp::ledlamp_PostEvent(" + std::to_string(event) + ", " + (on ? "true" : "false") + ")");
}

void ledlamp_PostCustomEvent(int index, int onMs, int offMs)
{
    rec("ledlamp::ledlamp_PostCustomEvent(" + std::to_string(index) + ", " + std::to_string(onMs) + ", " +
        std::to_string(offMs) + ")");
}
}  // namespace ledlamp

void inputHook_EnableHook(int type)
{
    rec("inputHook_EnableHook(" + std::to_string(type) + ")");
}

void inputHook_SendKey(int keyCode, bool pressed)
{
    char code[16];
    // At most "0x", eight digits and the terminator, 11 of the 16 bytes.
    snprintf(code, sizeof(code), "0x%x", keyCode);
    rec(std::string("inputHook_SendKey(") + code + ", " + (pressed ? "true" : "false") + ")");
    // The idle screen handles the injected press and ends the start-up state.
    if (pressed && g_keyRestoresAfterInit.load()) {
        g_bAfterInit = true;
    }
    // Comes after the flag is set, so whatever handles the press already finds the start-up state
    // ended. A release is delivered too but leaves the flag alone.
    platform::ui::detail::deliverKey(keyCode, pressed);
}

void TestMode_TestBegin()
{
    rec("TestMode_TestBegin()");
    // Stays set until setTestRunning(false).
    g_testRunning = true;
}

bool TestMode_IsTestRunning()
{
    return g_testRunning.load();
}

bool keyGuard_IsEnable()
{
    return g_keyGuardEnabled.load();
}

bool keyGuard_IsLock()
{
    return g_keyGuardLocked.load();
}

// Both arguments are ignored: one flag answers for all modules.
bool keyGuard_IsEnableModuld(int, void*)
{
    return g_keyGuardModuleEnabled.load();
}

int keyGuard_GetKeyGuardType()
{
    return g_keyGuardType.load();
}

bool keyGuard_IsEmergencyNumber(const std::string& number)
{
    // Calling an empty std::function throws, so its presence is tested first.
    return emergencyCheck() ? emergencyCheck()(number) : false;
}

void SettingUI_VoiceMailCallOut(int lineId)
{
    rec("SettingUI_VoiceMailCallOut(" + std::to_string(lineId) + ")");
}

void keyGuard_Lock(bool lock)
{
    rec(std::string("keyGuard_Lock(") + (lock ? "true" : "false") + ")");
    // Set whether or not the guard is enabled; keyGuard_IsLock reports this flag alone.
    g_keyGuardLocked = lock;
}

void keyGuard_Enable(bool enable)
{
    rec(std::string("keyGuard_Enable(") + (enable ? "true" : "false") + ")");
    g_keyGuardEnabled = enable;
    // Switching the guard off also unlocks it, while switching it on leaves the lock as it is.
    // Without this, keyGuard_IsLock could go on reporting a lock after the guard was disabled.
    if (!enable) {
        g_keyGuardLocked = false;
    }
}

namespace {
// The name also forms the file path: "Deutsch" gives "/phone/resource/lang/Deutsch.qm". The shown
// name has no part in it.
CLangInfo language(const char* name, const char* shown)
{
    CLangInfo info;
    info.m_strName = name;
    info.m_strShownName = shown;
    info.m_strFile = std::string("/phone/resource/lang/") + name + ".qm";
    info.m_strFont = "Sans";
    return info;
}

// Main thread only.
std::vector<CLangInfo>& offeredLanguages()
{
    // Starts out with the default languages on first use; setLanguages replaces the whole list.
    static std::vector<CLangInfo> languages = platform::ui::defaultLanguages();
    return languages;
}
std::atomic<bool> g_languageListFails{false};
}  // namespace

bool CLanguageHelper::GetAllLangInfo(LangInfoArray& languages)
{
    // Cleared before anything can fail, so a forced failure leaves the caller with an empty array
    // rather than old entries.
    languages.Clear();
    if (g_languageListFails) {
        return false;
    }
    const std::vector<CLangInfo>& offered = offeredLanguages();
    // The array must have its full size before the loop assigns by index.
    if (!languages.SetArraySize(static_cast<int>(offered.size()))) {
        return false;
    }
    for (size_t i = 0; i < offered.size(); ++i) {
        languages[static_cast<int>(i)] = offered[i];
    }
    return true;
}

void CLanguageHelper::InitializeLangHelper(const std::string& language)
{
    m_language = language;
    rec("CLanguageHelper::InitializeLangHelper(" + q(language) + ")");
}

void CLanguageHelper::UninitializeLangHelper()
{
    m_language.clear();
    rec("CLanguageHelper::UninitializeLangHelper()");
}

namespace {
// Main thread only.
std::map<std::string, std::string>& translations()
{
    static std::map<std::string, std::string> table;
    return table;
}
}  // namespace

// Looks the whole text up as UTF-8, with no partial matches, and returns it unchanged when there
// is no entry. The other two overloads convert their argument and end up here.
QString CLanguageHelper::TranslateText(const QString& text)
{
    // Spares the conversion to a std::string while no translations are set.
    if (translations().empty()) {
        return text;
    }
    auto it = translations().find(text.toStdString());
    return it == translations().end() ? text : QString::fromStdString(it->second);
}

QString CLanguageHelper::TranslateText(const std::string& text)
{
    return TranslateText(QString::fromStdString(text));
}

QString CLanguageHelper::TranslateText(const char* text)
{
    // Null is treated as an empty text.
    return TranslateText(QString::fromUtf8(text != nullptr ? text : ""));
}

CLanguageHelper* GetLanguageHelper()
{
    static CLanguageHelper helper;
    return &helper;
}

void CThemeManager::LoadTheme(const std::string& path)
{
    m_path = path;
    rec("CThemeManager::LoadTheme(" + q(path) + ")");
}

CThemeManager* GetThemeManager()
{
    static CThemeManager manager;
    return &manager;
}

namespace platform {
namespace ui {
void setInIdle(bool idle)
{
    // exchange sets the flag and yields the old value in one step, so the hooks run only on a
    // change from false to true; a second setInIdle(true) does nothing more. Drawn dialogs are not
    // considered here, unlike in UIManager_ReturnToIdle.
    bool wasIdle = g_inIdle.exchange(idle);
    if (idle && !wasIdle) {
        idleScreenShown();
    }
}
void setReturnToIdleBlocked(bool blocked)
{
    g_returnBlocked = blocked;
}
void setInTalk(bool talk)
{
    g_inTalk = talk;
}
void setTopWndIdle(bool idle)
{
    g_topIdle = idle;
}
void setTopWndZero(bool top)
{
    g_topZero = top;
}
// Sets both flags directly, without a journal entry and without the unlocking that
// keyGuard_Enable(false) does.
void setKeyGuard(bool enabled, bool locked)
{
    g_keyGuardEnabled = enabled;
    g_keyGuardLocked = locked;
}
void setLdapOn(bool on)
{
    g_ldapOn = on;
}

void setKeyGuardModuleEnabled(bool enabled)
{
    g_keyGuardModuleEnabled = enabled;
}
void setKeyGuardType(int type)
{
    g_keyGuardType = type;
}
void setEmergencyNumberCheck(std::function<bool(const std::string&)> check)
{
    // Passing an empty function removes the check again.
    emergencyCheck() = std::move(check);
}
void setTestRunning(bool running)
{
    g_testRunning = running;
}
void setDialogCreation(bool ok)
{
    g_dialogCreation = ok;
}
void setKeyPressRestoresAfterInit(bool restores)
{
    g_keyRestoresAfterInit = restores;
}
void setMenuPageOpens(bool opens)
{
    g_menuPageOpens = opens;
}
void setMenuTitleManagerPresent(bool present)
{
    g_menuTitlesPresent = present;
}
void setMenuControllerPresent(bool present)
{
    g_menuControllerPresent = present;
}
void setMenuPage(const std::string& action, const MenuPage& page)
{
    LoadedPage loaded;
    loaded.title = page.title;
    loaded.recordAction = page.recordAction;
    loaded.hasList = page.hasList;
    // Copies the items, so the caller's page may go away afterwards.
    loaded.items.assign(page.items.begin(), page.items.end());
    // Appended behind earlier pages of the same action: this one answers from now on, while lists
    // already handed out from the older ones keep their contents.
    menuPages()[action].push_back(std::move(loaded));
}
void clearMenuPages()
{
    // Destroys the replaced pages too. List pointers obtained from GetMenuListByClickAction dangle
    // after this, so call it only when none is still in use.
    menuPages().clear();
}

std::vector<CLangInfo> defaultLanguages()
{
    return {language("English", "English"), language("Deutsch", "Deutsch"), language("Français", "Français")};
}

void setLanguages(const std::vector<CLangInfo>& languages)
{
    offeredLanguages() = languages;
}

void setLanguageListFails(bool fails)
{
    g_languageListFails = fails;
}

void setTranslations(const std::map<std::string, std::string>& table)
{
    // Replaces the whole table; an empty one turns translation off.
    translations() = table;
}

std::vector<CustomNotify> xmlBrowserStatusLines()
{
    // Returns a copy, which a later update does not change.
    return xmlBrowserLines();
}
}  // namespace ui
}  // namespace platform
