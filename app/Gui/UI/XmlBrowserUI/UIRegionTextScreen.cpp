/*
 * Shows a title above a scrolling body of wrapped text, using two labels and a scroll page
 * borrowed from the shared widget pool. The constructor borrows them and sets their looks again,
 * because a pooled widget can carry settings from its last use. Update fills in the title first,
 * places the page under the height the title then has, and fills in the body last. The destructor
 * takes the body out of the page before all three go back to the pool. Each borrowed pointer is
 * tested before use, so a missing widget costs only its own part.
 */
#include "XmlBrowserUI/UIRegionTextScreen.h"

#include <QPalette>
#include <QScrollBar>

#include <algorithm>

#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/XMLWidgetPool.h"
#include "ui/scrollpage.h"
#include "ui/uistyle.h"

namespace {

const int kBrowserWidth = RECT_XMLBrowser.width();
const int kBrowserHeight = RECT_XMLBrowser.height();
const int kTitleHeight = 34;
// Room on the right of the body for the page's scroll bar.
const int kScrollBarRoom = 20;

// Alpha 0 makes the brush fully transparent, so its red never shows. Only the Window role is
// replaced; the widget's other colours stay.
void SetTransparentWindow(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 0, 0, 0)));
    widget->setPalette(palette);
}

}  // namespace

CUIRegionTextScreen::CUIRegionTextScreen(QWidget* parent, Qt::WindowFlags flags) : CUIRegionBase(parent, flags)
{
    CXMLWidgetPool* pool = CXMLWidgetPool::GetInstance();

    m_pTitle = pool->GetWidgetFromPool<AutoResizeLab>(this);
    if (m_pTitle != nullptr) {
        m_pTitle->SetFixWidth(kBrowserWidth);
        // A pooled label may have been a body before.
        m_pTitle->SetCellRowHeight(0);
        m_pTitle->SetMinimumHeight(1);
        m_pTitle->SetDrawIcon(false);
        m_pTitle->setGeometry(0, 0, kBrowserWidth, kTitleHeight);
        QPalette palette = m_pTitle->palette();
        palette.setColor(QPalette::All, QPalette::WindowText, THEME_COLOR);
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 0, 0, 0)));
        m_pTitle->setPalette(palette);
        m_pTitle->setAlignment(Qt::AlignHCenter);
        m_pTitle->show();
    }

    m_pScrollPage = pool->GetWidgetFromPool<CP5XScrollPage>(this);
    if (m_pScrollPage != nullptr) {
        // A QRect built from two points includes both corners, hence the -1: the page is exactly
        // kBrowserWidth wide and kBrowserHeight - 34 high.
        m_pScrollPage->setGeometry(QRect(QPoint(0, kTitleHeight), QPoint(kBrowserWidth - 1, kBrowserHeight - 1)));
        SetTransparentWindow(m_pScrollPage);
        SetTransparentWindow(m_pScrollPage->viewport());
        // A page from the pool may still be scrolled down from its last text.
        m_pScrollPage->verticalScrollBar()->setValue(0);
        m_pScrollPage->show();
    }

    m_pBody = pool->GetWidgetFromPool<AutoResizeLab>(this);
    if (m_pBody != nullptr) {
        m_pBody->SetFixWidth(kBrowserWidth - kScrollBarRoom);
        m_pBody->SetCellRowHeight(0);
        m_pBody->SetDrawIcon(false);
        if (m_pScrollPage != nullptr) {
            m_pScrollPage->SetChildPage(m_pBody, kBrowserHeight - kTitleHeight, false);
        }
        m_pBody->setWordWrap(true);
        // A short text still fills the whole page area, which is the region less the one-row
        // title.
        m_pBody->SetMinimumHeight(kBrowserHeight - kTitleHeight);
        QPalette palette;
        palette.setColor(QPalette::All, QPalette::WindowText, THEME_COLOR);
        m_pBody->setPalette(palette);
        m_pBody->setAlignment(Qt::AlignTop);
        m_pBody->show();
    }
}

CUIRegionTextScreen::~CUIRegionTextScreen()
{
    CXMLWidgetPool* pool = CXMLWidgetPool::GetInstance();
    // The body leaves the page first: a page keeps its child page and would
    // delete it when the next region gives the page another one.
    if (m_pScrollPage != nullptr && m_pBody != nullptr && m_pScrollPage->widget() == m_pBody) {
        m_pScrollPage->takeWidget();
    }
    pool->PutWidget(m_pBody);
    pool->PutWidget(m_pTitle);
    pool->PutWidget(m_pScrollPage);
}

void CUIRegionTextScreen::Update(void* record)
{
    XBTextScreenData* data = static_cast<XBTextScreenData*>(record);
    if (data == nullptr) {
        return;
    }
    bLockIn = data->stAttr.bLockIn;
    if (m_pTitle != nullptr && m_pScrollPage != nullptr) {
        // Wrap mode and text are set before the title's height is read below, since both decide
        // how many rows it takes.
        m_pTitle->setWordWrap(data->stAttr.bTitleWrap);
        m_pTitle->SetLabText(QString::fromUtf8(data->stAttr.strTitle.data(),
                                               static_cast<int>(data->stAttr.strTitle.size())));
        const int spacing = m_pBody != nullptr ? m_pBody->FontlineSpacing() : 0;
        // The page starts right below the title, however many rows it
        // wrapped to, and ends with the region.
        const int titleHeight = std::min(m_pTitle->height(), height());
        // With a title 60 high in a region 200 high, the page starts at 60 and gets 140. A title
        // taller than the region leaves the page 0, not a negative height.
        m_pScrollPage->move(0, titleHeight);
        m_pScrollPage->AutoResizeByHeight(height() - titleHeight, spacing);
        m_pScrollPage->SetSingleStep(spacing);
        // The height is read after the resize, so a page step matches what the page really shows.
        m_pScrollPage->SetPageStep(m_pScrollPage->height());
    }
    if (m_pBody != nullptr) {
        m_pBody->SetLabText(QString::fromUtf8(data->strText.data(), static_cast<int>(data->strText.size())));
    }
    nTimeout = data->stAttr.nTimeout;
    SetSoftkey(data->vecSoftkey);
}

bool CUIRegionTextScreen::eventFilter(QObject* object, QEvent* event)
{
    return FilterScrollPageKey(object, event, m_pScrollPage);
}
