// Dialogs, the dialog factory, the private dialogs of the user-interface
// manager and the keypad hooks of the screens stand-in.
#include "ui/dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <map>

#include "DssKey/DssKeyInfo.h"
#include "platform/journal.h"
#include "screens_internal.h"
#include "ui/mainwnd.h"

// Keeps the screens' dialogs in main-thread tables: factories by class name, one private dialog
// per class, and a stack of drawn dialogs from bottom to top. UIManager_CreatePrivateDlg makes or
// reuses a dialog without showing it; UIManager_UpdateWnd or UIManager_SetTopWindow then raises
// it, and UIManager_PutPrivateDlg closes it. The drawn flag decides whether a dialog may enter the
// stack, and the active flag is set just before Init and cleared before Uninit, so the two calls
// stay paired. Keys go through the hooks first and then to the top message box or, without one,
// the top dialog.
struct CBaseDialogAccess {
    static void setClassName(CBaseDialog* d, const std::string& name) { d->m_className = name; }
    static bool drawn(const CBaseDialog* d) { return d->m_bDrawn; }
    static void setDrawn(CBaseDialog* d, bool drawn) { d->m_bDrawn = drawn; }
    static bool active(const CBaseDialog* d) { return d->m_bActive; }
    static void setActive(CBaseDialog* d, bool active) { d->m_bActive = active; }
};

