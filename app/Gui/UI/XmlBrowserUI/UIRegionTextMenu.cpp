/*
 * Stacks a menu of items under its title and passes the menu's clicks and focus moves on as region
 * actions. Update sizes the title first, limits its height so that items stay visible, and gives
 * the menu the space that is left. Key presses go through the common handling and then to the
 * menu, while the keypad hook treats hands-free and off-hook before normal delivery.
 */
#include "XmlBrowserUI/UIRegionTextMenu.h"

#include <QEvent>

#include <algorithm>

#include "XmlBrowserUI/FrmTextMenu.h"
#include "XmlBrowserUI/TextMenuItem.h"
#include "XmlBrowserUI/XBUIHelper.h"

CUIRegionTextMenu::CUIRegionTextMenu(QWidget* parent, Qt::WindowFlags flags) : CUIRegionBase(parent, flags)
{
    m_pTitle = new CTextMenuItem(this);
    m_pTitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pTitle->setFocusPolicy(Qt::NoFocus);
    m_pMenu = new CFrmTextMenu(this);
    connect(m_pMenu, &CFrmTextMenu::ClickItem, this, &CUIRegionTextMenu::OnClickItem);
    connect(m_pMenu, &CFrmTextMenu::PageChanged, this, &CUIRegionTextMenu::OnPageChanged);
    connect(m_pMenu, &CFrmTextMenu::CurrentItemChange, this, &CUIRegionTextMenu::OnCurrentItemChange);
}

void CUIRegionTextMenu::Update(void* record)
{
    XBTextMenuData* data = static_cast<XBTextMenuData*>(record);
    if (data == nullptr || m_pTitle == nullptr || m_pMenu == nullptr) {
        return;
    }
    // The title starts each update 34 pixels high, since both corners count, so a taller title
    // from an earlier update does not linger.
    m_pTitle->setGeometry(QRect(QPoint(0, 0), QPoint(width() - 1, 33)));
    m_pTitle->SetTextWrap(data->stAttr.bTitleWrap);
    m_pTitle->SetTextContent(QString::fromUtf8(data->stAttr.strTitle.c_str()));
    m_pTitle->UpdateDiaplay();
    // A title wrapped to more rows than the region holds would push the items
    // out of sight: it keeps its first rows and leaves the items room for a
    // wrapped row.
    const int maxTitleHeight = std::max(0, height() - 2 * CFrmTextMenu::kRowStep);
    if (m_pTitle->height() > maxTitleHeight) {
        m_pTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_pTitle->resize(m_pTitle->width(), maxTitleHeight);
    }
    const int titleHeight = m_pTitle->height();
    m_pMenu->setGeometry(QRect(QPoint(0, titleHeight), QPoint(width() - 1, height() - 1)));
    m_pMenu->SetData(data);
    m_pMenu->move(0, titleHeight);
    bLockIn = data->stAttr.bLockIn;
    nTimeout = data->stAttr.nTimeout;
    SetSoftkey(data->vecSoftkey);
}

int CUIRegionTextMenu::GetCurrentItem()
{
    // The fallback is 0 here, not the -1 of the base class.
    return m_pMenu == nullptr ? 0 : m_pMenu->GetCurrentIndex();
}

bool CUIRegionTextMenu::eventFilter(QObject* object, QEvent* event)
{
    if (event != nullptr && event->type() == QEvent::KeyPress && OnKeyPress(object, event)) {
        return true;
    }
    return m_pMenu == nullptr ? false : m_pMenu->eventFilter(object, event);
}

void CUIRegionTextMenu::OnClickItem(int)
{
    emit RegionAction(REGION_ACTION_CLICK_ITEM);
}

void CUIRegionTextMenu::OnCurrentItemChange(int)
{
    emit RegionAction(REGION_ACTION_CURRENT_ITEM_CHANGE);
}

void CUIRegionTextMenu::OnNextPage()
{
    // The focus is set to index 0 before the page turns, so the menu does not turn with the old
    // item focused.
    m_pMenu->SetFocusItem(0);
    m_pMenu->OnNextPage();
}

void CUIRegionTextMenu::OnLastPage()
{
    m_pMenu->SetFocusItem(0);
    m_pMenu->OnLastPage();
}

bool CUIRegionTextMenu::RegionBaseKeypadHook(int key, bool pressed)
{
    if (!pressed) {
        return false;
    }
    // Without lock-in this key is left to normal delivery, whereas the base hook would process it
    // at once.
    if (bLockIn && key == XB_KEY_LOCKED_FUNCTION) {
        return true;
    }
    if (key == XB_KEY_HANDFREE || key == XB_KEY_OFFHOOK) {
        // Under lock-in ProcessKey swallows hands-free but still acts on off-hook, provided the
        // element type is set to text menu.
        return ProcessKey(key);
    }
    return false;
}

void CUIRegionTextMenu::SetDefaultSoftkey(SoftkeyList& keys)
{
    keys.clear();
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_EXIT));
    // The two empty keys hold the middle places, which puts Exit first and Select fourth.
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_EMPTY));
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_EMPTY));
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_SELECT));
}
