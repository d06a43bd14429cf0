/*
 * Splits a list of items into pages by their measured heights and shows one page at a time in a
 * fixed set of rows. SetData builds the list; ShowFirstPage then has it measured and paged, finds
 * the page of the default item and lays that page out. Two kinds of position are in use: an index
 * into the whole list, for the scroll bar, the digit keys and ClickItem, and a row on the current
 * page, for the focus. The event filter turns keys into page changes, focus moves and choices.
 */
#include "XmlBrowserUI/FrmTextMenu.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "XmlBrowserUI/UIRegionBase.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "qel/trace.h"

CFrmTextMenu::CFrmTextMenu(QWidget* parent) : QFrame(parent)
{
    installEventFilter(this);
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->setObjectName("QScrollBar");
    m_pScrollBar->setPageStep(1);
    m_pScrollBar->setGeometry(QRect(QPoint(width() - kScrollBarWidth, 80), QPoint(width() - 1, 259)));
    InitTextMenuItem();
}

void CFrmTextMenu::InitTextMenuItem()
{
    for (int i = 0; i < kRowCount; ++i) {
        CTextMenuItem* row = new CTextMenuItem(this);
        row->move(0, i * kRowStep);
        m_vecRows.push_back(row);
    }
}

void CFrmTextMenu::SetData(XBTextMenuData* data)
{
    if (data == nullptr) {
        return;
    }
    m_vecItems.clear();
    int position = 0;
    for (KRList<MenuItem*>::_inner_node* n = data->listMenuItem.begin(); n != data->listMenuItem.end(); n = n->next) {
        TextMenuItemData item;
        item.bWrap = data->stAttr.bWrapList;
        item.nItemIndex = position;
        item.strText = QString::fromUtf8(n->value->strPrompt.c_str());
        // The number shown is one more than the stored index, which matches the digit keys: key 1
        // goes to index 0, labelled "1.".
        if (data->stAttr.eStyle == MENU_STYLE_NUMBERED) {
            item.strText = QString::number(position + 1) + "." + item.strText;
        }
        m_vecItems.push_back(item);
        ++position;
    }
    ShowFirstPage(data->stAttr.nDefaultIndex);
}

void CFrmTextMenu::SetData(XBDirectoryData* data)
{
    if (data == nullptr) {
        return;
    }
    m_vecItems.clear();
    int position = 0;
    for (KRList<DirMenuItem*>::_inner_node* n = data->listMenuItem.begin(); n != data->listMenuItem.end();
         n = n->next) {
        // bWrap is not set here, so directory entries keep the default of TextMenuItemData.
        TextMenuItemData item;
        item.nItemIndex = position++;
        item.strText = QString::fromUtf8(n->value->strPrompt.c_str());
        m_vecItems.push_back(item);
    }
    ShowFirstPage(data->stAttr.nDefaultIndex);
}

void CFrmTextMenu::ShowFirstPage(int defaultIndex)
{
    if (!InitData()) {
        return;
    }
    // These start values matter: GetDefaultData leaves both untouched when the index lies past the
    // last item of a menu with several pages.
    int page = 1;
    int row = 0;
    GetDefaultData(defaultIndex, page, row);
    // Set before the layout, because UpdatePageData reports this member, not its argument, in
    // PageChanged.
    m_nCurrentPage = page;
    // The row is only remembered here; the Show event gives it the focus.
    m_nFocusRow = row;
    UpdatePageData(page);
    m_pScrollBar->setGeometry(QRect(QPoint(width() - kScrollBarWidth, 0), QPoint(width() - 1, height() - 1)));
    // One step of the bar is one item, so 12 items give a range of 0 to 11. Qt limits the value
    // set next to this range.
    m_pScrollBar->setRange(0, static_cast<int>(m_vecItems.size()) - 1);
    m_pScrollBar->setValue(defaultIndex < 0 ? 0 : defaultIndex);
}

bool CFrmTextMenu::InitData()
{
    // Rows are measured at the width they are shown at: the row width, less
    // the scroll bar where the frame is narrower.
    CTextMenuItem scratch;
    const int shownWidth = std::min(static_cast<int>(XB_MENU_ROW_WIDTH), width() - kScrollBarWidth);
    // A frame no wider than the scroll bar would give a width of zero or less; the full row width
    // is used then.
    scratch.SetLabLength(shownWidth > 0 ? shownWidth : XB_MENU_ROW_WIDTH);
    for (const TextMenuItemData& item : m_vecItems) {
        scratch.SetTextWrap(item.bWrap);
        scratch.SetTextContent(item.strText);
        m_vecItemMeasures.push_back(scratch.MeasureAutoResize());
        m_vecItemHeights.push_back(m_vecItemMeasures.back().nHeight);
    }
    m_nPageCount = GetSumPage(height(), m_vecItemHeights, m_vecPageItems);
    if (m_nPageCount > 0) {
        m_nCurrentPage = 1;
        return true;
    }
    return false;
}

