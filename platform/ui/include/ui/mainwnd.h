// The main window of the screens framework: 480 x 272 pixels, the active
// dialog above a bar of four soft keys (each 120 x 40, along the bottom).
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class CBaseDialog;

// One entry of the soft-key bar: the shown title, the action text the key
// carries, and the slot of the receiver a press calls. The slot name is the
// framework's signature string: a leading code character (1), the slot's name
// and its argument list, "1OnSoftKeyAction(qSoftButton*)"; the slot is called
// with the pressed button. Without receiver or slot a press goes to the top
// dialog's OnAction with the action text.
class CSoftKeyBarData {
public:
    CSoftKeyBarData() { InitData(); }
    void InitData();

    QString m_strSoftkeyTitle;
    std::string m_strSoftkeyAction;  // UTF-8
    std::string m_strSlotName;
    QObject* m_pReceiver;
};

// A button of the soft-key bar. It draws as the style sheet
// "qSoftButton { color: white; background: transparent; border: none;
// border-left: 1px solid #56687a; } qSoftButton:pressed { background: #4a6a8a; }"
// would, without the style-sheet machinery: its text in white over the bar, a
// line on its left, a lighter ground while pressed.
class qSoftButton : public QPushButton {
    Q_OBJECT

public:
    explicit qSoftButton(QWidget* parent = nullptr);

    // The action text of the entry the button shows (UTF-8).
    std::string m_strAction;
    // The button's place on the bar (0 to 3).
    int m_iIndex = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CMainWnd : public QWidget {
    Q_OBJECT

public:
    enum {
        kWidth = 480,
        kHeight = 272,
        kSoftkeyHeight = 40,
        kSoftkeyCount = 4,
    };

    CMainWnd();
    ~CMainWnd() override;

    // Shows the dialog's soft keys on the bar (its GetSoftkey entries, the
    // first four); the bar is hidden while the dialog shows no soft keys.
    void DrawSoftkey(CBaseDialog* dialog);
    // The soft key whose action is "IME" shows the current input method of
    // the widget (when it has input methods). Journaled.
    void DisplayIMESoftkey(QWidget* widget);
    // Moves the widget to its next input method and shows it. Journaled.
    void SwitchNextIMEName(QWidget* widget);
    // The screen-lock and screen-saver timers of the framework: stored and
    // journaled.
    void SetTimerLock(bool lock);
    void SetCheckTimerActive(bool active);
    bool IsTimerLock() const { return m_bTimerLock; }
    bool IsCheckTimerActive() const { return m_bCheckTimerActive; }

    qSoftButton* GetSoftButton(int index) const;
    // Presses the soft key at the index (0 to 3) as a click would: nothing
    // for an index outside the bar or a hidden bar.
    void ClickSoftkey(int index);

    // Places the dialog as the active one (the others are hidden).
    void ShowDialog(CBaseDialog* dialog);
    void RemoveDialog(CBaseDialog* dialog);

    // The idle screen: the area above the bar (480 x 232), shown while no
    // dialog is. It draws nothing of its own but the XML browser's status
    // lines (IdleScreenUI_UpdateXMLBrowser).
    QWidget* GetIdleScreen() const { return m_idle; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnButtonClicked(qSoftButton* button);
    // The IME soft key shows the name (journaled as the call).
    void ShowImeName(const char* call, const QString& name);
    // The idle screen is shown while no dialog is.
    void UpdateIdleScreen();

    std::vector<qSoftButton*> m_buttons;
    std::vector<CSoftKeyBarData> m_entries;
    QPointer<CBaseDialog> m_softkeyDialog;
    QWidget* m_bar = nullptr;
    QWidget* m_idle = nullptr;
    bool m_bTimerLock = false;
    bool m_bCheckTimerActive = true;
};

// The main window, made on first use once the application object exists
// (null before); it is deleted with the application object.
CMainWnd* GetMainWndInstance();

namespace platform {
namespace ui {
// Draws the main window (the active dialog, the soft-key bar and any box
// over them) into a PNG file; false without a main window or when the file
// cannot be written.
bool grabScreen(const std::string& path);
}  // namespace ui
}  // namespace platform
