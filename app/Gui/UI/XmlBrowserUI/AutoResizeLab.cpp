// A label of fixed width that sizes its height to its text.
#include "XmlBrowserUI/AutoResizeLab.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "XmlBrowserUI/XBUIHelper.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {
// The icon before the first row of a label.
static const QSize LAB_ICON_SIZE(32, 32);
}  // namespace

// Lays out text at a fixed width, sizes the label to the result and, with the icon on, paints the
// text itself. SetLabText measures with the font, wrap, alignment, icon flag and row settings in
// force at that moment, so those must be set before it. Wrapped measuring, painting and cutting
// split off the first row with cutTextForWidth at the width less the icon, and take its height
// from GetFirstRowHeight; the three must stay in step.
AutoResizeLab::AutoResizeLab(QWidget* parent) : AutoResizeLab(0, 0, parent) {}

AutoResizeLab::AutoResizeLab(int fixWidth, int cellRowHeight, QWidget* parent)
    : QLabel(parent),
      m_nFixWidth(fixWidth),
      m_nCellRowHeight(cellRowHeight),
      m_bAutoResize(true),
      m_nMinimumHeight(1),
      m_bDrawIcon(false)
{
    setObjectName("AutoResizeLab");
    setWordWrap(true);
}

AutoResizeLab::~AutoResizeLab() = default;

// Only stored: the label takes the width at the next SetLabText.
void AutoResizeLab::SetFixWidth(int width)
{
    if (width > 0) {
        m_nFixWidth = width;
    }
}

void AutoResizeLab::SetCellRowHeight(int height)
{
    if (height >= 0) {
        m_nCellRowHeight = height;
    }
}

void AutoResizeLab::SetMinimumHeight(int height)
{
    if (height > 0) {
        m_nMinimumHeight = height;
    }
}

void AutoResizeLab::SetIconPath(const std::string& path)
{
    m_pixIcon = QPixmap();
    m_pixIcon.load(QString::fromLatin1(platform::devicePath(path).c_str()));
}

// The width alone decides where rows break; 30 is no limit, as the bounding rectangle grows past
// it when the text needs more.
int AutoResizeLab::CountTextHeight(const QString& text)
{
    int flags = static_cast<int>(alignment());
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    return QFontMetrics(font()).boundingRect(QRect(0, 0, m_nFixWidth, 30), flags, text).height();
}

int AutoResizeLab::FontlineSpacing()
{
    return QFontMetrics(font()).lineSpacing();
}

int AutoResizeLab::GetFirstRowHeight()
{
    const int row = m_nCellRowHeight != 0 ? m_nCellRowHeight : FontlineSpacing();
    return std::max(row, m_nMinimumHeight);
}

void AutoResizeLab::SetLabText(const QString& text)
{
    if (!m_bAutoResize) {
        setText(replaceLabelText(text, this));
        return;
    }
    const QFontMetrics metrics(font());
    const int icon = LAB_ICON_SIZE.width();
    if (wordWrap()) {
        int firstRow = 0;
        QString measured = text;
        // The first row is narrower by the icon, so it is split off and counted as its own row.
        // When all the text fits beside the icon, nothing is split and the whole text is measured.
        if (m_bDrawIcon && icon < m_nFixWidth) {
            const QString cut = cutTextForWidth(text, metrics, m_nFixWidth - icon, false);
            if (cut != text) {
                firstRow = GetFirstRowHeight();
                measured.remove(0, cut.length());
            }
        }
        int height = CountTextHeight(measured);
        if (m_nCellRowHeight != 0) {
            // Whole rows plus one: with rows of 30, a text 45 high gets 60 and one 60 high gets
            // 90.
            height = (height / m_nCellRowHeight) * m_nCellRowHeight + m_nCellRowHeight;
        }
        resize(m_nFixWidth, std::max(m_nMinimumHeight, firstRow + height));
        setText(replaceLabelText(text, this));
        return;
    }
    // Resized first, because the width() used below must already be the fixed width.
    resize(m_nFixWidth, std::max(m_nMinimumHeight, CountTextHeight(text)));
    if (m_bDrawIcon) {
        setText(replaceTextByWidth(text, width() - icon, metrics));
    } else {
        setText(replaceLabelText(text, this));
    }
}

void AutoResizeLab::paintEvent(QPaintEvent* event)
{
    if (!m_bDrawIcon) {
        QLabel::paintEvent(event);
        return;
    }
    const QFontMetrics metrics(font());
    const int icon = LAB_ICON_SIZE.width();
    const QString current = text();
    const QString firstRow = cutTextForWidth(current, metrics, m_nFixWidth - icon, false);
    const int rowWidth = metrics.horizontalAdvance(firstRow);
    const Qt::Alignment align = alignment();
    int x = 0;
    if (!(align & Qt::AlignLeft)) {
        const int wide = rowWidth + icon;
        // With a width of 360 and a row of 100, the icon starts at 228 for right and at 114 for
        // centre.
        x = (align & Qt::AlignRight) ? m_nFixWidth - wide : (m_nFixWidth - wide) / 2;
    }
    if (x < 0) {
        QEL_TraceHelper::qelTrace(2, "AutoResizeLab::paintEvent count icon pos error!");
        return;
    }
    const int row = GetFirstRowHeight();
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    if (!m_pixIcon.isNull()) {
        painter.drawPixmap(QRect(QPoint(x, (row - LAB_ICON_SIZE.height()) / 2), LAB_ICON_SIZE), m_pixIcon);
    }
    painter.drawText(QRect(x + icon, 0, width() - x - icon, row), Qt::AlignLeft | Qt::AlignVCenter, firstRow);
    const QString rest = current.mid(firstRow.length() + 1);
    if (!rest.isEmpty()) {
        painter.drawText(QRect(0, row, width(), height()), static_cast<int>(align) | Qt::TextWordWrap, rest);
    }
}

void AutoResizeLab::ResetSetTextByHeight(int height)
{
    if (this->height() < height) {
        return;
    }
    if (height < FontlineSpacing()) {
        setText(QString());
        m_bDrawIcon = false;
        return;
    }
    const QString current = text();
    QString body = current;
    QString head;
    if (m_bDrawIcon) {
        // May go below zero, as with 25 left and a first row of 30: no word then fits, the body is
        // blanked and the first row stays.
        height -= GetFirstRowHeight();
        head = cutTextForWidth(current, QFontMetrics(font()), m_nFixWidth - LAB_ICON_SIZE.width(), false);
        body = body.mid(head.length() + 1);
    }
    int space = body.indexOf(QLatin1Char(' '));
    int fits = 0;
    while (space >= 1) {
        if (CountTextHeight(body.left(space)) > height) {
            break;
        }
        fits = space;
        space = body.indexOf(QLatin1Char(' '), space + 1);
    }
    if (space == -1 && CountTextHeight(body) < height) {
        // The whole body fits.
        return;
    }
    // Example: in "one two three" with room for "one two" only, fits ends at 7 and characters 7 to
    // 12 turn into spaces.
    for (int i = fits; i < body.length(); ++i) {
        body[i] = QLatin1Char(' ');
    }
    // The space puts back the separator that paintEvent skips after the first row.
    setText(head + QStringLiteral(" ") + body);
}
