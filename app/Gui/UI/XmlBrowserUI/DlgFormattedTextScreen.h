// The region of a FormattedTextScreen object: fixed header lines at the top,
// a scrolling block of lines and a fixed footer line at the bottom, each line
// in its own size, colour and alignment.
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class AutoResizeListView;
class CP5XScrollPage;

class CDlgFormattedTextScreen : public CUIRegionBase {
    Q_OBJECT

public:
    // The lines shown of the object's header and footer.
    enum { kMaxHeaderLines = 2, kMaxFooterLines = 1 };

    explicit CDlgFormattedTextScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDlgFormattedTextScreen() override;

    // record: XBFormattedTextData*; null changes nothing.
    void Update(void* record) override;
    // Return activates the screen (region action 1); the arrows scroll the
    // block of lines.
    bool eventFilter(QObject* object, QEvent* event) override;

    AutoResizeListView* GetHeader() const { return m_pHeader; }
    AutoResizeListView* GetFooter() const { return m_pFooter; }
    AutoResizeListView* GetScrollList() const { return m_pScrollList; }
    CP5XScrollPage* GetScrollPage() const { return m_pScrollPage; }

private:
    AutoResizeListView* m_pHeader;
    AutoResizeListView* m_pFooter;
    AutoResizeListView* m_pScrollList;
    CP5XScrollPage* m_pScrollPage;
};