namespace {

typedef CBaseDialogAccess Access;

// A dialog of a class nobody registered (the outside screens): it is never
// shown; its calls are journaled.
class CRecordingDialog : public CBaseDialog {
public:
    // With the drawn flag off, UIManager_UpdateWnd and UIManager_SetTopWindow return before raise,
    // so such a dialog never enters the stack and gets neither Init nor Uninit.
    CRecordingDialog() { Access::setDrawn(this, false); }
};

// Everything below is used on the main thread only.
std::map<std::string, CDialogFactory::Factory>& factories()
{
    static auto* table = new std::map<std::string, CDialogFactory::Factory>;  // lives to the end
    return *table;
}

// The private dialog of each class.
std::map<std::string, QPointer<CBaseDialog>>& privateDialogs()
{
    // An entry turns null when its dialog is deleted elsewhere, so finding the class name is not
    // enough: the pointer must be checked too.
    static auto* dialogs = new std::map<std::string, QPointer<CBaseDialog>>;  // lives to the end
    return *dialogs;
}

// Every dialog the manager made, until it is deleted.
std::vector<QPointer<CBaseDialog>>& madeDialogs()
{
    // Needed beside the private table because close drops a dialog from that table while its
    // deletion is still pending; releaseScreens finds it here. Entries of deleted dialogs stay as
    // null pointers until then.
    static auto* dialogs = new std::vector<QPointer<CBaseDialog>>;  // lives to the end
    return *dialogs;
}

// Drawn dialogs that are up, bottom to top.
std::vector<QPointer<CBaseDialog>>& stack()
{
    static auto* dialogs = new std::vector<QPointer<CBaseDialog>>;  // lives to the end
    return *dialogs;
}

std::vector<KeyPadHookProc>& hooks()
{
    static auto* list = new std::vector<KeyPadHookProc>;  // lives to the end
    return *list;
}

// The number of drawn dialogs up, for queries from any thread.
std::atomic<int> g_drawnCount{0};

CMainWnd* existingMainWnd()
{
    return static_cast<CMainWnd*>(platform::ui::detail::existingMainWidget());
}

void rec(const std::string& s)
{
    platform::journal::record(s);
}

void prune()
{
    // Drops dialogs deleted behind the manager's back and brings the count other threads read back
    // in line with the stack.
    auto& s = stack();
    s.erase(std::remove_if(s.begin(), s.end(), [](const QPointer<CBaseDialog>& d) { return d.isNull(); }), s.end());
    g_drawnCount = static_cast<int>(s.size());
}

CBaseDialog* top()
{
    // Pruning first guarantees that the last entry is a live dialog, so the result is null only
    // for an empty stack.
    prune();
    return stack().empty() ? nullptr : stack().back().data();
}

void showTop()
{
    CBaseDialog* dialog = top();
    CMainWnd* wnd = GetMainWndInstance();
    if (dialog == nullptr || wnd == nullptr) {
        return;
    }
    wnd->ShowDialog(dialog);
    wnd->DrawSoftkey(dialog);
}

// Makes a drawn dialog the top one; Init when it becomes active.
void raise(CBaseDialog* dialog)
{
    CBaseDialog* previous = top();
    if (previous == dialog) {
        // Reached when the dialog is on the stack but not yet initialised, for example when the
        // previous dialog's OnFocusChanged raises it again. The flag is set before Init so that a
        // raise from inside Init only redraws.
        if (!Access::active(dialog)) {
            Access::setActive(dialog, true);
            dialog->Init();
        }
        showTop();
        return;
    }
    auto& s = stack();
    // Erasing before pushing keeps a dialog on the stack at most once. With A below B, raising A
    // gives B below A: B gets OnFocusChanged(false), A is shown, and A, already active, gets
    // OnFocusChanged(true) instead of a second Init.
    s.erase(std::remove(s.begin(), s.end(), QPointer<CBaseDialog>(dialog)), s.end());
    s.push_back(dialog);
    g_drawnCount = static_cast<int>(s.size());
    if (previous != nullptr) {
        previous->OnFocusChanged(false);
    }
    showTop();
    if (!Access::active(dialog)) {
        Access::setActive(dialog, true);
        dialog->Init();
    } else {
        dialog->OnFocusChanged(true);
    }
}

// Closes a dialog: no longer private nor up; Uninit for an active one; the
// dialog below becomes top (unless every dialog closes). True when a drawn
// dialog closed.
bool close(CBaseDialog* dialog, bool refocus = true)
{
    auto& priv = privateDialogs();
    auto it = priv.find(dialog->GetClassName());
    // The class may already have a newer dialog, made while this one waited for deletion;
    // comparing the pointer keeps that newer entry.
    if (it != priv.end() && it->second == dialog) {
        priv.erase(it);
    }
    // Must be read before the erase below, after which the dialog can no longer be the top one.
    bool wasTop = top() == dialog;
    auto& s = stack();
    s.erase(std::remove(s.begin(), s.end(), QPointer<CBaseDialog>(dialog)), s.end());
    g_drawnCount = static_cast<int>(s.size());
    bool closed = false;
    if (Access::active(dialog)) {
        closed = true;
        // Cleared before Uninit so that a nested close of the same dialog does not run Uninit
        // twice, and so that the destructor later skips its own stack clean-up.
        Access::setActive(dialog, false);
        dialog->hide();
        if (CMainWnd* wnd = existingMainWnd()) {
            wnd->RemoveDialog(dialog);
        }
        dialog->Uninit();
    }
    // Deletion waits for the event loop because the dialog may be closing itself from one of its
    // own handlers. Until then pointers to it stay valid.
    dialog->deleteLater();
    // Only the loss of the top dialog moves the focus. With A below B, closing B shows A again and
    // gives it OnFocusChanged(true), while closing A leaves B untouched; closing the last one
    // empties the soft-key bar.
    if (wasTop && refocus) {
        if (CBaseDialog* below = top()) {
            showTop();
            below->OnFocusChanged(true);
        } else if (CMainWnd* wnd = existingMainWnd()) {
            wnd->DrawSoftkey(nullptr);
        }
    }
    return closed;
}

}  // namespace

// ---------------------------------------------------------------- CBaseDialog

CBaseDialog::CBaseDialog() : QDialog(nullptr)
{
    InitSoftKeyData();
}

CBaseDialog::~CBaseDialog()
{
    // Deleted while up (not through the manager): no longer on the stack.
    if (m_bActive) {
        // The stack's pointers to this dialog are not null yet at this point, so prune alone would
        // keep the entry; it is removed by value, and prune then refreshes the count.
        auto& s = stack();
        s.erase(std::remove(s.begin(), s.end(), QPointer<CBaseDialog>(this)), s.end());
        prune();
        if (CMainWnd* wnd = existingMainWnd()) {
            wnd->RemoveDialog(this);
        }
    }
}

void CBaseDialog::SetTitle(const QString& title)
{
    m_strTitle = title;
    setWindowTitle(title);
}

void CBaseDialog::InitSoftKeyData()
{
    m_SoftkeyData.assign(CMainWnd::kSoftkeyCount, CSoftKeyBarData());
}

void CBaseDialog::Init() {}
void CBaseDialog::Uninit() {}
void CBaseDialog::OnFocusChanged(bool) {}
void CBaseDialog::OnReturnToIdle() {}

