// The region of the browser's status lines: one row per line (an optional
// icon, the text cut to the width), on a transparent background. The idle
// screen shows the lines of the browser's Status objects with it.
#pragma once

#include <QRect>

#include "KRList.h"
#include "XmlBrowser/Elements/CustomNotify.h"
#include "XmlBrowserUI/UIRegionBase.h"

class AutoResizeListView;

class CUIRegionTextStatus : public CUIRegionBase {
    Q_OBJECT

public:
    explicit CUIRegionTextStatus(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CUIRegionTextStatus() override;

    // lines: a KRList<CustomNotify>* (the lines as the logic hands them to
    // the idle screen); null changes nothing. Rows below the region's height
    // are hidden, the one crossing it is cut.
    void Update(void* lines) override;
    // Show events cut the rows to the region's height again; nothing is
    // consumed.
    bool eventFilter(QObject* object, QEvent* event) override;

    void SetWrapText(bool wrap);
    // The region takes the rectangle and the rows its width; a rectangle whose
    // right is left of its left, or whose bottom is above its top, changes
    // nothing.
    void SetStatusFrameGeometry(QRect rect);

    AutoResizeListView* GetStatusList() const { return m_pStatusList; }

    // The idle screen's view of the lines: the status region inside the idle
    // screen (made on the first call), updated with the lines.
    static void ShowOnIdleScreen(QWidget* idleScreen, KRList<CustomNotify>& lines);
    // Where the idle screen shows the lines.
    static QRect IdleScreenStatusRect();

private:
    AutoResizeListView* m_pStatusList;
};
