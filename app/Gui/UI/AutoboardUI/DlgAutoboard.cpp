// The zero-touch wizard's screen.
#include "DlgAutoboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "AutoboardUI/autoboardui_api.h"
#include "Autoboard/autoboard_api.h"
#include "Autoboard/zero_pages.h"
#include "Backlight/backlight_api.h"
#include "DlgZeroNetwork.h"
#include "DlgZeroStatus.h"
#include "ZeroNetworkTypes.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/ime.h"
#include "ui/mainwnd.h"
#include "ui/subpage.h"
#include "ui/uistyle.h"

namespace {

// Autoboard_RegisterDlgClass registers the dialog under this name and Autoboard_OpenDlg looks it
// up and creates it by the same name, so both must keep using this one constant.
const char kClassName[] = "CDlgAutoboard";
const char kQuestion[] = "Update, ok or cancel?";

struct SoftKey {
    const char* title;   // null: the framework's default title
    const char* action;  // null: the framework's default action
};

// One row per wizard page, tying the number used in the switches to the name used by the callers.
// Soft keys left as {} get null title and action, so those keys keep the framework's defaults.
struct PageInfo {
    ZeroPageType type;
    const char* name;
    const char* title;
    const char* text;
    SoftKey keys[4];
};

// The texts are translation keys and stay as they are, misspellings included.
const PageInfo kPages[] = {
    {0, zero::kPageMain, "Autoboard", kQuestion,
     {{"Cancel", "Quit"}, {"Status", "status"}, {nullptr, nullptr}, {"OK", "next"}}},
    {1, zero::kPageNetwork, "Network", "",
     {{"Back", "back"}, {nullptr, "IME"}, {"Switch", "IMEDELETE"}, {"Next", "next"}}},
    {2, zero::kPageUpdating, "Autoboard", "Config Updating", {}},
    {3, zero::kPageUpdateFail, "Autoboard", "Update Skipped", {{}, {}, {}, {"OK", "Quit"}}},
    {4, zero::kPageUpdateFinish, "Autoboard", "Update finish", {{}, {}, {}, {"OK", "Quit"}}},
    {5, zero::kPageNetworkCheck, "Autoboard", "Network Checking...", {}},
    {6, zero::kPageNetworkFail, "Autoboard",
     "Network Unavailable.\nPlease check the network cable \n or contact your administrator.", {}},
    {7, zero::kPageRebooting, "Autoboard", "Network changed. Rebooting", {}},
    {8, zero::kPageRedirectorNote, "", "Sending Provision Requests...", {{}, {}, {}, {"Cancel", "Cancel"}}},
    {9, zero::kPageRedirectorConfig, "Redirector", "",
     {{"Submit", "submit"}, {nullptr, "IME"}, {"Delete", "IMEDELETE"}, {"Exit", "exit"}}},
    {10, zero::kPageRedirectorFailed, "Redirector", "Redirct Updating Failed", {{}, {}, {}, {"Exit", "exit"}}},
    {11, zero::kPageRedirectorFinish, "Redirector", "Update finish", {{}, {}, {}, {"OK", "Quit"}}},
    {12, zero::kPageStatus, "Status", "", {{}, {}, {}, {"OK", "back"}}},
};
// Stands in for a type without a row, such as the -1 that ActionToType returns for an unknown
// name, so that pageInfo can hand out a reference in every case.
const PageInfo kUnknownPage = {-1, "", "Autoboard", "", {}};

// Searches by the type field and not by array position, so rows may be reordered, but each type
// must stay unique because the first match wins. The reference stays valid for the whole process,
// as both the table and the fallback are static.
const PageInfo& pageInfo(ZeroPageType type)
{
    for (const PageInfo& page : kPages) {
        if (page.type == type) {
            return page;
        }
    }
    return kUnknownPage;
}

QString tr_(const char* text)
{
    return CLanguageHelper::TranslateText(text);
}

// Takes back the timer lock and the stopped check timer that Init sets on the main window. Calling
// it twice does no harm in this file's flow: OnAction may call it first and Uninit again later.
void unlockMainWindowTimers()
{
    if (CMainWnd* wnd = GetMainWndInstance()) {
        wnd->SetTimerLock(false);
        wnd->SetCheckTimerActive(true);
    }
}

}  // namespace