void CBaseDialog::SetData(void* data)
{
    // Only whether a pointer was given is journaled; the base class neither reads nor keeps it.
    rec(m_className + "::SetData(" + (data == nullptr ? "null" : "data") + ")");
}

bool CBaseDialog::GetSoftkey(std::vector<CSoftKeyBarData>& keys)
{
    keys = m_SoftkeyData;
    return true;
}

bool CBaseDialog::IsShowDsskey()
{
    return false;
}

bool CBaseDialog::IsShowSoftkey()
{
    return true;
}

bool CBaseDialog::IsShowVolumeBar(int&, int&, int&, QRect&, std::string&) const
{
    // The output arguments are left untouched, so a caller may use them only after a true result.
    return false;
}

bool CBaseDialog::IsAllowDssKeyHighlight()
{
    return true;
}

std::string CBaseDialog::GetCustomPicPath()
{
    return std::string();
}

bool CBaseDialog::OnDssKeyProcess()
{
    return false;
}

void CBaseDialog::OnRecycle() {}

bool CBaseDialog::IsReUsed() const
{
    return false;
}

bool CBaseDialog::AllowMouseEventOnKeyLock(MOUSE_EVENT_TYPE, int, int)
{
    return false;
}

bool CBaseDialog::AllowKeyPadEventOnKeyLock(int, bool)
{
    return false;
}

bool CBaseDialog::OnAction(const QString&)
{
    return false;
}

