// The main window of the screens stand-in: the active dialog and the
// soft-key bar.
#include "ui/mainwnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>

#include "platform/journal.h"
#include "qel/trace.h"
#include "screens_internal.h"
#include "ui/dialog.h"
#include "ui/ime.h"

namespace {

// Set by GetMainWndInstance and cleared by the destructor, so it does not point to a deleted
// window.
CMainWnd* g_mainWnd = nullptr;

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The slot's name from the framework's signature string: "1Name(args)" ->
// "Name"; "" when the string is no slot signature.
QByteArray slotName(const std::string& signature)
{
    // Qt's SLOT() puts a '1' in front of the signature. The size check turns away "" and a lone
    // "1".
    if (signature.size() < 2 || signature[0] != '1') {
        return QByteArray();
    }
    // Takes what lies between the '1' and the bracket: in "1OnKey(int)" the bracket is at 6, so 5
    // characters give "OnKey". Without a bracket the rest of the string is the name.
    std::string name = signature.substr(1, signature.find('(') == std::string::npos ? std::string::npos
                                                                                      : signature.find('(') - 1);
    return QByteArray(name.c_str());
}

}  // namespace

void CSoftKeyBarData::InitData()
{
    m_strSoftkeyTitle.clear();
    m_strSoftkeyAction.clear();
    m_strSlotName.clear();
    m_pReceiver = nullptr;
}

qSoftButton::qSoftButton(QWidget* parent) : QPushButton(parent)
{
    // Clicking a soft key must not take the focus from the edit being typed in.
    setFocusPolicy(Qt::NoFocus);
}

void qSoftButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only a pressed button paints a background; otherwise the bar behind it shows through.
    if (isDown()) {
        painter.fillRect(rect(), QColor(0x4a, 0x6a, 0x8a));
    }
    painter.fillRect(QRect(0, 0, 1, height()), QColor(0x56, 0x68, 0x7a));
    QStyleOptionButton option;
    initStyleOption(&option);
    // Has to follow initStyleOption, which would overwrite these changes. The left pixel is left
    // to the separator line.
    option.rect = rect().adjusted(1, 0, 0, 0);
    option.palette.setColor(QPalette::ButtonText, Qt::white);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

CMainWnd::CMainWnd() : QWidget(nullptr)
{
    setObjectName("CMainWnd");
    setFixedSize(kWidth, kHeight);
    setWindowTitle("phonegui");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_idle = new QWidget(this);
    m_idle->setObjectName("IdleScreen");
    m_idle->setGeometry(0, 0, kWidth, kHeight - kSoftkeyHeight);

    m_bar = new QWidget(this);
    m_bar->setObjectName("SoftkeyBar");
    m_bar->setGeometry(0, kHeight - kSoftkeyHeight, kWidth, kSoftkeyHeight);
    m_bar->setAutoFillBackground(true);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, QColor(0x2b, 0x3a, 0x4a));
    m_bar->setPalette(barPalette);
    // Entries and buttons both number kSoftkeyCount, and OnButtonClicked relies on that when it
    // indexes without a check.
    m_entries.assign(kSoftkeyCount, CSoftKeyBarData());
    const int width = kWidth / kSoftkeyCount;
    for (int i = 0; i < kSoftkeyCount; ++i) {
        qSoftButton* button = new qSoftButton(m_bar);
        button->m_iIndex = i;
        button->setObjectName(QString("SoftButton%1").arg(i + 1));
        button->setGeometry(i * width, 0, width, kSoftkeyHeight);
        QFont font = button->font();
        font.setPointSize(14);
        font.setWeight(QFont::Bold);
        button->setFont(font);
        QObject::connect(button, &QPushButton::clicked, this, [this, button] { OnButtonClicked(button); });
        m_buttons.push_back(button);
    }
}

CMainWnd::~CMainWnd()
{
    // Lets GetMainWndInstance create a new window after this one is gone.
    if (g_mainWnd == this) {
        g_mainWnd = nullptr;
    }
}

