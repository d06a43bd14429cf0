// The region of a TextScreen object: a title line above a scrolling body of
// wrapped text.
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class AutoResizeLab;
class CP5XScrollPage;

class CUIRegionTextScreen : public CUIRegionBase {
    Q_OBJECT

public:
    explicit CUIRegionTextScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CUIRegionTextScreen() override;

    // record: XBTextScreenData*; null changes nothing.
    void Update(void* record) override;
    // Return activates the screen (region action 1); the arrows scroll the
    // body.
    bool eventFilter(QObject* object, QEvent* event) override;

    AutoResizeLab* GetTitle() const { return m_pTitle; }
    CP5XScrollPage* GetScrollPage() const { return m_pScrollPage; }
    AutoResizeLab* GetBody() const { return m_pBody; }

private:
    AutoResizeLab* m_pTitle;
    CP5XScrollPage* m_pScrollPage;
    AutoResizeLab* m_pBody;
};
