// Settings sub-pages: the row frame, the page base and the edit kinds.
#include "ui/subpage.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <atomic>

#include "platform/device.h"

// ---------------------------------------------------------------- edit kinds

namespace {

// Checks the text of settings fields, holds the phone type and lays out the rows of settings
// pages. CCheckFormat applies a length limit and then the test for the field's kind.
// CDlgBaseSubPage hands its rows to a CFrameSetting, which pairs them with title labels and
// watches their widgets through an event filter. Keys and focus changes move the selection, and
// Relayout() scrolls just far enough to show it. While m_bLayingOut is set, focus changes leave
// the selection alone.
bool isDigits(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Printable ASCII only: what the servers behind these fields take.
bool isPrintableAscii(const QString& text)
{
    // Empty text passes; IsFormatValid has refused it before it gets here.
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

bool isIPv4Mask(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    if (!isPrintableAscii(text) || !netIsValidIPV4(bytes.constData())) {
        return false;
    }
    const QStringList parts = text.split(QLatin1Char('.'));
    quint32 mask = 0;
    for (const QString& part : parts) {
        mask = (mask << 8) | static_cast<quint32>(part.toUInt());
    }
    // Ones from the top, then zeros; at least one bit set.
    return mask != 0 && ((~mask + 1) & ~mask) == 0;
}

// Atomic, so it can be set and read from different threads without a lock.
std::atomic<int> g_phoneType{0};

}  // namespace

int CCheckFormat::MaxLength(EDIT_TYPE type)
{
    switch (type) {
    case EDIT_TYPE_NAME:
    case EDIT_TYPE_TEXT:
        return 99;
    case EDIT_TYPE_IPV4:
    case EDIT_TYPE_IPV4_MASK:
        return 15;
    case EDIT_TYPE_IPV6:
        return 45;
    case EDIT_TYPE_IPV6_PREFIX:
        return 3;
    case EDIT_TYPE_NUMBER:
        return 4;
    case EDIT_TYPE_ACCOUNT:
        return 64;
    }
    return 99;
}

// Uses the limit that IsFormatValid checks, so text typed into the field cannot fail on length
// alone.
void CCheckFormat::SetMaxLength(QLineEdit* edit, EDIT_TYPE type)
{
    if (edit != nullptr) {
        edit->setMaxLength(MaxLength(type));
    }
}

// Empty text is invalid for every kind, so a field that may stay blank has to be handled by the
// caller.
bool CCheckFormat::IsFormatValid(const QString& text, EDIT_TYPE type)
{
    if (text.isEmpty() || text.size() > MaxLength(type)) {
        return false;
    }
    switch (type) {
    case EDIT_TYPE_NAME:
    case EDIT_TYPE_TEXT:
    case EDIT_TYPE_ACCOUNT:
        return isPrintableAscii(text);
    case EDIT_TYPE_IPV4:
        // The ASCII test comes first because toLatin1() replaces characters it cannot hold; after
        // it, the bytes passed on are exactly the text.
        return isPrintableAscii(text) && netIsValidIPV4(text.toLatin1().constData());
    case EDIT_TYPE_IPV6:
        return isPrintableAscii(text) && netIsValidIPV6(text.toLatin1().constData());
    case EDIT_TYPE_IPV4_MASK:
        return isIPv4Mask(text);
    case EDIT_TYPE_IPV6_PREFIX: {
        if (!isDigits(text)) {
            return false;
        }
        // At most three digits get here, so the conversion cannot overflow. Leading zeros are
        // accepted: 064 counts as 64.
        const int prefix = text.toInt();
        return prefix >= 1 && prefix <= 128;
    }
    case EDIT_TYPE_NUMBER:
        return isDigits(text);
    }
    return false;
}

int CommonAPI_GetPhoneType()
{
    return g_phoneType.load();
}

namespace platform {
namespace ui {
void setPhoneType(int type)
{
    g_phoneType = type;
}
}  // namespace ui
}  // namespace platform

// ---------------------------------------------------------------- frame

CFrameSetting::CFrameSetting(QWidget* parent, bool /*showTitle*/, bool showFocus)
    : QWidget(parent), m_bShowFocus(showFocus)
{
    setObjectName("CFrameSetting");
    // The row widgets take the focus, not the frame, which sees their events through its filter.
    setFocusPolicy(Qt::NoFocus);
}

CFrameSetting::~CFrameSetting() = default;

// Forgets the rows but deletes nothing: labels are hidden for reuse, and widgets stay children of
// the frame.
void CFrameSetting::ResetContent(bool hideWidgets)
{
    // Hiding the focused widget passes the focus on to another row; the flag keeps that from
    // changing the selection halfway through.
    m_bLayingOut = true;
    for (Row& row : m_rows) {
        if (row.widget) {
            row.widget->removeEventFilter(this);
            if (hideWidgets) {
                row.widget->hide();
            }
        }
    }
    for (QLabel* label : m_labels) {
        label->hide();
    }
    m_rows.clear();
    m_current = -1;
    m_top = 0;
    m_bLayingOut = false;
}

// Copies titles and widget pointers, so the vector need not outlive the call. A null vector leaves
// the frame empty.
void CFrameSetting::SetContent(QVector<QWidgetPair>* rows, bool /*selectFirst*/, bool show)
{
    ResetContent(false);
    if (rows == nullptr) {
        return;
    }
    for (const QWidgetPair& pair : *rows) {
        Row row;
        row.title = pair.first;
        row.widget = pair.second;
        // Label i serves row i and the pool only grows: after five rows, a list of three uses the
        // first three and the others stay hidden.
        if (m_labels.size() <= m_rows.size()) {
            QLabel* label = new QLabel(this);
            label->setObjectName("labRowTitle");
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QFont font = label->font();
            font.setPointSize(kFontSize);
            font.setWeight(QFont::Normal);
            label->setFont(font);
            m_labels.push_back(label);
        }
        row.label = m_labels[m_rows.size()];
        row.label->setText(row.title);
        if (row.widget) {
            // Taking the widget from another frame makes that frame drop it at its next
            // Relayout(). Reparenting also hides a widget, so it is skipped when the parent is
            // already right.
            if (row.widget->parentWidget() != this) {
                row.widget->setParent(this);
            }
            QFont font = row.widget->font();
            font.setPointSize(kFontSize);
            font.setWeight(QFont::Normal);
            row.widget->setFont(font);
            row.widget->installEventFilter(this);
        }
        m_rows.push_back(row);
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    Relayout();
    if (show) {
        for (Row& row : m_rows) {
            row.label->show();
            if (row.widget) {
                row.widget->show();
            }
        }
    }
}

// Null for an index out of range, a row without a widget, or a widget that has since been deleted.
QWidget* CFrameSetting::GetRowWidget(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index].widget.data() : nullptr;
}

QString CFrameSetting::GetRowTitle(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index].title : QString();
}

// Clamps the index, so a step past either end stays on the end row and sends no signal.
void CFrameSetting::SelectIndex(int index)
{
    if (m_rows.isEmpty()) {
        m_current = -1;
        return;
    }
    index = qBound(0, index, m_rows.size() - 1);
    const bool changed = index != m_current;
    // Set before the focus moves: the FocusIn this causes then finds the row already current, and
    // the signal is not sent twice.
    m_current = index;
    Relayout();
    QWidget* widget = m_rows[index].widget;
    if (widget != nullptr && isVisible() && !widget->hasFocus()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    if (changed) {
        emit CurrentIndexChanged(index);
    }
}

int CFrameSetting::IndexOfWidget(const QObject* object) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].widget == object) {
            return i;
        }
    }
    return -1;
}

