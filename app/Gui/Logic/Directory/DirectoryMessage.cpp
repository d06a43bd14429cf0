// Start of the directory's message handling and the two handlers.
#include "Directory/DirectoryMessage.h"

#include <cstdio>

#include "Directory/ContactBroadSoftModel.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactGroupController.h"
#include "Directory/ContactRemoteModel.h"
#include "Directory/DirectoryShortcut.h"
#include "Directory/XPortFactory.h"
#include "Directory/directory_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace NS_DIRECTORY {

namespace {

// Both payload values are 0, so a receiver learns only which notification it is and has to fetch
// the changed data itself.
void Notify(unsigned int id)
{
    QelMsgHandler_NotifyApp(false, id, 0, 0);
}

// The click action is the key under which the title is stored, so it must match the menu entry's
// action text exactly. The title is taken by value because the fallback may replace it.
void SetMenuTitle(const char* clickAction, std::string title, const char* fallback)
{
    if (title.empty()) {
        title = fallback;
    }
    // Without a title manager the title is dropped; the callers go on and are not told.
    if (NS_MENU::CMenuTitleManager* titles = NS_MENU::CMenuTitleManager::GetInstance()) {
        titles->SetTitle(clickAction, title);
    }
}

// The list is read again before the notification goes out, so receivers that ask at once find the
// new entries. A failed reload is notified too, because the old entries are gone by then.
void ReloadShortcuts()
{
    CDirectoryShortcut::GetInstance().ReloadConfigure();
    Notify(DIR_NOTIFY_SHORTCUT_CHANGED);
}

// Group 46: import or export of the default exchange file.
int OnContactXport(long request)
{
    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    // An import or export must not overlap the background reload of the same contact files, so the
    // request is refused rather than queued and the sender has to ask again. Without a model this
    // check is passed over.
    if (model != nullptr && model->IsReloadGroupAndItemByHttp()) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: contact files reloading, xport refused\n");
        return DIR_XPORT_BUSY;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: begin to xport contact. (%ld)\n", request);
    int result = 0;
    switch (request) {
    case DIR_XPORT_IMPORT:
        // The null path stands for the default exchange file. The first two flags together keep
        // the existing contacts and groups, the last one adds the size check. So requests 0 and 3
        // make the same call and differ only in their log text, 2 sets the first two flags and 4
        // only the last.
        result = XPortFactory::ImportByPath(nullptr, false, false, false);
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: imported result (%d)\n", result);
        break;
    case DIR_XPORT_EXPORT:
        result = XPortFactory::ExportToPath(nullptr);
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: exported result (%d)\n", result);
        break;
    case DIR_XPORT_APPEND:
        result = XPortFactory::ImportByPath(nullptr, true, true, false);
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: append csv result (%d)\n", result);
        break;
    case DIR_XPORT_INSERT:
        result = XPortFactory::ImportByPath(nullptr, false, false, false);
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: insert csv result (%d)\n", result);
        break;
    case DIR_XPORT_IMPORT_CHECKED:
        result = XPortFactory::ImportByPath(nullptr, false, false, true);
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: imported result (%d)\n", result);
        break;
    default:
        // Nothing was asked that the directory knows: no success to report.
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: unknown xport request (%ld)\n", request);
        return 1;
    }
    // Here 0 means success, unlike in the remote phonebook handler below. A successful export
    // passes this test as well and is announced like an import.
    if (result == 0) {
        Notify(DIR_NOTIFY_CONTACT_CHANGED);
    }
    return result;
}

// Group 47: the remote phonebook.
int OnRemotePhonebook(long request)
{
    CContactRemoteModel* remote = CContactRemoteModel::GetInstance();
    if (remote == nullptr) {
        return 0;
    }
    int result = 0;
    if (request == 0) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Begin to reload romote config file!\n");
        result = remote->ReloadConfigure();
        // The display name is asked for after the reload, so that a name changed by the new
        // configuration is used. The title is set even when the reload failed.
        SetMenuTitle("OpenDirectoryPage(remote_contact_list.xml)", Directory_GetRemoteDisplayName(), "Remote DIR");
        // A nonzero result is success here. The shortcuts follow because the "remotedirectory"
        // entry is shown only while a remote phonebook is configured.
        if (result != 0) {
            Notify(DIR_NOTIFY_REMOTE_RELOADED);
            ReloadShortcuts();
        }
    } else if (request == 1) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote update change\n");
        // The refresh leaves the result at 0, so the reply does not tell whether it did anything;
        // other lParam values also give 0.
        remote->ProcessAutoUpdate();
    }
    return result;
}

