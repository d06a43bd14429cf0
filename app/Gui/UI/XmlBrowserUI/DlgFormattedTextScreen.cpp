/*
 * Lays out a formatted text object as three stacked parts: a header at the top, a footer at the
 * bottom and a scroll page in what is left between them. The constructor builds the views with
 * start sizes only. Each Update refills the lists from the record and works out the geometry from
 * the heights the lists then report, so a list has to be filled before its height is read. Key
 * events go to a shared helper together with the scroll page they may move.
 */
#include "XmlBrowserUI/DlgFormattedTextScreen.h"

#include <QPalette>

#include <algorithm>
#include <list>

#include "XmlBrowserUI/AutoResizeListView.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "qel/trace.h"
#include "ui/scrollpage.h"

namespace {

const int kScrollRowHeight = 30;
// The fixed lists start as high as the screen; Update sizes them.
const int kListStartHeight = 272;

// The first `limit` lines of the list; the rest are logged as not shown.
std::list<LineData*> FirstLines(const KRList<LineData*>& lines, int limit, const char* part)
{
    std::list<LineData*> out;
    int count = 0;
    for (const KRList<LineData*>::_inner_node* n = lines.begin(); n != lines.end(); n = n->next) {
        if (count < limit) {
            out.push_back(n->value);
        }
        // Counting goes on past the limit so that the log can give the full number: with a limit
        // of 2 and 5 lines, out holds 2 and count ends at 5.
        ++count;
    }
    if (count > limit) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "FormattedTextScreen shows %d of %d %s lines\n", limit, count,
                part);
    }
    return out;
}

std::list<LineData*> AllLines(const KRList<LineData*>& lines)
{
    std::list<LineData*> out;
    for (const KRList<LineData*>::_inner_node* n = lines.begin(); n != lines.end(); n = n->next) {
        out.push_back(n->value);
    }
    return out;
}

}  // namespace

CDlgFormattedTextScreen::CDlgFormattedTextScreen(QWidget* parent, Qt::WindowFlags flags)
    : CUIRegionBase(parent, flags)
{
    setGeometry(1, 20, 480, 200);
    m_pHeader = new AutoResizeListView(width(), this);
    m_pHeader->setGeometry(0, 0, width(), kListStartHeight);
    m_pFooter = new AutoResizeListView(width(), this);
    m_pFooter->setGeometry(0, 0, width(), kListStartHeight);
    m_pScrollList = new AutoResizeListView(width() - 30, this);
    m_pScrollList->setGeometry(0, 0, width() - 20, height());
    m_pScrollPage = new CP5XScrollPage(this);
    QPalette palette = m_pScrollPage->palette();
    // The alpha of 0 makes the brush fully transparent, so the red in it is not seen.
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 0, 0, 0)));
    m_pScrollPage->setPalette(palette);
    m_pScrollPage->viewport()->setPalette(palette);
    // The page's height is set with the lines (never negative).
    m_pScrollPage->SetChildPage(m_pScrollList, std::max(0, height() - 2 * kListStartHeight), false);
}

// The lists and the page go with the region as its children.
CDlgFormattedTextScreen::~CDlgFormattedTextScreen() = default;

void CDlgFormattedTextScreen::Update(void* record)
{
    XBFormattedTextData* data = static_cast<XBFormattedTextData*>(record);
    if (data == nullptr) {
        return;
    }
    const int w = width();
    const int h = height();
    bLockIn = data->stAttr.bLockIn;

    m_pHeader->SetViewData(FirstLines(data->listHeader, kMaxHeaderLines, "header"), true);
    m_pHeader->setGeometry(0, 0, w, m_pHeader->height());
    // Capping the header at the region height, and the footer at what the header leaves, keeps the
    // sums below from going negative. With h 200, a header of 60 and a footer of 30, the page
    // starts at 60 and is 110 high.
    const int headerHeight = std::min(m_pHeader->height(), h);

    m_pFooter->SetViewData(FirstLines(data->listFooter, kMaxFooterLines, "footer"), true);
    const int footerHeight = std::min(m_pFooter->height(), h - headerHeight);
    // Only the position uses the capped height; the widget keeps its own, so a footer that is too
    // tall runs past the bottom edge instead of covering the header.
    m_pFooter->setGeometry(0, h - footerHeight, w, m_pFooter->height());

    m_pScrollPage->setGeometry(0, headerHeight, w, std::max(0, h - footerHeight - headerHeight));
    m_pScrollList->SetViewData(AllLines(data->listScroll), true);
    m_pScrollPage->SetSingleStep(kScrollRowHeight);
    m_pScrollPage->SetPageStep(m_pScrollPage->height());

    nTimeout = data->stAttr.nTimeout;
    SetSoftkey(data->vecSoftkey);
}

bool CDlgFormattedTextScreen::eventFilter(QObject* object, QEvent* event)
{
    return FilterScrollPageKey(object, event, m_pScrollPage);
}
