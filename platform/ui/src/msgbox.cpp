// Modal message boxes of the screens stand-in, drawn over the main window.
#include "ui/msgbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/journal.h"
#include "screens_internal.h"
#include "ui/mainwnd.h"
#include "ui/uitimer.h"

namespace {

// Shows message boxes as child frames of the main window and holds each caller in a nested event
// loop until its box has a result. MsgBox_PopupMessageBox builds a box, adds it to a shared list
// and runs it. A button, a key, the timer, the responder or a remove function then calls finish(),
// which ends that loop. Because the loops nest, a lower box that is finished first returns to its
// caller only after the loops above it have ended.
const int kCancelKey = 0x0100003C;

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Starts as an empty function, which tests false and means that no automatic answer is given. The
// reference lets the setter assign through it.
std::function<int(const platform::ui::MessageBoxInfo&)>& responder()
{
    static auto* fn = new std::function<int(const platform::ui::MessageBoxInfo&)>;  // lives to the end
    return *fn;
}

// One box for one question. finish() is the only writer of the result and the first call wins, so
// a click that races with the timeout cannot change an answer already given.
class CMessageBox : public QFrame {
public:
    CMessageBox(QWidget* parent, const QString& title, const QString& text, int type) : QFrame(parent)
    {
        setObjectName("MessageBox");
        setGeometry(60, 46, 360, 180);
        setFrameShape(QFrame::Box);
        setLineWidth(2);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
        palette.setColor(QPalette::WindowText, QColor(0x2b, 0x3a, 0x4a));
        setPalette(palette);
        setFocusPolicy(Qt::StrongFocus);

        QLabel* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName("MessageBoxTitle");
        titleLabel->setGeometry(2, 2, 356, 34);
        titleLabel->setAlignment(Qt::AlignCenter);
        titleLabel->setAutoFillBackground(true);
        QPalette titlePalette = titleLabel->palette();
        titlePalette.setColor(QPalette::Window, QColor(0x2b, 0x3a, 0x4a));
        titlePalette.setColor(QPalette::WindowText, Qt::white);
        titleLabel->setPalette(titlePalette);
        QFont titleFont = titleLabel->font();
        titleFont.setPointSize(16);
        titleFont.setWeight(QFont::Bold);
        titleLabel->setFont(titleFont);

        QLabel* textLabel = new QLabel(text, this);
        textLabel->setObjectName("MessageBoxText");
        textLabel->setGeometry(12, 40, 336, 92);
        textLabel->setAlignment(Qt::AlignCenter);
        textLabel->setWordWrap(true);
        QFont textFont = textLabel->font();
        textFont.setPointSize(16);
        textLabel->setFont(textFont);

        // The buttons are 100 wide in a box of 360: two at 60 and 200 leave 60 free on either
        // side, one at 130 leaves 130.
        if (type == MSGBOX_TYPE_QUESTION) {
            addButton("OK", MSGBOX_RESULT_OK, 60);
            addButton("Cancel", MSGBOX_RESULT_CANCEL, 200);
        } else {
            addButton("Cancel", MSGBOX_RESULT_CANCEL, 130);
        }
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &platform::ui::CUiTimer::timeout, this,
                         [this] { finish(MSGBOX_RESULT_REMOVED); });
    }

    // Blocks until finish() is called. An ms of zero or less means no timeout. Meant for one call
    // per box, since m_finished is not reset.
    int run(int ms)
    {
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        if (ms > 0) {
            m_timer.start(ms);
        }
        // Showing and focusing can run handlers that finish the box early. Entering the loop after
        // that would wait for an exit that has already been and gone.
        if (!m_finished) {
            m_loop = &loop();
            m_loop->exec();
            m_loop = nullptr;
        }
        m_timer.stop();
        return m_result;
    }

    void finish(int result)
    {
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_result = result;
        m_timer.stop();
        // Null while run() is not waiting; the flag alone then keeps run() from entering the loop.
        if (m_loop != nullptr) {
            m_loop->exit(0);
        }
    }

protected:
    // Return and Enter give OK for every box type, also where only a Cancel button is drawn.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == kCancelKey || key == Qt::Key_Escape) {
            finish(MSGBOX_RESULT_CANCEL);
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            finish(MSGBOX_RESULT_OK);
        }
        // Every key stops here: the box is modal.
        event->accept();
    }

private:
    void addButton(const char* text, int result, int x)
    {
        QPushButton* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QString("MessageBox") + text);
        button->setGeometry(x, 136, 100, 34);
        // Keeps the focus on the box after a click, so that keys still reach keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QPushButton::clicked, this, [this, result] { finish(result); });
    }

    QEventLoop& loop()
    {
        if (!m_ownLoop) {
            m_ownLoop.reset(new QEventLoop);
        }
        return *m_ownLoop;
    }

    platform::ui::CUiTimer m_timer;
    std::unique_ptr<QEventLoop> m_ownLoop;
    QEventLoop* m_loop = nullptr;
    bool m_finished = false;
    int m_result = MSGBOX_RESULT_REMOVED;
};

