// Scroll pages and the scrolling label of the screens stand-in.
#include "ui/scrollpage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include "ui/uitimer.h"

namespace {

// Provides two vertical scroll areas and a label that moves text too wide for it. Both areas share
// the helpers here, which leave the child page at its own size, so the page height decides how far
// it scrolls. One area is moved by keys, the other by the rectangle of the focused child. The
// label runs on a timer: Restart() decides whether it ticks, Step() advances the offset and
// paintEvent draws at that offset.
void setUpArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(false);
    area->setFocusPolicy(Qt::NoFocus);
}

// A height of zero or less keeps the page's own height, and a null page leaves the current one in
// place. The scroll area takes ownership of the page and deletes the one it replaces.
void setPage(QScrollArea* area, QWidget* page, int height, bool fitWidth)
{
    if (page == nullptr) {
        return;
    }
    if (height > 0) {
        page->resize(page->width(), height);
    }
    if (fitWidth) {
        page->resize(area->viewport()->width(), page->height());
    }
    area->setWidget(page);
}

}  // namespace

CP5XScrollPage::CP5XScrollPage(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("CP5XScrollPage");
    setUpArea(this);
}

void CP5XScrollPage::SetChildPage(QWidget* page, int height, bool fitWidth)
{
    setPage(this, page, height, fitWidth);
}

// A negative height becomes 0; a step of zero or less keeps the old step.
void CP5XScrollPage::AutoResizeByHeight(int height, int step)
{
    if (height < 0) {
        height = 0;
    }
    resize(width(), height);
    if (step > 0) {
        SetSingleStep(step);
    }
}

void CP5XScrollPage::SetSingleStep(int step)
{
    if (step > 0) {
        verticalScrollBar()->setSingleStep(step);
    }
}

void CP5XScrollPage::SetPageStep(int step)
{
    if (step > 0) {
        verticalScrollBar()->setPageStep(step);
    }
}

// The scroll bar clamps its value, so an arrow key at either end moves nothing but still counts as
// handled.
bool CP5XScrollPage::ProcessPhonekey(int key)
{
    QScrollBar* bar = verticalScrollBar();
    switch (key) {
    case Qt::Key_Up:
        bar->setValue(bar->value() - bar->singleStep());
        return true;
    case Qt::Key_Down:
        bar->setValue(bar->value() + bar->singleStep());
        return true;
    case Qt::Key_Left:
        bar->setValue(bar->value() - bar->pageStep());
        return true;
    case Qt::Key_Right:
        bar->setValue(bar->value() + bar->pageStep());
        return true;
    default:
        return false;
    }
}

CScrollPage::CScrollPage(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("CScrollPage");
    setUpArea(this);
}

void CScrollPage::SetChildPage(QWidget* page, int height, bool fitWidth)
{
    setPage(this, page, height, fitWidth);
}

void CScrollPage::OnChildPageFocusWgtChange(QRect rect)
{
    if (widget() == nullptr || !rect.isValid()) {
        return;
    }
    // The whole rectangle comes into view (its top first when it is higher than the view).
    QScrollBar* bar = verticalScrollBar();
    const int view = viewport()->height();
    // bottom() is the last row inside the rectangle, hence the + 1. With a view of 100 at value 0,
    // a rectangle of rows 120 to 149 gives 150 > 100 and scrolls to 50.
    if (rect.bottom() + 1 > bar->value() + view) {
        bar->setValue(rect.bottom() + 1 - view);
    }
    if (rect.top() < bar->value()) {
        bar->setValue(rect.top());
    }
}

qScrollTextLabel::qScrollTextLabel(QWidget* parent) : QLabel(parent), m_timer(new platform::ui::CUiTimer(this))
{
    connect(m_timer, &platform::ui::CUiTimer::timeout, this, [this] { Step(); });
}

qScrollTextLabel::~qScrollTextLabel() = default;

// Use this rather than setText(), which would neither reset the offset nor decide anew whether to
// scroll.
void qScrollTextLabel::SetScrollText(const QString& text)
{
    setText(text);
    Restart();
}

bool qScrollTextLabel::IsScrolling() const
{
    return m_timer->isActive();
}

void qScrollTextLabel::paintEvent(QPaintEvent* event)
{
    if (!m_timer->isActive()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int gap = fontMetrics().horizontalAdvance("    ");
    const QRect area = contentsRect();
    // The rectangle is widened by the text width so that the whole text still fits in it after the
    // shift to the left.
    painter.drawText(area.translated(-m_offset, 0).adjusted(0, 0, textWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    // A second copy follows after the gap. When the offset reaches text width plus gap, it stands
    // where the first one began, so the wrap to 0 shows no jump.
    painter.drawText(area.translated(textWidth + gap - m_offset, 0).adjusted(0, 0, textWidth, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

void qScrollTextLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    Restart();
}

void qScrollTextLabel::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    m_timer->stop();
}

void qScrollTextLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Restart();
}

void qScrollTextLabel::Step()
{
    const int cycle = fontMetrics().horizontalAdvance(text()) + fontMetrics().horizontalAdvance("    ");
    // With text 200 wide and a gap of 16 the cycle is 216, and offset 212 goes to 0. The test
    // avoids a modulo by zero.
    m_offset = cycle > 0 ? (m_offset + 4) % cycle : 0;
    update();
}

// Every change of text, size or visibility to shown comes through here and starts again at offset
// 0. Hidden labels and texts that fit do not tick.
void qScrollTextLabel::Restart()
{
    m_offset = 0;
    if (isVisible() && fontMetrics().horizontalAdvance(text()) > contentsRect().width()) {
        m_timer->start(300);
    } else {
        m_timer->stop();
    }
    update();
}