void CFrmTextMenu::GetDefaultData(int index, int& page, int& row)
{
    if (m_nPageCount == 1) {
        page = 1;
        row = index < 0 ? 0 : index;
        return;
    }
    if (index < static_cast<int>(m_vecItems.size())) {
        int sum = 0;
        // Walks the pages, with sum holding the items before page p. With pages of 3, 4 and 2
        // items, index 5 is not below 3 but is below 3 + 4, so it lands on page 2, row 5 - 3 = 2.
        for (int p = 0; p < m_nPageCount; ++p) {
            if (sum + m_vecPageItems[p] > index) {
                page = p + 1;
                row = index - sum;
                return;
            }
            sum += m_vecPageItems[p];
        }
    }
}

int CFrmTextMenu::GetItemNumByPage(int page)
{
    // Pages count from 1; a page outside the range has no items, which lets callers pass one
    // without a check of their own.
    if (page < 1 || page > m_nPageCount) {
        return 0;
    }
    return m_vecPageItems[page - 1];
}

int CFrmTextMenu::GetPageItemData(int page, std::vector<TextMenuItemData>& items, std::vector<int>& heights)
{
    // Appends to the caller's vectors and returns the index just past the last item copied, from
    // which the caller subtracts the count to get the first. With pages of 3, 4 and 2 items, page
    // 2 copies items 3 to 6 and returns 7.
    int first = 0;
    for (int p = 1; p < page && p <= m_nPageCount; ++p) {
        first += m_vecPageItems[p - 1];
    }
    const int count = GetItemNumByPage(page);
    int end = first;
    for (; end < first + count && end < static_cast<int>(m_vecItems.size()); ++end) {
        items.push_back(m_vecItems[end]);
        heights.push_back(m_vecItemHeights[end]);
    }
    return end;
}

void CFrmTextMenu::UpdatePageData(int page)
{
    m_bLayingOutPage = true;
    std::vector<TextMenuItemData> items;
    std::vector<int> heights;
    const int first = GetPageItemData(page, items, heights) - static_cast<int>(items.size());
    const int count = static_cast<int>(items.size());
    // A page with more items than rows is blanked as a whole. PageRowCount gives 0 for such a
    // page, so that keys do not focus its rows.
    if (count < 1 || count > kRowCount) {
        ClearTextMenuItem();
    } else {
        // Rows are stacked by the heights used for paging, not by kRowStep: heights of 30, 60 and
        // 30 put them at 0, 30 and 90.
        int y = 0;
        for (int j = 0; j < count; ++j) {
            // Back to the label defaults, then the item: what clearing every
            // row first gives, with one layout of the row instead of two. The
            // row is measured again only where its measure could differ from
            // the paging one (a wrapped text near the row's shorter length).
            CTextMenuItem* row = m_vecRows[j];
            row->Init();
            row->SetTextContent(items[j].strText);
            row->SetTextWrap(items[j].bWrap);
            row->SetItemIndex(items[j].nItemIndex);
            row->UpdateDiaplay(&m_vecItemMeasures[first + j]);
            row->move(0, y);
            y += heights[j];
        }
        // The rows left over are cleared and hidden, all measured as the
        // first of them.
        CBaseLabel::Measure cleared;
        for (int j = count; j < kRowCount; ++j) {
            cleared = m_vecRows[j]->ClearHidden(j > count ? &cleared : nullptr);
        }
    }
    // Reset before the signal, so that a Show event caused by a receiver of PageChanged is handled
    // as usual.
    m_bLayingOutPage = false;
    emit PageChanged(m_nCurrentPage, m_nPageCount);
}

void CFrmTextMenu::OnNextPage()
{
    // With a single page there is nothing to turn to, so the rows stay as they are and PageChanged
    // is not sent.
    if (m_nPageCount < 2) {
        return;
    }
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CFrmTextMenu::OnNextPage\n");
    // Paging wraps round: after page 3 of 3 comes page 1, and OnLastPage goes from page 1 to page
    // 3.
    m_nCurrentPage = m_nCurrentPage >= m_nPageCount ? 1 : m_nCurrentPage + 1;
    UpdatePageData(m_nCurrentPage);
}

void CFrmTextMenu::OnLastPage()
{
    if (m_nPageCount < 2) {
        return;
    }
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CFrmTextMenu::OnLastPage\n");
    m_nCurrentPage = m_nCurrentPage <= 1 ? m_nPageCount : m_nCurrentPage - 1;
    UpdatePageData(m_nCurrentPage);
}

