// The paged item list of browser menus and directories: up to eight rows a
// page with a scroll bar beside them; digits, arrows and OK move the focus,
// change pages and choose.
#pragma once

#include <QFrame>

#include <vector>

#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowserUI/TextMenuItem.h"

class QScrollBar;

class CFrmTextMenu : public QFrame {
    Q_OBJECT

public:
    enum { kRowCount = 8, kRowStep = 30, kScrollBarWidth = 14 };

    explicit CFrmTextMenu(QWidget* parent = nullptr);

    void InitTextMenuItem();
    void SetData(XBTextMenuData* data);
    void SetData(XBDirectoryData* data);
    // Measures and pages the items; true when there is a page.
    bool InitData();
    void GetDefaultData(int index, int& page, int& row);
    void UpdatePageData(int page);
    int GetPageItemData(int page, std::vector<TextMenuItemData>& items, std::vector<int>& heights);
    int GetItemNumByPage(int page);
    void SetFocusItem(int row);
    void SelectItemIndex(int index);
    int GetCurrentIndex();
    void ClearTextMenuItem();
    bool eventFilter(QObject* object, QEvent* event) override;

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return m_nPageCount; }
    QScrollBar* GetScrollBar() const { return m_pScrollBar; }
    CTextMenuItem* GetRow(int row) const { return m_vecRows[row]; }

signals:
    void PageChanged(int nCurrentPage, int nSumPage);
    void ClickItem(int nIndex);
    void CurrentItemChange(int nIndex);

public slots:
    void OnLastPage();
    void OnNextPage();
    void OnItemClick(int) {}

private:
    // The page's rows after the items were set (default focus and scroll bar).
    void ShowFirstPage(int defaultIndex);
    int FocusedRow();
    // Focuses the row and shows its item on the scroll bar.
    void FocusAndSelect(int row);
    int PageRowCount();

    std::vector<CTextMenuItem*> m_vecRows;
    std::vector<TextMenuItemData> m_vecItems;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    std::vector<int> m_vecPageItems;
    std::vector<int> m_vecItemHeights;
    // What each item's height for paging rested on: a shown row whose own
    // measure would give the same height takes it (CBaseLabel::TakesMeasure).
    std::vector<CBaseLabel::Measure> m_vecItemMeasures;
    int m_nSelectedIndex = 0;
    int m_nFocusRow = 0;
    // Set while a page is laid out: the rows it shows again are not the
    // menu being shown, and the key that changed the page focuses afterwards.
    bool m_bLayingOutPage = false;
    QScrollBar* m_pScrollBar = nullptr;
};
