// Settings sub-pages of the screens framework: a page is a list of rows (a
// title and a widget) shown by a settings frame, with the load / change test /
// validate / save contract the pages that hold settings follow; and the
// format checks of the edit kinds.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "ui/dialog.h"

class QLineEdit;

// Kinds of edits: what an edit may hold and how long it may be.
enum EDIT_TYPE : int {
    EDIT_TYPE_NAME = 0,         // a name or identity (input method of the identity)
    EDIT_TYPE_TEXT = 2,         // a user name or a password
    EDIT_TYPE_IPV4 = 5,         // an IPv4 address
    EDIT_TYPE_IPV6 = 6,         // an IPv6 address
    EDIT_TYPE_IPV4_MASK = 8,    // an IPv4 subnet mask
    EDIT_TYPE_IPV6_PREFIX = 9,  // an IPv6 prefix length, 1 to 128
    EDIT_TYPE_NUMBER = 13,      // decimal digits (a VLAN id, a priority)
    EDIT_TYPE_ACCOUNT = 20,     // length limit of account names (PPPoE user, identity)
};

class CCheckFormat {
public:
    // Longest text of each kind (characters).
    static int MaxLength(EDIT_TYPE type);
    // Limits the edit to the kind's length (null: nothing).
    static void SetMaxLength(QLineEdit* edit, EDIT_TYPE type);
    // Whether the text, as typed, is of the kind (an empty text is of no kind).
    static bool IsFormatValid(const QString& text, EDIT_TYPE type);
};

// A row of a settings page: its title (shown as given) and its widget.
struct QWidgetPair {
    QWidgetPair() = default;
    QWidgetPair(const QString& title, QWidget* widget) : first(title), second(widget) {}
    QString first;
    QWidget* second = nullptr;
};

// What a failed validation names: the message (an untranslated text) and the
// edit to put the focus in (may be null).
struct InputDataErrorInfo {
    QString strErrorContent;
    QLineEdit* lineEdit = nullptr;
};

// How a sub-page is shown: on its own (it lays its rows out itself) or inside
// a container that lays out the rows of several pages (the wizard).
enum PAGE_MODE : int {
    PAGE_MODE_SETTING = 0,
    PAGE_MODE_ZERO = 1,
};

// A scrolling list of rows: the title on the left, the widget on the right,
// one row selected. Up and Down move the selection (the widget of the
// selected row takes the focus); Left and Right step a combo box of the
// selected row through its items.
class CFrameSetting : public QWidget {
    Q_OBJECT

public:
    enum { kRowHeight = 39, kTitleWidth = 210, kFontSize = 14 };

    CFrameSetting(QWidget* parent, bool showTitle, bool showFocus);
    ~CFrameSetting() override;

    // Shows the rows (the frame takes their widgets as its children; the
    // caller keeps the list's order). The first row is selected.
    void SetContent(QVector<QWidgetPair>* rows, bool selectFirst, bool show);
    // Forgets the rows; hideWidgets: their widgets are hidden.
    void ResetContent(bool hideWidgets);
    int GetCurrentIndex() const { return m_current; }
    int RowCount() const { return m_rows.size(); }
    // Selects the row (clamped into the list); the row's widget takes the
    // focus when the frame is visible.
    void SelectIndex(int index);
    QWidget* GetRowWidget(int index) const;
    QString GetRowTitle(int index) const;
    // The key and focus handling of the rows' widgets (the owner forwards
    // their events): true when the event was used.
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void CurrentIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Relayout();
    void UpdateHighlight();
    int IndexOfWidget(const QObject* object) const;

    struct Row {
        QString title;
        QPointer<QWidget> widget;
        QLabel* label = nullptr;
    };
    QVector<Row> m_rows;
    QVector<QLabel*> m_labels;  // reused title labels
    int m_current = -1;
    int m_top = 0;  // first visible row
    bool m_bShowFocus = true;
    bool m_bLayingOut = false;  // focus moves while rows are placed are not choices
};

// Base of the settings sub-pages.
class CDlgBaseSubPage : public CBaseDialog {
    Q_OBJECT

public:
    explicit CDlgBaseSubPage(QWidget* parent = nullptr);
    ~CDlgBaseSubPage() override;

    // The sub-page contract, in this order.
    void Init() override {}
    virtual bool LoadPageData() { return true; }
    virtual bool IsStatusChanged() { return false; }
    virtual bool SavePageData() { return true; }
    virtual void SetPageMode(PAGE_MODE mode) { m_ePageMode = mode; }
    virtual void ReturnAllEdit() {}
    virtual void UninstallAllIME() {}
    virtual bool IsInputDataValid(InputDataErrorInfo& info);

    PAGE_MODE GetPageMode() const { return m_ePageMode; }
    const QVector<QWidgetPair>& GetWidgetPairs() const { return m_vecWidgetPair; }
    // The page's own frame (made by the first AddWidget; null before).
    CFrameSetting* GetFrame() const { return m_pFrame; }

    // Shows the rows in the page's own frame, which fills the page.
    void AddWidget(QVector<QWidgetPair>& rows, bool selectFirst, bool show);

signals:
    void ReLayout(CBaseDialog* parent);

protected:
    QVector<QWidgetPair> m_vecWidgetPair;
    PAGE_MODE m_ePageMode = PAGE_MODE_SETTING;

private:
    CFrameSetting* m_pFrame = nullptr;
};

// The kind of phone the screens run on (what the device reports; 0 unless a
// test set another). Kind 32 has a narrower text area.
int CommonAPI_GetPhoneType();

namespace platform {
namespace ui {
void setPhoneType(int type);
}  // namespace ui
}  // namespace platform