CDlgAutoboard::CDlgAutoboard()
{
    m_iWindowType = 12;
    m_iOptionFlags |= 1;
    m_ui.setupUi(this);
    InitData();
}

CDlgAutoboard::~CDlgAutoboard() = default;

CBaseDialog* CDlgAutoboard::CreateInstance()
{
    return new CDlgAutoboard;
}

// Returns -1 when no row has the name; the page is then drawn with an empty text and the fallback
// title.
ZeroPageType CDlgAutoboard::ActionToType(const std::string& name)
{
    app_log(zeroui::kLogWizard, APP_LOG_DEBUG, "CDlgAutoboard::ActionToType Action(%s)\n", name.c_str());
    ZeroPageType type = -1;
    for (const PageInfo& page : kPages) {
        if (name == page.name) {
            type = page.type;
            break;
        }
    }
    app_log(zeroui::kLogWizard, APP_LOG_DEBUG, "CDlgAutoboard::ActionToType eType(%d)\n", type);
    return type;
}

// Runs once, from the constructor, and needs setupUi to have created the widgets first. The timers
// and both sub-pages get this dialog as their parent. The sub-pages and the redirector form start
// hidden; RefreshPage shows the one a page needs.
void CDlgAutoboard::InitData()
{
    m_pRemainTimer = new platform::ui::CUiTimer(this);
    connect(m_pRemainTimer, &platform::ui::CUiTimer::timeout, this, &CDlgAutoboard::OnRemainTimeOut);
    m_pDelayTimer = new platform::ui::CUiTimer(this);
    connect(m_pDelayTimer, &platform::ui::CUiTimer::timeout, this, &CDlgAutoboard::OnDelayOperator);

    QFont font = m_ui.labText->font();
    font.setPointSize(24);
    font.setWeight(75);
    m_ui.labText->setFont(font);
    m_ui.labText->setGeometry(CommonAPI_GetPhoneType() == 32 ? QRect(0, 0, 400, 180) : QRect(0, 0, 480, 180));
    m_ui.labText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    SetWgtFontColor(m_ui.labText, 1, 0);

    setFontStyle(18, 75, m_ui.labUserName, true);
    setFontStyle(18, 75, m_ui.labPassword, true);
    m_ui.labUserName->setText(tr_("User Name"));
    m_ui.labPassword->setText(tr_("Password"));
    SetWgtFontColor(m_ui.labUserName, 1, 0);
    SetWgtFontColor(m_ui.labPassword, 1, 0);

    qInstallIME(m_ui.editUserName, "123_Dial,abc,ABC,2aB");
    SetCurrentInputMethod(m_ui.editUserName, 0);
    qInstallIME(m_ui.editPassword, "abc,ABC,Hebrew,2aB,123");
    SetCurrentInputMethod(m_ui.editPassword, 2);
    CCheckFormat::SetMaxLength(m_ui.editPassword, EDIT_TYPE_TEXT);
    m_ui.editPassword->setEchoMode(QLineEdit::Password);

    // The edits and the dialog itself all report to eventFilter, so a key is seen there whether an
    // edit or the dialog has the focus.
    m_ui.editUserName->installEventFilter(this);
    m_ui.editPassword->installEventFilter(this);
    installEventFilter(this);

    m_ui.frmRedirector->hide();
    m_pNetwork = new CDlgZeroNetwork(this);
    m_pNetwork->setGeometry(0, 0, 480, 198);
    m_pNetwork->hide();
    m_pStatus = new CDlgZeroStatus(this);
    m_pStatus->setGeometry(0, 0, 480, 198);
    m_pStatus->hide();
}

// The data pointer is ignored. Title and soft keys are rebuilt from the current page type, so a
// call before SetPageType still works on the previous page.
void CDlgAutoboard::SetData(void* /*data*/)
{
    UpdateTitle();
    SetSoftkeyData();
}

// The name is kept beside the type because OnAction passes it to zero_EnterNextStage as the stage
// being left.
void CDlgAutoboard::SetPageType(const std::string& name)
{
    m_strPageName = name;
    SetPageType(ActionToType(name));
}