void CBaseDialog::keyPressEvent(QKeyEvent* event)
{
    // Not QDialog's: Escape would reject the dialog, Return accept it.
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- factory

void CDialogFactory::RegisterDialog(const std::string& className, Factory factory)
{
    if (factory) {
        factories()[className] = std::move(factory);
    } else {
        // An empty factory withdraws the class; dialogs created for it afterwards are recording
        // ones.
        factories().erase(className);
    }
}

bool CDialogFactory::IsRegistered(const std::string& className)
{
    return factories().count(className) != 0;
}

// ---------------------------------------------------------------- manager

CBaseDialog* UIManager_CreatePrivateDlg(const std::string& className, const std::string& name)
{
    rec("UIManager_CreatePrivateDlg(\"" + className + "\", \"" + name + "\")");
    // A widget cannot be constructed without an application object, so callers must be ready for
    // null.
    if (!platform::ui::detail::dialogCreationAllowed() || QApplication::instance() == nullptr) {
        return nullptr;
    }
    // A live dialog of the class is handed out again, whatever name is passed, since the name is
    // only journaled. A null entry falls through and is overwritten below.
    auto found = privateDialogs().find(className);
    if (found != privateDialogs().end() && !found->second.isNull()) {
        return found->second.data();
    }
    CBaseDialog* dialog = nullptr;
    auto factory = factories().find(className);
    if (factory != factories().end()) {
        dialog = factory->second();
        if (dialog == nullptr) {
            return nullptr;
        }
    } else {
        dialog = new CRecordingDialog;
    }
    // Set only after construction, so the dialog's constructor cannot rely on its class name.
    // close later uses this name to find the private entry.
    Access::setClassName(dialog, className);
    dialog->setObjectName(QString::fromStdString(className));
    privateDialogs()[className] = dialog;
    madeDialogs().push_back(dialog);
    return dialog;
}

void UIManager_UpdateWnd(CBaseDialog* dialog)
{
    rec("UIManager_UpdateWnd(" + (dialog != nullptr ? dialog->GetClassName() : std::string("null")) + ")");
    if (dialog == nullptr || !Access::drawn(dialog)) {
        return;
    }
    raise(dialog);
}

CBaseDialog* UIManager_GetPrivateDlg(const std::string& className)
{
    auto found = privateDialogs().find(className);
    return found == privateDialogs().end() ? nullptr : found->second.data();
}

void UIManager_PutPrivateDlg(CBaseDialog* dialog)
{
    rec("UIManager_PutPrivateDlg(" + (dialog != nullptr ? dialog->GetClassName() : std::string("null")) + ")");
    if (dialog == nullptr) {
        return;
    }
    // The idle screen comes forward only when an active dialog was closed and none is left;
    // putting back a dialog that was never raised does not trigger it.
    if (close(dialog) && top() == nullptr) {
        platform::ui::detail::idleScreenInFront();
    }
}

CBaseDialog* UIManager_GetTopWindow()
{
    return top();
}

void UIManager_SetTopWindow(CBaseDialog* dialog)
{
    if (dialog == nullptr || !Access::drawn(dialog)) {
        return;
    }
    raise(dialog);
}

// ---------------------------------------------------------------- keys

void inputHook_RegisterKeyPadHookProc(KeyPadHookProc hook)
{
    // A hook is kept once however often it is registered, and hooks run in order of registration.
    if (hook != nullptr && std::find(hooks().begin(), hooks().end(), hook) == hooks().end()) {
        hooks().push_back(hook);
    }
}

void inputHook_UnRegisterKeyPadHookProc(KeyPadHookProc hook)
{
    hooks().erase(std::remove(hooks().begin(), hooks().end(), hook), hooks().end());
}

int dsskey_GetLinekeyIndex(int key)
{
    const int first = 0x0110004B;
    // Ten consecutive codes are accepted, 0x0110004B to 0x01100054; 0x0110004D, for example, gives
    // key number 2.
    if (key < first || key > first + 9) {
        return -1;
    }
    return DSSKEYINFO(DMT_LINEKEY_MODULE, key - first, -1);
}

namespace platform {
namespace ui {
namespace detail {

std::string topDialogClassName()
{
    CBaseDialog* dialog = top();
    return dialog != nullptr ? dialog->GetClassName() : std::string();
}

int drawnDialogCount()
{
    // Reads the atomic counter rather than the stack, which only the main thread may touch.
    return g_drawnCount.load();
}

void closeDialogsForIdle()
{
    prune();
    // Works on a copy because the handlers may close dialogs and so change the stack. Every dialog
    // hears OnReturnToIdle, top first, before the second pass closes any.
    std::vector<QPointer<CBaseDialog>> up = stack();
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        if (!it->isNull()) {
            (*it)->OnReturnToIdle();
        }
    }
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        if (!it->isNull()) {
            // Without refocusing, the dialogs underneath are not shown and focused one by one just
            // before they close as well.
            close(it->data(), false);
        }
    }
    if (CMainWnd* wnd = existingMainWnd()) {
        wnd->DrawSoftkey(nullptr);
    }
}

void deliverKey(int key, bool pressed)
{
    if (QApplication::instance() == nullptr) {
        return;
    }
    QWidget* target = topBoxWidget();
    if (target == nullptr) {
        CBaseDialog* dialog = top();
        // With neither a box nor a dialog up, the key is dropped before the hooks see it.
        if (dialog == nullptr) {
            return;
        }
        target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    }
    // The target is chosen before the hooks run, and a hook may delete it; the guard then turns
    // null and the key is dropped.
    QPointer<QWidget> guard(target);
    // A hook may register or remove hooks: run over a copy.
    std::vector<KeyPadHookProc> copy = hooks();
    for (KeyPadHookProc hook : copy) {
        if (hook(key, pressed)) {
            return;
        }
    }
    if (guard.isNull()) {
        return;
    }
    QString text;
    // Printable codes carry their character as text, so 0x35 types "5"; other codes, such as
    // 0x0110004B, carry none.
    if (key >= 0x20 && key < 0x7F) {
        text = QChar(key);
    }
    QKeyEvent event(pressed ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(guard.data(), &event);
}

void destroyScreens()
{
    // Dialogs go before the main window because closing them still calls its RemoveDialog and
    // DrawSoftkey.
    platform::ui::releaseScreens();
    destroyMainWnd();
}

}  // namespace detail

void releaseScreens()
{
    detail::removeAllBoxesQuietly();
    prune();
    std::vector<QPointer<CBaseDialog>> up = stack();
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        if (!it->isNull()) {
            close(it->data(), false);
        }
    }
    // Deletes at once what close only scheduled, since the event loop may not run again, and also
    // the dialogs that were never raised. Pointers already null are harmless to delete.
    for (auto& dialog : madeDialogs()) {
        delete dialog.data();
    }
    madeDialogs().clear();
    privateDialogs().clear();
    stack().clear();
    g_drawnCount = 0;
    // Hooks are forgotten here, but registered factories stay, so dialogs can be created again
    // afterwards.
    hooks().clear();
    if (CMainWnd* wnd = existingMainWnd()) {
        wnd->DrawSoftkey(nullptr);
    }
}

void processScreenEvents()
{
    if (QApplication::instance() == nullptr) {
        return;
    }
    QApplication::processEvents();
    // processEvents does not carry out deleteLater requests, so they are sent explicitly; without
    // this, closed dialogs would still exist after the call.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ui
}  // namespace platform