// Sees events before the row widget does. Returning true consumes the key; returning false lets
// the widget handle it as usual.
bool CFrameSetting::eventFilter(QObject* object, QEvent* event)
{
    if (object == nullptr || event == nullptr || m_rows.isEmpty()) {
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (m_bLayingOut) {
            return false;
        }
        // Only a row that is placed now takes the selection (hiding a row's
        // widget moves the focus on to whatever is next).
        const int index = IndexOfWidget(object);
        if (index >= 0 && index != m_current && m_rows[index].widget->isVisible()) {
            m_current = index;
            UpdateHighlight();
            emit CurrentIndexChanged(index);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Consumed at the first and last row too, so the arrows never reach the row widget.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        SelectIndex(m_current + (key == Qt::Key_Up ? -1 : 1));
        return true;
    }
    // Only a combo box with entries takes these keys here; in a line edit they go on to move the
    // cursor.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        auto* combo = qobject_cast<QComboBox*>(GetRowWidget(m_current));
        if (combo != nullptr && combo->count() > 0) {
            const int step = key == Qt::Key_Left ? -1 : 1;
            // Adding the count keeps the sum from going negative and wraps at both ends: with 3
            // entries, Left from 0 gives 2 and Right from 2 gives 0.
            combo->setCurrentIndex((combo->currentIndex() + step + combo->count()) % combo->count());
            return true;
        }
    }
    return false;
}