// Groups 49, 55 and 54: the server directory.
int OnBroadSoftReload(CContactBroadSoftModel* broadSoft)
{
    const int result = broadSoft->ReloadConfigure(true);
    SetMenuTitle("OpenDirectoryPage(broadsoft_contact_list.xml)", Directory_GetBroadSoftDisplayName(),
                 "BroadSoft PhoneBook");
    // Nonzero means that the reload was refused, the opposite of the remote phonebook's result.
    // Only the refusal is notified from here.
    if (result != 0) {
        Notify(DIR_NOTIFY_BROADSOFT_REFUSED);
    }
    return result;
}

}  // namespace

// Dispatches on the group in wParam; lParam matters only to groups 46 and 47. The meaning of the
// result depends on the group: 0 is success for an import, failure for a remote reload, and also
// the reply of the shortcut and black list groups and of unknown ones.
int OnDirectoryMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "message(0x%x), wparam(0x%x), lparam(0x%x)\n", msg.message,
            static_cast<unsigned int>(msg.wParam), static_cast<unsigned int>(msg.lParam));
    int result = 0;
    switch (msg.wParam) {
    case DIR_CONFIG_CONTACT_RELOAD:
        if (CContactGeneralModel* model = CContactGeneralModel::GetInstance()) {
            app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: begin to reload contact and group.\n");
            // This only starts the reload, which goes on in the background; until it ends, group
            // 46 is answered with 12.
            model->ReloadGroupAndItemByHttp();
            model->SetContactUpdateMark(3);
        }
        // The reply says that the request was taken, not that the files were loaded; it is 1
        // without a model too.
        result = 1;
        break;
    case DIR_CONFIG_SUPERSEARCH:
    case DIR_CONFIG_SUPERSEARCH_2:
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "OnDirectoryMessage Handle ST_SUPERSEARCH\n");
        ReloadShortcuts();
        break;
    case DIR_CONFIG_FAVORITE:
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "OnDirectoryMessage ST_FAVORITE_CONFIG\n");
        ReloadShortcuts();
        break;
    case DIR_CONFIG_CONTACT_XPORT:
        result = OnContactXport(static_cast<long>(msg.lParam));
        break;
    case DIR_CONFIG_REMOTE_PHONEBOOK:
        result = OnRemotePhonebook(static_cast<long>(msg.lParam));
        break;
    case DIR_CONFIG_BROADSOFT:
    case DIR_CONFIG_BROADSOFT_2:
        if (CContactBroadSoftModel* broadSoft = CContactBroadSoftModel::GetInstance()) {
            result = OnBroadSoftReload(broadSoft);
        }
        break;
    case DIR_CONFIG_BROADSOFT_CUSTOM:
        if (CContactBroadSoftModel* broadSoft = CContactBroadSoftModel::GetInstance()) {
            app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Begin to reload broadsoft config file!\n");
            // Cleared before the reload, so that a reload reading this setting already finds it
            // empty.
            configParser_SetConfigString("BsftCustomListUse", "");
            result = OnBroadSoftReload(broadSoft);
        }
        break;
    case DIR_CONFIG_BLACKLIST_SHOW:
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Contact, Black list show changed, begin to post message.\n");
        Notify(DIR_NOTIFY_CONTACT_CHANGED);
        break;
    default:
        break;
    }
    // Each case leaves the switch by break, so every message gets here and a waiting sender is
    // answered exactly once.
    msg.lResult = result;
    msg.ReplyMessage(result);
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Directory:refObj.lResult: %d\n", msg.lResult);
    return result;
}

int OnTimerOut(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != TM_TIMER) {
        return -1;
    }
    // The objects are not made for a timer: without the model neither save
    // timer runs.
    CContactGeneralModel* model = CContactGeneralModel::PeekInstance();
    if (model == nullptr) {
        return -1;
    }
    const unsigned int id = static_cast<unsigned int>(msg.wParam);
    // Both savers get the timer id, and both results are stored before they are combined, so the
    // contact saver runs even when the group saver returned false. A result of -1 therefore does
    // not mean that nothing was saved: one true and one false also give it.
    const bool groups = CContactGroupController::GetInstance()->OnTimeoutSaveGroup(id);
    const bool contacts = model->OnTimeoutSaveContact(id);
    return groups && contacts ? 0 : -1;
}

bool IsNetworkConnected()
{
    return netIsNetworkReady();
}

std::string IntToString(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
    // hold any int.
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return text;
}

}  // namespace NS_DIRECTORY

// Until this has run, neither handler receives messages. It returns 1 whatever the two
// registrations give.
extern "C" int Directory_RegisterMessage()
{
    platform::journal::record("Directory_RegisterMessage()");
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED,
                                    &NS_DIRECTORY::OnDirectoryMessage);
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, &NS_DIRECTORY::OnTimerOut);
    return 1;
}
