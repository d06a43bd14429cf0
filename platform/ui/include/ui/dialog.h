// Dialogs of the screens framework and the user-interface manager that shows
// them in the main window.
//
// A dialog class registered with CDialogFactory is built by its factory and
// drawn: UIManager_UpdateWnd makes it the active dialog of the main window
// (calling Init the first time), UIManager_PutPrivateDlg closes it (calling
// Uninit) and deletes it later from the event loop. Class names nobody
// registered (the outside screens: idle, talk, settings, menus, directories)
// get recording dialogs that draw nothing; their calls are journaled
// (platform/journal.h).
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "ui/framework.h"
#include "ui/mainwnd.h"

// Kinds of pointer events a locked keypad may let through.
enum MOUSE_EVENT_TYPE : int {
    MOUSE_EVENT_PRESS = 0,
    MOUSE_EVENT_RELEASE = 1,
    MOUSE_EVENT_MOVE = 2,
};

class CBaseDialog : public QDialog {
    Q_OBJECT

public:
    CBaseDialog();
    ~CBaseDialog() override;

    // The class name the dialog was created under ("" until the manager
    // created it).
    const std::string& GetClassName() const { return m_className; }

    int GetWindowType() const { return m_iWindowType; }
    void SetWindowType(int type) { m_iWindowType = type; }
    int GetOptionFlags() const { return m_iOptionFlags; }
    void SetOptionFlags(int flags) { m_iOptionFlags = flags; }
    // The dialog's title (kept with the dialog; the main window shows no
    // title bar).
    void SetTitle(const QString& title);
    const QString& GetTitle() const { return m_strTitle; }

    // The soft-key bar entries: four entries made by InitData.
    void InitSoftKeyData();

    // Framework virtuals, in this order; the defaults are the framework's.
    // Called when the dialog becomes active / is closed.
    virtual void Init();
    virtual void Uninit();
    // The dialog is now (true) or no longer (false) the top dialog.
    virtual void OnFocusChanged(bool focus);
    // The screens return to idle: the dialog is closed right after.
    virtual void OnReturnToIdle();
    // Default: journals "<class>::SetData(null|data)".
    virtual void SetData(void* data);
    // Fills the entries the soft-key bar shows (default: the dialog's own).
    virtual bool GetSoftkey(std::vector<CSoftKeyBarData>& keys);
    virtual bool IsShowDsskey();
    virtual bool IsShowSoftkey();
    virtual bool IsShowVolumeBar(int& min, int& max, int& value, QRect& rect, std::string& picture) const;
    virtual bool IsAllowDssKeyHighlight();
    virtual std::string GetCustomPicPath();
    virtual bool OnDssKeyProcess();
    virtual void OnRecycle();
    virtual bool IsReUsed() const;
    virtual bool AllowMouseEventOnKeyLock(MOUSE_EVENT_TYPE type, int x, int y);
    virtual bool AllowKeyPadEventOnKeyLock(int key, bool pressed);
    // A soft key without a receiver of its own was pressed: its action text.
    virtual bool OnAction(const QString& action);

protected:
    // Cancel and Return are the phone's keys, not the toolkit's dialog keys:
    // the dialog neither rejects nor accepts itself on them.
    void keyPressEvent(QKeyEvent* event) override;

    int m_iWindowType = 0;
    int m_iOptionFlags = 0;
    QString m_strTitle;
    std::vector<CSoftKeyBarData> m_SoftkeyData;

private:
    friend struct CBaseDialogAccess;
    std::string m_className;
    bool m_bDrawn = true;    // false for the recording dialogs
    bool m_bActive = false;  // between Init and Uninit
};

// Factories of the dialog classes that draw, by class name.
class CDialogFactory {
public:
    typedef std::function<CBaseDialog*()> Factory;
    // Registers (or replaces) the factory of a class name.
    static void RegisterDialog(const std::string& className, Factory factory);
    static bool IsRegistered(const std::string& className);
};

// The private dialog of a class, or null (none created, or it was put back).
CBaseDialog* UIManager_GetPrivateDlg(const std::string& className);
// Closes the dialog (hidden, no longer top), then calls its Uninit; the
// dialog is deleted from the event loop. Journals "UIManager_PutPrivateDlg(<class>)".
void UIManager_PutPrivateDlg(CBaseDialog* dialog);
// The top real dialog of the main window, or null.
CBaseDialog* UIManager_GetTopWindow();
// Makes the dialog the top one (Init when it becomes active).
void UIManager_SetTopWindow(CBaseDialog* dialog);

namespace platform {
namespace ui {
// Tests: closes every box (result 0) and every drawn dialog (Uninit), then
// deletes every dialog the manager made, forgets the private dialogs and the
// keypad hooks. The main window stays.
void releaseScreens();
// Delivers what the event loop holds, deferred deletes included (tests that
// run no loop of their own).
void processScreenEvents();
}  // namespace ui
}  // namespace platform
