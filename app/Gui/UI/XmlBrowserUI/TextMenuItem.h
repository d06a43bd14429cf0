// A row of a browser menu: a label that remembers which item it shows and
// highlights itself while it has the focus.
#pragma once

#include <QString>

#include "XmlBrowserUI/BaseLabel.h"

// Width of the menu rows and the title: the browser area less 20 pixels.
enum { XB_MENU_ROW_WIDTH = 460 };

// One item of a menu as the rows show it.
struct TextMenuItemData {
    bool bWrap = false;
    QString strText;
    int nItemIndex = 0;  // 0-based position in the object
};

class CTextMenuItem : public CBaseLabel {
    Q_OBJECT

public:
    explicit CTextMenuItem(QWidget* parent = nullptr);

    void SetItemIndex(int index) { m_nItemIndex = index; }
    int GetItemIndex() const { return m_nItemIndex; }
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void ItemClicked(int nIndex);

public slots:
    void OnItemClick() {}

private:
    int m_nItemIndex = 0;
};