void CDlgAutoboard::SetPageType(ZeroPageType type)
{
    m_eType = type;
    // The old countdown has to stop before RefreshPage, which may start a new one for page 0;
    // otherwise it would go on over the next page and close the wizard at its end.
    StopRemain();
    RefreshPage();
}

void CDlgAutoboard::ShowText(const QString& text)
{
    m_ui.labText->setText(text);
    m_ui.labText->show();
}

// Hides both sub-pages first, then each case shows its own widgets and, for pages that leave by
// themselves, arms the delay timer. Pages that are plain text rely on UpdateTitle to hide the
// redirector form.
void CDlgAutoboard::RefreshPage()
{
    m_pNetwork->hide();
    m_pStatus->hide();
    const PageInfo& page = pageInfo(m_eType);
    switch (m_eType) {
    case 0:
        m_ui.labText->show();
        // The countdown runs only until the first action: OnAction clears m_bAllowRemain, so
        // coming back to page 0 shows the bare question and waits without limit.
        if (m_bAllowRemain) {
            StartRemain();
        } else {
            ShowText(tr_(kQuestion));
        }
        break;
    case 1:
        m_ui.labText->hide();
        m_pNetwork->Init();
        m_pNetwork->show();
        break;
    case 2:
    case 5:
    case 7:
        ShowText(tr_(page.text));
        break;
    case 3:
        ShowText(tr_(page.text));
        DelayOperator(DELAY_LEAVE_FAILED);
        break;
    case 4:
    case 11:
        ShowText(tr_("Update finish"));
        DelayOperator(DELAY_LEAVE_DONE);
        break;
    case 6:
        ShowText(tr_(page.text));
        DelayOperator(DELAY_NETWORK_PAGE);
        break;
    case 8:
        ShowText(tr_(page.text));
        // UpdateTitle leaves the form alone for types 8 to 12, so a page that follows the form
        // with plain text has to hide it here.
        m_ui.frmRedirector->hide();
        break;
    case 9:
        m_ui.labText->hide();
        m_ui.frmRedirector->show();
        // Both edits are emptied on each entry, so a user name or password from an earlier attempt
        // does not reappear.
        for (QLineEdit* edit : {m_ui.editUserName, m_ui.editPassword}) {
            edit->setFocusPolicy(Qt::StrongFocus);
            edit->clear();
        }
        m_ui.editUserName->setFocus(Qt::OtherFocusReason);
        break;
    case 10:
        ShowText(tr_(page.text));
        m_ui.frmRedirector->hide();
        update();
        DelayOperator(DELAY_LEAVE_FAILED);
        break;
    case 12:
        m_ui.labText->hide();
        m_pStatus->LoadPageData();
        m_pStatus->show();
        break;
    default:
        m_ui.labText->setText(QString());
        break;
    }
    // Title and soft-key data must match the new page before DrawSoftkey is called for this
    // dialog. Pages 1 and 9 contain edits, so their input-method key is refreshed last, for the
    // widget that has the focus by then.
    UpdateTitle();
    SetSoftkeyData();
    if (CMainWnd* wnd = GetMainWndInstance()) {
        wnd->DrawSoftkey(this);
        if (m_eType == 1 || m_eType == 9) {
            wnd->DisplayIMESoftkey(QApplication::focusWidget());
        }
    }
}

void CDlgAutoboard::UpdateTitle()
{
    SetTitle(tr_(pageInfo(m_eType).title));
    // These pages choose between label, form and sub-page in RefreshPage. For the others the label
    // is forced back: type 2 gives false, so the form is hidden and the label shown, while type 9
    // gives true and keeps its form.
    const bool ownBody = m_eType == 1 || (m_eType >= 8 && m_eType <= 12);
    if (!ownBody) {
        m_ui.frmRedirector->hide();
        m_ui.labText->show();
    }
}

