/*
 * Turns the key actions of a text screen into link following, closing or line-key handling,
 * reading its links and flags from the element's own record and leaving other actions to the
 * shared base class.
 */
#include "XmlBrowser/Elements/ElementTextScreen.h"

#include "XmlBrowser/Elements/ElementManager.h"

bool CElementTextScreen::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementTextScreen::BeforeDestroy() {}

bool CElementTextScreen::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    const TextScreenAttr& attr = _GetXData()->stAttr;
    switch (action) {
    case XB_ACTION_CONFIRM: {
        if (attr.strDoneAction.empty()) {
            // Nothing to follow: OK closes the screen, as Exit does.
            update = CElementManager::GetInstance()->DeleteElement(GetID());
            return true;
        }
        return FollowLink(attr.strDoneAction, update);
    }
    case XB_ACTION_CANCEL:
        return FollowCancelAction(attr.strCancelAction, data, update);
    case XB_ACTION_LINEKEY:
        return PressLineKey(data, attr.bLockIn, "ElementTextScreen", false);
    // Actions without a case here get the handling common to the shown elements.
    default:
        return CElementHaveUIBase::OnAction(action, data, update);
    }
}