// Boxes up, bottom to top (main thread only).
std::vector<QPointer<CMessageBox>>& boxes()
{
    static auto* list = new std::vector<QPointer<CMessageBox>>;  // lives to the end
    return *list;
}

// Drops dead entries from the end only; a dead entry lower down stays until it becomes the last.
CMessageBox* topBox()
{
    auto& list = boxes();
    while (!list.empty() && list.back().isNull()) {
        list.pop_back();
    }
    return list.empty() ? nullptr : list.back().data();
}

}  // namespace

// Returns the result that closed the box, or MSGBOX_RESULT_REMOVED at once when there is no main
// window. The last three strings are ignored.
int MsgBox_PopupMessageBox(const QString& title, const QString& text, int type, int ms, const QString&,
                           const QString&, const QString&)
{
    platform::journal::record("MsgBox_PopupMessageBox(\"" + utf8(title) + "\", \"" + utf8(text) + "\", " +
                              std::to_string(type) + ", " + std::to_string(ms) + ")");
    CMainWnd* wnd = GetMainWndInstance();
    if (wnd == nullptr) {
        return MSGBOX_RESULT_REMOVED;
    }
    if (!wnd->isVisible()) {
        wnd->show();
    }
    // The widget the user was on gets the focus back when the box goes.
    QPointer<QWidget> previous = wnd->focusWidget();
    CMessageBox* box = new CMessageBox(wnd, title, text, type);
    boxes().push_back(box);
    if (responder()) {
        platform::ui::MessageBoxInfo info;
        info.title = utf8(title);
        info.text = utf8(text);
        info.type = type;
        info.ms = ms;
        QPointer<CMessageBox> guard(box);
        // The zero delay lets run() enter its loop before the responder answers. With the box as
        // context, the call is dropped if the box is deleted first.
        QTimer::singleShot(0, box, [guard, info] {
            if (guard.isNull() || !responder()) {
                return;
            }
            const int result = responder()(info);
            // A negative answer leaves the box up for the user. The guard is tested again because
            // the responder may have caused the box to go.
            if (result >= 0 && !guard.isNull()) {
                guard->finish(result);
            }
        });
    }
    const int result = box->run(ms);
    auto& list = boxes();
    list.erase(std::remove(list.begin(), list.end(), QPointer<CMessageBox>(box)), list.end());
    // Read before the delete, which itself moves the focus. If something else took the focus
    // meanwhile, it keeps it.
    QWidget* focus = wnd->focusWidget();
    const bool boxHadFocus = focus != nullptr && (focus == box || box->isAncestorOf(focus));
    // Deleted here, outside its own loop and handlers.
    delete box;
    if (boxHadFocus && !previous.isNull() && wnd->isAncestorOf(previous) && previous->isVisible()) {
        previous->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

// Does nothing without a box. The entry leaves the list only when the popup call resumes, so a
// second call before that meets the same box and changes nothing.
void MsgBox_RemoveTopPopupBox(int result)
{
    platform::journal::record("MsgBox_RemoveTopPopupBox(" + std::to_string(result) + ")");
    if (CMessageBox* box = topBox()) {
        box->finish(result);
    }
}

void MsgBox_RemoveAllPopupBox(int result)
{
    platform::journal::record("MsgBox_RemoveAllPopupBox(" + std::to_string(result) + ")");
    // Works on a copy, so changes to the shared list during the walk cannot upset the iteration.
    std::vector<QPointer<CMessageBox>> list = boxes();
    for (auto& box : list) {
        if (!box.isNull()) {
            box->finish(result);
        }
    }
}

int MsgBox_GetPopupBoxCount()
{
    int count = 0;
    for (auto& box : boxes()) {
        if (!box.isNull()) {
            ++count;
        }
    }
    return count;
}

namespace platform {
namespace ui {

// An empty function turns the answers off, also for a box whose delayed call is still pending.
void setMessageBoxResponder(std::function<int(const MessageBoxInfo&)> fn)
{
    responder() = std::move(fn);
}

namespace detail {

QWidget* topBoxWidget()
{
    return topBox();
}

void raiseBoxes()
{
    // Raising from bottom to top leaves the last box in front.
    for (auto& box : boxes()) {
        if (!box.isNull()) {
            box->raise();
        }
    }
}

// Does the same as MsgBox_RemoveAllPopupBox with a fixed result and without a journal entry.
void removeAllBoxesQuietly()
{
    std::vector<QPointer<CMessageBox>> list = boxes();
    for (auto& box : list) {
        if (!box.isNull()) {
            box->finish(MSGBOX_RESULT_REMOVED);
        }
    }
}

}  // namespace detail
}  // namespace ui
}  // namespace platform