// A null title or action leaves that field as it was, so {nullptr, "IME"} replaces the action
// alone. An index outside m_SoftkeyData is ignored.
void CDlgAutoboard::SetKey(int index, const char* title, const char* action)
{
    if (index < 0 || index >= static_cast<int>(m_SoftkeyData.size())) {
        return;
    }
    if (title != nullptr) {
        m_SoftkeyData[index].m_strSoftkeyTitle = tr_(title);
    }
    if (action != nullptr) {
        m_SoftkeyData[index].m_strSoftkeyAction = action;
    }
}

void CDlgAutoboard::SetSoftkeyData()
{
    // Has to come before the SetKey calls, since SetKey does not touch fields whose table entry is
    // null and they would otherwise keep the previous page's values.
    InitSoftKeyData();
    const PageInfo& page = pageInfo(m_eType);
    for (int i = 0; i < 4; ++i) {
        SetKey(i, page.keys[i].title, page.keys[i].action);
    }
    if (m_eType == 9) {
        // The input-method key shows the user-name edit's current method.
        m_SoftkeyData[1].m_strSoftkeyTitle = qGetCurrentIMEName(m_ui.editUserName);
    }
}

void CDlgAutoboard::ShowCountdown()
{
    ShowText(tr_(kQuestion) + "\n" + QString::number(m_iRemain) + " s");
}

// Takes the seconds from "ZeroWaitTime"; zero or a negative value becomes 10. The full number is
// shown at once and the first tick comes a second later.
void CDlgAutoboard::StartRemain()
{
    m_iRemain = configParser_GetConfigInt("ZeroWaitTime");
    if (m_iRemain <= 0) {
        m_iRemain = 10;
    }
    ShowCountdown();
    m_pRemainTimer->start(1000);
}

void CDlgAutoboard::StopRemain()
{
    m_pRemainTimer->stop();
}

void CDlgAutoboard::OnRemainTimeOut()
{
    // The last second is not counted down to zero. Starting from 10, nine ticks show 9 to 1, and
    // the tenth finds 1 and closes the wizard, so the wait is ten seconds in total.
    if (m_iRemain < 2) {
        m_pRemainTimer->stop();
        Autoboard_Destroy();
        return;
    }
    --m_iRemain;
    ShowCountdown();
}

// There is one timer and one pending operation: a new call replaces the operation still waiting
// and starts the 3000 ms again.
void CDlgAutoboard::DelayOperator(DELAY_OPERATOR_TYPE type)
{
    m_eDelayType = type;
    m_pDelayTimer->stop();
    m_pDelayTimer->start(3000);
}

void CDlgAutoboard::OnDelayOperator()
{
    // Stopped before the operation runs, so each DelayOperator call acts once, and an operation
    // that arms the timer again, by opening another page, is not cancelled afterwards.
    m_pDelayTimer->stop();
    switch (m_eDelayType) {
    case DELAY_NETWORK_PAGE:
        OnNetworkFailPageTimeout();
        break;
    case DELAY_LEAVE_FAILED:
        OnUpdataFailPageTimeout();
        break;
    case DELAY_LEAVE_DONE:
        OnUpdateFinishPageTimeout();
        break;
    default:
        break;
    }
}

// Unlike the other delayed operations this does not close the wizard: it moves from the failure
// text to the network page, where the settings can be corrected.
void CDlgAutoboard::OnNetworkFailPageTimeout()
{
    Autoboard_OpenDlg(zero::kPageNetwork, false);
}

void CDlgAutoboard::OnUpdateFinishPageTimeout()
{
    Autoboard_Destroy();
}

void CDlgAutoboard::OnUpdataFailPageTimeout()
{
    app_log(zeroui::kLogWizard, APP_LOG_INFO, "CDlgAutoboard::OnUpdataFailPageTimeout\n");
    Autoboard_Destroy();
}

// Sets up the state for a running wizard: the main window's timers are held and the countdown is
// allowed. Uninit is the counterpart and releases them.
void CDlgAutoboard::Init()
{
    backlight_OpenBacklightEvent(false);
    m_bAllowRemain = true;
    if (CMainWnd* wnd = GetMainWndInstance()) {
        wnd->SetTimerLock(true);
        wnd->SetCheckTimerActive(false);
    }
}