void CMainWnd::DrawSoftkey(CBaseDialog* dialog)
{
    m_softkeyDialog = dialog;
    std::vector<CSoftKeyBarData> keys;
    // Null gives a visible bar with blank keys. A dialog without soft keys hides the bar, and its
    // keys are blanked too.
    const bool shown = dialog == nullptr || dialog->IsShowSoftkey();
    if (dialog != nullptr && shown) {
        dialog->GetSoftkey(keys);
    }
    // Fills a short list up with blank entries and cuts a long one, so the loop can index each
    // button.
    keys.resize(kSoftkeyCount);
    m_entries = keys;
    for (int i = 0; i < kSoftkeyCount; ++i) {
        m_buttons[i]->setText(m_entries[i].m_strSoftkeyTitle);
        m_buttons[i]->m_strAction = m_entries[i].m_strSoftkeyAction;
    }
    m_bar->setVisible(shown);
    // A dialog that is not in this window is left alone; ShowDialog sizes it when it takes it in.
    if (dialog != nullptr && dialog->parentWidget() == this) {
        dialog->setGeometry(0, 0, kWidth, shown ? kHeight - kSoftkeyHeight : kHeight);
    }
}

void CMainWnd::DisplayIMESoftkey(QWidget* widget)
{
    ShowImeName("DisplayIMESoftkey", qGetCurrentIMEName(widget));
}

void CMainWnd::SwitchNextIMEName(QWidget* widget)
{
    ShowImeName("SwitchNextIMEName", qSwitchNextIMEName(widget));
}

void CMainWnd::ShowImeName(const char* call, const QString& name)
{
    platform::journal::record(std::string("CMainWnd::") + call + "(" + utf8(name) + ")");
    // The call is journaled even without a name, but the labels then stay as they are.
    if (name.isEmpty()) {
        return;
    }
    for (qSoftButton* button : m_buttons) {
        if (button->m_strAction == "IME") {
            // Changes just the label, not m_entries, so the next DrawSoftkey puts the dialog's own
            // title back.
            button->setText(name);
        }
    }
}

void CMainWnd::SetTimerLock(bool lock)
{
    m_bTimerLock = lock;
    platform::journal::record(std::string("CMainWnd::SetTimerLock(") + (lock ? "true" : "false") + ")");
}

void CMainWnd::SetCheckTimerActive(bool active)
{
    m_bCheckTimerActive = active;
    platform::journal::record(std::string("CMainWnd::SetCheckTimerActive(") + (active ? "true" : "false") + ")");
}

qSoftButton* CMainWnd::GetSoftButton(int index) const
{
    return index >= 0 && index < kSoftkeyCount ? m_buttons[index] : nullptr;
}

void CMainWnd::ClickSoftkey(int index)
{
    // isVisibleTo ignores whether the window itself is shown, so keys work in a hidden window but
    // not while the bar is hidden.
    if (index < 0 || index >= kSoftkeyCount || !m_bar->isVisibleTo(this)) {
        return;
    }
    m_buttons[index]->click();
}

void CMainWnd::ShowDialog(CBaseDialog* dialog)
{
    if (dialog == nullptr) {
        return;
    }
    if (dialog->parentWidget() != this) {
        // Reparenting hides the widget, which is why show() has to come later; Qt::Widget makes a
        // former top-level dialog a plain child.
        dialog->setParent(this, Qt::Widget);
    }
    for (QObject* child : children()) {
        CBaseDialog* other = qobject_cast<CBaseDialog*>(child);
        if (other != nullptr && other != dialog) {
            other->hide();
        }
    }
    const bool bar = dialog->IsShowSoftkey();
    dialog->setGeometry(0, 0, kWidth, bar ? kHeight - kSoftkeyHeight : kHeight);
    dialog->show();
    // The dialog right under the bar on top already stands where the raises
    // would put it; raising it and the bar again would only repaint both.
    const QObjectList& stacked = children();
    const int count = stacked.size();
    // Qt keeps child widgets in stacking order, the topmost last. With idle screen, dialog and bar
    // as children, the bar is at 2 and the dialog at 1, so nothing needs raising.
    const bool inPlace = count >= 2 && stacked.at(count - 1) == m_bar && stacked.at(count - 2) == dialog;
    if (!inPlace) {
        dialog->raise();
    }
    // Needs the new dialog already shown and the others hidden, since it looks at their
    // visibility.
    UpdateIdleScreen();
    if (!inPlace) {
        m_bar->raise();
    }
    platform::ui::detail::raiseBoxes();
    if (!isVisible()) {
        show();
    }
}