void CFrameSetting::Relayout()
{
    // Only the call that set the flag clears it, so a nested call does not end the protection of
    // the outer one.
    const bool outer = !m_bLayingOut;
    m_bLayingOut = true;
    const int visible = qMax(1, height() / kRowHeight);
    // Moves the top row as little as possible. With 4 visible rows and top 0, selecting row 5 sets
    // the top to 2 and shows rows 2 to 5.
    if (m_current >= 0) {
        if (m_current < m_top) {
            m_top = m_current;
        } else if (m_current >= m_top + visible) {
            m_top = m_current - visible + 1;
        }
    }
    const int widgetX = kTitleWidth;
    const int widgetWidth = qMax(40, width() - widgetX - 10);
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (row.widget && row.widget->parentWidget() != this) {
            // Another frame took the widget since: it places it now.
            row.widget = nullptr;
        }
        const bool shown = i >= m_top && i < m_top + visible;
        const int y = (i - m_top) * kRowHeight;
        row.label->setGeometry(8, y, kTitleWidth - 12, kRowHeight);
        row.label->setVisible(shown);
        if (row.widget) {
            row.widget->setGeometry(widgetX, y + 3, widgetWidth, kRowHeight - 6);
            row.widget->setVisible(shown);
        }
    }
    UpdateHighlight();
    if (outer) {
        m_bLayingOut = false;
    }
}

void CFrameSetting::UpdateHighlight()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool selected = m_bShowFocus && i == m_current;
        m_rows[i].label->setStyleSheet(selected ? "QLabel { background: #2f6fb0; color: white; padding-left: 4px; }"
                                                : "QLabel { color: black; padding-left: 4px; }");
    }
}

void CFrameSetting::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CFrameSetting::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Relayout();
}

// ---------------------------------------------------------------- sub-page

CDlgBaseSubPage::CDlgBaseSubPage(QWidget* parent)
{
    if (parent != nullptr) {
        setParent(parent, Qt::SubWindow | Qt::FramelessWindowHint);
    }
}

CDlgBaseSubPage::~CDlgBaseSubPage() = default;

// The base accepts all data and leaves the error info untouched.
bool CDlgBaseSubPage::IsInputDataValid(InputDataErrorInfo& /*info*/)
{
    return true;
}

void CDlgBaseSubPage::AddWidget(QVector<QWidgetPair>& rows, bool selectFirst, bool show)
{
    // Made on the first call and reused after that; as a child of the page it is deleted with it.
    if (m_pFrame == nullptr) {
        m_pFrame = new CFrameSetting(this, false, true);
    }
    // The size must be set before the content, because the layout derives the number of visible
    // rows from the frame's height.
    m_pFrame->setGeometry(rect());
    m_pFrame->SetContent(&rows, selectFirst, show);
    m_pFrame->show();
}