void CDlgAutoboard::Uninit()
{
    backlight_OpenBacklightEvent(true);
    // Set back to true so that the next run of the wizard counts down again, even though an action
    // cleared it in this one.
    m_bAllowRemain = true;
    unlockMainWindowTimers();
    m_pDelayTimer->stop();
    m_pRemainTimer->stop();
}

void CDlgAutoboard::OnReturnToIdle()
{
    platform::ui::setTopWndZero(false);
    zero_Exit();
}

// Entered from eventFilter for the keys it translates, with the same action names that the soft
// keys carry in kPages. Returns true for every action, including an unknown one, which is only
// reported.
bool CDlgAutoboard::OnAction(const QString& qAction)
{
    m_bAllowRemain = false;
    const std::string action = qAction.toStdString();
    app_log(zeroui::kLogWizard, APP_LOG_DEBUG, "CDlgAutoboard::handleSoftKeyAction(%s)\n", action.c_str());
    if (action == "Quit" || action == "exit" || action == "Cancel") {
        StopRemain();
        unlockMainWindowTimers();
        Autoboard_Destroy();
    } else if (action == zero::kActionNext || action == zero::kActionStatus) {
        backlight_OpenBacklightEvent(true);
        StopRemain();
        unlockMainWindowTimers();
        // SaveNetworkData runs only for "next" on page 1; when it returns false the wizard stays
        // on that page. The other pages, and "status", go straight to the next stage.
        if (action == zero::kActionNext && m_eType == 1 && !m_pNetwork->SaveNetworkData()) {
            return true;
        }
        zero_EnterNextStage(m_strPageName, action);
    } else if (action == "submit") {
        InputPreeditContent(m_ui.editUserName);
        InputPreeditContent(m_ui.editPassword);
        // The password goes as typed: blanks may belong to it.
        const std::string user = m_ui.editUserName->text().trimmed().toUtf8().toStdString();
        const std::string password = m_ui.editPassword->text().toUtf8().toStdString();
        // The data is handed over before the stage changes, so that the stage entered next can
        // already use it.
        zero_SetRedirectData(user, password);
        zero_EnterNextStage(m_strPageName, zero::kActionNext);
    } else if (action == zero::kActionBack) {
        zero_EnterNextStage(m_strPageName, zero::kActionBack);
    } else if (action == "IME") {
        if (CMainWnd* wnd = GetMainWndInstance()) {
            wnd->SwitchNextIMEName(QApplication::focusWidget());
        }
    } else if (action == "IMEDELETE") {
        qOnBackspaceClicked(this);
    } else {
        qelWarningMessage(0, kClassName, 639, "CDlgAutoboard::OnUIAction strAction error!");
    }
    return true;
}

namespace {

// Whether the focus edit's whole text is selected (an empty edit counts).
QLineEdit* wholeTextSelectedEdit()
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The cast gives null when nothing or another kind of widget has the focus. An empty edit
    // passes because both strings are empty.
    if (edit == nullptr || edit->selectedText() != edit->text()) {
        return nullptr;
    }
    return edit;
}

}  // namespace

