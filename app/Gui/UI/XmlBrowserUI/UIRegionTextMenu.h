// The region of a TextMenu object: a title above the paged item list.
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CTextMenuItem;
class CFrmTextMenu;

class CUIRegionTextMenu : public CUIRegionBase {
    Q_OBJECT

public:
    explicit CUIRegionTextMenu(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // record is untyped: the frame passes on the parsed object's data pointer, so it must match
    // the element type this region was made for.
    void Update(void* record) override;
    // The frame reads this index on each handled region action and sends it to the browser logic.
    int GetCurrentItem() override;
    bool eventFilter(QObject* object, QEvent* event) override;
    bool RegionBaseKeypadHook(int key, bool pressed) override;
    void SetDefaultSoftkey(SoftkeyList& keys) override;

    CTextMenuItem* GetTitle() const { return m_pTitle; }
    CFrmTextMenu* GetMenu() const { return m_pMenu; }

public slots:
    // Takes a page change and its two numbers without altering any state.
    void OnPageChanged(int, int) {}
    void OnLastPage();
    void OnNextPage();
    void OnClickItem(int nIndex);
    void OnCurrentItemChange(int iIndex);

private:
    CTextMenuItem* m_pTitle;
    CFrmTextMenu* m_pMenu;
};
