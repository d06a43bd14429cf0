/*
 * Lays out a directory as a title with a paged entry list beneath it and turns list events into
 * region actions. Update fills the title first, because its final height decides where the list
 * starts, and then takes over lock-in, timeout and soft keys. Key presses pass the common handling
 * before the list sees them, while clicks and focus moves come back from the list as signals and
 * leave as RegionAction.
 */
#include "XmlBrowserUI/UIRegionDirectory.h"

#include <QEvent>

#include "XmlBrowserUI/FrmTextMenu.h"
#include "XmlBrowserUI/TextMenuItem.h"
#include "XmlBrowserUI/XBUIHelper.h"

CUIRegionDirectory::CUIRegionDirectory(QWidget* parent, Qt::WindowFlags flags) : CUIRegionBase(parent, flags)
{
    setGeometry(20, 20, 360, 190);
    m_pTitle = new CTextMenuItem(this);
    m_pTitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pTitle->setGeometry(0, 0, 360, 60);
    m_pTitle->setFocusPolicy(Qt::NoFocus);
    m_pList = new CFrmTextMenu(this);
    // A QRect made from two points includes both corners: x runs from 10 to 369, which gives a
    // width of 360. Update replaces this rectangle.
    m_pList->setGeometry(QRect(QPoint(10, 50), QPoint(width() + 9, 369)));
    connect(m_pList, &CFrmTextMenu::ClickItem, this, &CUIRegionDirectory::OnClickItem);
    connect(m_pList, &CFrmTextMenu::PageChanged, this, &CUIRegionDirectory::OnPageChanged);
    connect(m_pList, &CFrmTextMenu::CurrentItemChange, this, &CUIRegionDirectory::OnCurrentItemChange);
}

CUIRegionDirectory::~CUIRegionDirectory() = default;

void CUIRegionDirectory::Update(void* record)
{
    XBDirectoryData* data = static_cast<XBDirectoryData*>(record);
    if (data == nullptr || m_pTitle == nullptr || m_pList == nullptr) {
        return;
    }
    m_pTitle->SetTextWrap(data->stAttr.bTitleWrap);
    m_pTitle->SetTextContent(QString::fromUtf8(data->stAttr.strTitle.c_str()));
    m_pTitle->UpdateDiaplay();
    const int titleHeight = m_pTitle->height();
    m_pList->setGeometry(QRect(QPoint(0, titleHeight), QPoint(width() - 1, kListBottom)));
    m_pList->SetData(data);
    m_pList->move(0, titleHeight);
    bLockIn = data->stAttr.bLockIn;
    nTimeout = data->stAttr.nTimeout;
    SetSoftkey(data->vecSoftkey);
}

int CUIRegionDirectory::GetCurrentItem()
{
    // ProcessKey sends this index along with line, hook, star and pound actions.
    return m_pList == nullptr ? 0 : m_pList->GetCurrentIndex();
}

bool CUIRegionDirectory::eventFilter(QObject* object, QEvent* event)
{
    // Star and pound (120), line, hook and cancel keys are the base's.
    if (event != nullptr && event->type() == QEvent::KeyPress && OnKeyPress(object, event)) {
        return true;
    }
    // Events other than key presses also reach the list this way, as do keys that the common
    // handling left alone.
    return m_pList == nullptr ? false : m_pList->eventFilter(object, event);
}

void CUIRegionDirectory::SetDefaultSoftkey(SoftkeyList& keys)
{
    // SetSoftkey passes the region's own list here, so old keys must go before the defaults are
    // added.
    keys.clear();
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_DIAL));
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_PREVIOUS));
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_NEXT));
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_EXIT));
}

void CUIRegionDirectory::OnPageChanged(int, int) {}

void CUIRegionDirectory::OnClickItem(int)
{
    emit RegionAction(REGION_ACTION_CLICK_ITEM);
}

void CUIRegionDirectory::OnCurrentItemChange(int)
{
    emit RegionAction(REGION_ACTION_CURRENT_ITEM_CHANGE);
}

void CUIRegionDirectory::OnNextPage()
{
    m_pList->SetFocusItem(0);
    m_pList->OnNextPage();
}

void CUIRegionDirectory::OnLastPage()
{
    m_pList->SetFocusItem(0);
    m_pList->OnLastPage();
}
