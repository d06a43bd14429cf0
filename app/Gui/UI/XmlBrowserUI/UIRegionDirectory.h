// The region of a Directory object: a title above the paged list of entries
// (the text menu's list); star and pound report the focused entry, and the
// soft keys default to Dial, Previous, Next and Exit.
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CTextMenuItem;
class CFrmTextMenu;

class CUIRegionDirectory : public CUIRegionBase {
    Q_OBJECT

public:
    // Bottom line of the entry list, whatever the region's height.
    enum { kListBottom = 189 };

    explicit CUIRegionDirectory(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CUIRegionDirectory() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    // The record is an XBDirectoryData.
    void Update(void* record) override;
    int GetCurrentItem() override;
    void SetDefaultSoftkey(SoftkeyList& keys) override;

    CTextMenuItem* GetTitle() const { return m_pTitle; }
    CFrmTextMenu* GetList() const { return m_pList; }

public slots:
    void OnPageChanged(int nCurrentPage, int nSumPage);
    void OnLastPage();
    void OnNextPage();
    void OnClickItem(int nIndex);
    void OnCurrentItemChange(int iIndex);

private:
    CTextMenuItem* m_pTitle;
    CFrmTextMenu* m_pList;
};
