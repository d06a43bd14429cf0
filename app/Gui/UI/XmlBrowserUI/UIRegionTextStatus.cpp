/*
 * Turns a list of notification lines into rows of a list view, and keeps one such region on the
 * idle screen. ShowOnIdleScreen finds or makes the region, and Update converts the lines, hands
 * them to the list and cuts the rows to the region's height. The same cut runs again on Show
 * events through the event filter. The list view is a child that fills the region, so geometry
 * should be changed through SetStatusFrameGeometry to keep both in step.
 */
#include "XmlBrowserUI/UIRegionTextStatus.h"

#include <QEvent>

#include <list>

#include "XmlBrowserUI/AutoResizeListView.h"

namespace {
// The least height of a status row: one icon high.
static const QSize LAB_ICON_SIZE(28, 28);
}  // namespace

CUIRegionTextStatus::CUIRegionTextStatus(QWidget* parent, Qt::WindowFlags flags) : CUIRegionBase(parent, flags)
{
    setGeometry(0, 0, 360, 200);
    m_pStatusList = new AutoResizeListView(this);
    m_pStatusList->SetWrapWord(true);
    m_pStatusList->SetRowHeight(0);
    m_pStatusList->SetLabMinimumHeight(LAB_ICON_SIZE.height());
}

// The list goes with the region as its child.
CUIRegionTextStatus::~CUIRegionTextStatus() = default;

void CUIRegionTextStatus::SetWrapText(bool wrap)
{
    m_pStatusList->SetWrapWord(wrap);
}

void CUIRegionTextStatus::SetStatusFrameGeometry(QRect rect)
{
    // A QRect of width 0 has its right one less than its left, so empty rectangles are turned away
    // too.
    if (rect.right() < rect.left() || rect.bottom() < rect.top()) {
        return;
    }
    setGeometry(rect);
    m_pStatusList->setGeometry(0, 0, rect.width(), rect.height());
    m_pStatusList->SetItemFixWidth(rect.width());
}

void CUIRegionTextStatus::Update(void* lines)
{
    KRList<CustomNotify>* notes = static_cast<KRList<CustomNotify>*>(lines);
    if (notes == nullptr) {
        return;
    }
    SetWrapText(false);
    // Applying the present geometry again gives the list and its rows the region's width, even if
    // the region was resized by a plain setGeometry.
    SetStatusFrameGeometry(geometry());
    std::list<StatusItem> items;
    for (const KRList<CustomNotify>::_inner_node* n = notes->begin(); n != notes->end(); n = n->next) {
        StatusItem item;
        item.eFontSize = static_cast<X_FONT_TYPE>(n->value.size);
        item.eAlign = static_cast<TEXT_FONT_ALIGN>(n->value.align);
        item.eColor = static_cast<TEXT_FONT_COLOR>(n->value.color);
        item.strAccount = n->value.account;
        item.strText = n->value.text;
        item.strIcon = n->value.iconPath;
        items.push_back(item);
    }
    m_pStatusList->SetViewData(items, true);
    // The cut works on the rows just set, so it has to follow SetViewData.
    m_pStatusList->ShowThePartLabByHeight(height());
    nTimeout = 0;
    raise();
    show();
    m_pStatusList->raise();
    m_pStatusList->show();
}

bool CUIRegionTextStatus::eventFilter(QObject* object, QEvent* event)
{
    if (object != nullptr && event != nullptr && event->type() == QEvent::Show) {
        m_pStatusList->ShowThePartLabByHeight(height());
    }
    return false;
}

QRect CUIRegionTextStatus::IdleScreenStatusRect()
{
    return QRect(60, 16, 360, 200);
}

void CUIRegionTextStatus::ShowOnIdleScreen(QWidget* idleScreen, KRList<CustomNotify>& lines)
{
    if (idleScreen == nullptr) {
        return;
    }
    // This search is the only record of the region: no pointer is kept that could outlive the idle
    // screen.
    CUIRegionTextStatus* region = idleScreen->findChild<CUIRegionTextStatus*>(QString(), Qt::FindDirectChildrenOnly);
    if (region == nullptr) {
        region = new CUIRegionTextStatus();
        region->setParent(idleScreen);
        // The region filters its own events; this is how its Show events reach eventFilter.
        region->installEventFilter(region);
        region->SetStatusFrameGeometry(IdleScreenStatusRect());
    }
    region->Update(&lines);
}