void CFrmTextMenu::SetFocusItem(int row)
{
    if (m_vecRows.empty()) {
        return;
    }
    // The unsigned cast tests both ends at once. A default index of -1 on a menu of several pages
    // leaves row -1, which turns into a huge number here and falls back to row 0.
    if (static_cast<unsigned int>(row) >= kRowCount) {
        row = 0;
    }
    CTextMenuItem* item = m_vecRows[row];
    // isVisible is also false while a parent is hidden, so a call made before the menu is shown
    // changes nothing and sends no signal.
    if (!item->isVisible()) {
        return;
    }
    item->setFocus(Qt::OtherFocusReason);
    m_nFocusRow = row;
    emit CurrentItemChange(m_nSelectedIndex);
}

void CFrmTextMenu::SelectItemIndex(int index)
{
    m_nSelectedIndex = index;
    m_pScrollBar->setValue(index);
}

int CFrmTextMenu::FocusedRow()
{
    for (int i = 0; i < static_cast<int>(m_vecRows.size()); ++i) {
        // The window's focus widget, also while the window is not active.
        if (m_vecRows[i]->window()->focusWidget() == m_vecRows[i] && m_vecRows[i]->isVisible()) {
            return i;
        }
    }
    return -1;
}

int CFrmTextMenu::GetCurrentIndex()
{
    const int row = FocusedRow();
    // Without a focused row the result is 0, which a caller cannot tell from the first item.
    return row < 0 ? 0 : m_vecRows[row]->GetItemIndex();
}

void CFrmTextMenu::ClearTextMenuItem()
{
    for (CTextMenuItem* row : m_vecRows) {
        row->ClearDisplay();
    }
}

int CFrmTextMenu::PageRowCount()
{
    const int count = GetItemNumByPage(m_nCurrentPage);
    return count > kRowCount ? 0 : count;
}

void CFrmTextMenu::FocusAndSelect(int row)
{
    // A page without rows (never built from the parser's 1 to 30 items) has
    // nothing to focus.
    if (row < 0 || row >= PageRowCount()) {
        return;
    }
    SetFocusItem(row);
    SelectItemIndex(m_vecRows[row]->GetItemIndex());
}

bool CFrmTextMenu::eventFilter(QObject* object, QEvent* event)
{
    if (object == nullptr || event == nullptr) {
        return false;
    }
    // Walking up the parents accepts the menu itself and whatever lies inside it, and turns away
    // events of other widgets.
    QObject* walk = object;
    while (walk != nullptr && walk != this) {
        walk = walk->parent();
    }
    if (walk == nullptr) {
        return false;
    }
    if (event->type() == QEvent::Show) {
        if (!m_bLayingOutPage) {
            SetFocusItem(m_nFocusRow);
        }
        return true;
    }
    // A key reaches the menu at the focused row; the same key passed on to
    // the menu itself is not a second press.
    if (event->type() != QEvent::KeyPress || object == this) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int focused = FocusedRow();
    // Qt's key codes for digits equal their character codes, so key 5 gives k 4; with pages of 3,
    // 4 and 2 items that is page 2, row 1. A digit only moves the focus, and the false result lets
    // the key travel on.
    if (key >= '1' && key <= '9') {
        const int k = key - '1';
        if (k >= static_cast<int>(m_vecItems.size())) {
            return false;
        }
        int page = 1;
        int row = 0;
        GetDefaultData(k, page, row);
        if (page != m_nCurrentPage) {
            m_nCurrentPage = page;
            UpdatePageData(page);
        }
        FocusAndSelect(row);
        return false;
    }
    switch (key) {
    case XB_KEY_OK:
        if (focused < 0) {
            return false;
        }
        emit ClickItem(m_vecRows[focused]->GetItemIndex());
        return true;
    case XB_KEY_LEFT:
        // On a single page the call does nothing, but the focus still goes to the first row.
        OnLastPage();
        FocusAndSelect(0);
        return true;
    case XB_KEY_RIGHT:
        OnNextPage();
        FocusAndSelect(0);
        return true;
    case XB_KEY_UP:
        if (focused > 0) {
            FocusAndSelect(focused - 1);
        } else if (focused == 0) {
            // PageRowCount is read after the page change, so the focus lands on the last row of
            // the new page. On a single page, Up wraps from the first row to the last.
            OnLastPage();
            FocusAndSelect(PageRowCount() - 1);
        }
        return true;
    case XB_KEY_DOWN:
        // The last row is that of the current page, which may hold fewer than kRowCount items.
        // With no row focused, Up and Down are taken without effect.
        if (focused >= 0 && focused < PageRowCount() - 1) {
            FocusAndSelect(focused + 1);
        } else if (focused >= 0) {
            OnNextPage();
            FocusAndSelect(0);
        }
        return true;
    default:
        return false;
    }
}
