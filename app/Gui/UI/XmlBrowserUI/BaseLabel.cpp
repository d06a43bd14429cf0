// A clickable label of fixed width.
#include "XmlBrowserUI/BaseLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include "XmlBrowserUI/XBUIHelper.h"
#include "ui/uistyle.h"

CBaseLabel::CBaseLabel(QWidget* parent) : QLabel(parent)
{
    Init();
}

CBaseLabel::~CBaseLabel() = default;

void CBaseLabel::Init()
{
    m_strText.clear();
    m_font = QFont();
    m_font.setPointSize(18);
    m_font.setWeight(75);
    m_color = THEME_COLOR;
    m_bWrap = false;
    m_nLabLength = 360;
    m_bPressed = false;
}

QRect CBaseLabel::GetTextRect(const QString& text)
{
    int flags = static_cast<int>(alignment());
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    const QRect area(0, 0, m_nLabLength, wordWrap() ? 25 : 30);
    return QFontMetrics(font()).boundingRect(area, flags, text);
}

int CBaseLabel::GetTextHeight(const QString& text)
{
    return GetTextRect(text).height();
}

int CBaseLabel::GetAutoResizeHeight()
{
    return MeasureAutoResize().nHeight;
}

CBaseLabel::Measure CBaseLabel::MeasureAutoResize()
{
    setFont(m_font);
    setWordWrap(m_bWrap);
    Measure measure;
    const QRect text = GetTextRect(m_bWrap ? m_strText : replaceLabelText(m_strText, this));
    measure.strText = m_strText;
    measure.bWrap = m_bWrap;
    measure.font = font();
    measure.nAlignment = static_cast<int>(alignment());
    measure.nWidth = width();
    measure.nLength = m_nLabLength;
    measure.nTextWidth = text.width();
    measure.nHeight = m_bWrap ? (text.height() / 30 + 1) * 30 : text.height() + 2;
    return measure;
}

bool CBaseLabel::TakesMeasure(const Measure& measure) const
{
    if (measure.bWrap != m_bWrap || measure.nAlignment != static_cast<int>(alignment()) ||
        measure.nWidth != width() || measure.strText != m_strText || !(measure.font == font())) {
        return false;
    }
    if (!m_bWrap) {
        // Without word wrap the text is laid out on an unbounded line: the
        // length changes no row, and the elided text depends on the width.
        return true;
    }
    const int spare = QFontMetrics(font()).height();
    return measure.nLength >= m_nLabLength && measure.nTextWidth + spare <= m_nLabLength;
}

CBaseLabel::Measure CBaseLabel::UpdateDiaplay(const Measure* measure)
{
    return Apply(measure, true);
}

CBaseLabel::Measure CBaseLabel::ClearHidden(const Measure* measure)
{
    Init();
    const Measure taken = Apply(measure, false);
    hide();
    return taken;
}

CBaseLabel::Measure CBaseLabel::Apply(const Measure* measure, bool show)
{
    // A label that takes the focus keeps its text in a text document of the
    // toolkit, made anew for every text and when the label is first shown;
    // the plain text needs none, so it is set and shown while the label
    // takes no focus.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(m_bWrap);
    setFont(m_font);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(m_color, Qt::SolidPattern));
    setPalette(palette);
    // Measuring sets the same wrap and font again.
    const Measure taken = measure != nullptr && TakesMeasure(*measure) ? *measure : MeasureAutoResize();
    resize(m_nLabLength, taken.nHeight);
    setText(replaceLabelText(m_strText, this));
    if (show) {
        setVisible(true);
    }
    setFocusPolicy(policy);
    return taken;
}

void CBaseLabel::ClearDisplay()
{
    Init();
    UpdateDiaplay();
}

bool CBaseLabel::eventFilter(QObject*, QEvent*)
{
    return false;
}

void CBaseLabel::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    event->accept();
}

void CBaseLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_bPressed) {
        m_bPressed = false;
        emit clicked();
    }
}