// Decides by page type first and key second. True swallows the event; false lets it go on to its
// target, even after an action has been carried out here. Pages 1 and 12 pass most keys, and all
// focus changes, to their sub-page.
bool CDlgAutoboard::eventFilter(QObject* object, QEvent* event)
{
    if (object == nullptr || event == nullptr) {
        return false;
    }
    const int t = m_eType;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Cancel is swallowed on every page but acts only on 0, 1 and 9, so it cannot interrupt a
        // page such as 2, where the configuration is being updated.
        if (key == kKeyCancel) {
            if (t == 0) {
                OnAction("Quit");
            } else if (t == 1) {
                OnAction("back");
            } else if (t == 9) {
                OnAction("exit");
            }
            return true;
        }
        if (t == 12) {
            return key == kKeyOk ? false : m_pStatus->eventFilter(object, event);
        }
        if (t == 1) {
            if (key == kKeyOk) {
                OnAction("next");
                return false;
            }
            return m_pNetwork->eventFilter(object, event);
        }
        // On the pages named here OK does what the fourth soft key does, except on page 9: there
        // the fourth key is Exit, while OK submits the form.
        if (key == kKeyOk) {
            if (t == 3 || t == 4 || t == 11) {
                OnAction("Quit");
            } else if (t == 9) {
                OnAction("submit");
            } else if (t == 0) {
                OnAction("next");
            }
            return false;
        }
        if (t != 9) {
            return false;
        }
        // With two edits, both directions mean the other one; when neither has the focus, the user
        // name gets it.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            QLineEdit* next =
                QApplication::focusWidget() == m_ui.editUserName ? m_ui.editPassword : m_ui.editUserName;
            next->setFocus(Qt::OtherFocusReason);
            // Must follow setFocus: the focus change comes through this filter, where end(false)
            // drops any selection. Selected this way, the old text is replaced by the next
            // character typed.
            next->selectAll();
            return false;
        }
        // With the whole text selected, Left puts the cursor at the start and Right at the end,
        // and the key is swallowed so the edit does not handle it again. Without such a selection
        // the edit moves its cursor itself.
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            if (QLineEdit* edit = wholeTextSelectedEdit()) {
                if (key == Qt::Key_Left) {
                    edit->home(false);
                } else {
                    edit->end(false);
                }
                return true;
            }
        }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (t == 1) {
            return m_pNetwork->eventFilter(object, event);
        }
        if (t == 12) {
            return m_pStatus->eventFilter(object, event);
        }
        // Looks at the widget that has the focus now, not at the object reporting the event, so a
        // FocusOut does not move the cursor of the edit being left unless it still has the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            edit->end(false);
        }
        if (CMainWnd* wnd = GetMainWndInstance()) {
            wnd->DisplayIMESoftkey(QApplication::focusWidget());
        }
        return false;
    case QEvent::Show:
        if (t == 9) {
            m_ui.editUserName->setFocus(Qt::OtherFocusReason);
            setTabOrder(m_ui.editUserName, m_ui.editPassword);
        } else if (t == 1 && QApplication::focusWidget() != nullptr) {
            if (CMainWnd* wnd = GetMainWndInstance()) {
                wnd->DisplayIMESoftkey(QApplication::focusWidget());
            }
        }
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- exports

void Autoboard_RegisterDlgClass()
{
    // Has to run before the first Autoboard_OpenDlg, which creates the dialog by this name; the
    // start-up registers it at step 40, ahead of the first-boot choice at step 48.
    CDialogFactory::RegisterDialog(kClassName, &CDlgAutoboard::CreateInstance);
}

// Shows the named page in the one wizard dialog, which is created on first use and then reused, so
// the wizard's state carries over from page to page. Returns false when the dialog could not be
// obtained.
bool Autoboard_OpenDlg(const std::string& page, bool repaintNow)
{
    platform::journal::record("Autoboard_OpenDlg(\"" + page + "\", " + (repaintNow ? "true" : "false") + ")");
    platform::ui::setTopWndZero(true);
    CBaseDialog* base = UIManager_GetPrivateDlg(kClassName);
    if (base == nullptr) {
        base = UIManager_CreatePrivateDlg(kClassName, "");
    }
    // The cast yields null both for a missing dialog and for one of another class, so a single
    // check covers both.
    auto* dialog = qobject_cast<CDlgAutoboard*>(base);
    if (dialog == nullptr) {
        app_log(zeroui::kLogWizard, APP_LOG_WARNING, "Open DlgAutoboard Error!\n");
        return false;
    }
    dialog->SetData(nullptr);
    dialog->SetPageType(page);
    if (dialog->isHidden()) {
        UIManager_SetTopWindow(dialog);
    }
    UIManager_UpdateWnd(dialog);
    if (repaintNow) {
        // The flow blocks the thread right after: paint the page first.
        if (CMainWnd* wnd = GetMainWndInstance()) {
            wnd->repaint();
        }
        // This runs other waiting events besides the painting, so timers and keys may be handled
        // before the function returns.
        QApplication::processEvents();
    }
    return true;
}

// Leaves the wizard by way of the idle screen and does not delete the dialog itself. The result is
// always true.
bool Autoboard_Destroy()
{
    platform::journal::record("Autoboard_Destroy()");
    platform::ui::setTopWndZero(false);
    UIManager_ReturnToIdle(false);
    return true;
}
