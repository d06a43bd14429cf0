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

int CBaseLabel::GetTextHeight(const QString& text)
{
    int flags = static_cast<int>(alignment());
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    const QRect area(0, 0, m_nLabLength, wordWrap() ? 25 : 30);
    return QFontMetrics(font()).boundingRect(area, flags, text).height();
}

int CBaseLabel::GetAutoResizeHeight()
{
    setFont(m_font);
    if (m_bWrap) {
        setWordWrap(true);
        return (GetTextHeight(m_strText) / 30 + 1) * 30;
    }
    setWordWrap(false);
    return GetTextHeight(replaceLabelText(m_strText, this)) + 2;
}

void CBaseLabel::UpdateDiaplay()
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
    resize(m_nLabLength, GetAutoResizeHeight());
    setText(replaceLabelText(m_strText, this));
    setVisible(true);
    setFocusPolicy(policy);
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