void CMainWnd::RemoveDialog(CBaseDialog* dialog)
{
    if (dialog != nullptr && dialog->parentWidget() == this) {
        dialog->hide();
        // Without a parent the dialog no longer dies with the window; it is not deleted here, so
        // someone else has to own it.
        dialog->setParent(nullptr);
    }
    if (m_softkeyDialog == dialog) {
        m_softkeyDialog = nullptr;
    }
    UpdateIdleScreen();
}

void CMainWnd::UpdateIdleScreen()
{
    bool dialogShown = false;
    for (QObject* child : children()) {
        CBaseDialog* dialog = qobject_cast<CBaseDialog*>(child);
        // Visibility is judged relative to this window, so the result is right even before the
        // window is shown.
        if (dialog != nullptr && dialog->isVisibleTo(this)) {
            dialogShown = true;
        }
    }
    m_idle->setVisible(!dialogShown);
}

void CMainWnd::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F4) {
        // F1 to F4 have consecutive codes and give indexes 0 to 3; F3 clicks the third key.
        ClickSoftkey(key - Qt::Key_F1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMainWnd::OnButtonClicked(qSoftButton* button)
{
    // A copy, because the slot or action may redraw the soft keys and thereby replace m_entries
    // while it is still in use.
    const CSoftKeyBarData entry = m_entries[button->m_iIndex];
    const QByteArray slot = slotName(entry.m_strSlotName);
    // A receiver with a slot takes precedence: even when the call fails, the action is not tried.
    if (entry.m_pReceiver != nullptr && !slot.isEmpty()) {
        // The direct connection runs the slot before this returns. It is looked up by name at run
        // time, so a misspelt one shows only as a trace message.
        if (!QMetaObject::invokeMethod(entry.m_pReceiver, slot.constData(), Qt::DirectConnection,
                                       Q_ARG(qSoftButton*, button))) {
            QEL_TraceHelper::qelTrace(2, "CMainWnd: no slot %s on the soft key's receiver",
                                      entry.m_strSlotName.c_str());
        }
        return;
    }
    if (entry.m_strSoftkeyAction.empty()) {
        return;
    }
    CBaseDialog* dialog = m_softkeyDialog.data();
    if (dialog != nullptr) {
        dialog->OnAction(QString::fromUtf8(entry.m_strSoftkeyAction.c_str()));
    }
}

CMainWnd* GetMainWndInstance()
{
    // Qt allows no widget before the application object exists, so callers get null until then.
    // The first call after that creates the window.
    if (g_mainWnd == nullptr && QApplication::instance() != nullptr) {
        g_mainWnd = new CMainWnd;
    }
    return g_mainWnd;
}

namespace platform {
namespace ui {

bool grabScreen(const std::string& path)
{
    CMainWnd* wnd = GetMainWndInstance();
    if (wnd == nullptr) {
        return false;
    }
    // Lets pending layout and update events finish, so the picture shows the current state.
    QApplication::processEvents();
    return wnd->grab().save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

namespace detail {

// Returns null when there is no window, whereas GetMainWndInstance would create one.
QWidget* existingMainWidget()
{
    return g_mainWnd;
}

void destroyMainWnd()
{
    // Dialogs still parented to the window are deleted with it; take out those that should survive
    // with RemoveDialog first.
    delete g_mainWnd;
    g_mainWnd = nullptr;
}

}  // namespace detail
}  // namespace ui
}  // namespace platform
