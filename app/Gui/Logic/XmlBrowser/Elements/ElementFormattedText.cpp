/*
 * Answers actions on a formatted text screen from the attributes of its record: the line key, OK
 * and Cancel go to base-class helpers, and other actions to the default handling of
 * CElementHaveUIBase.
 */
#include "XmlBrowser/Elements/ElementFormattedText.h"

bool CElementFormattedText::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

// Nothing to undo, as this class adds no state of its own.
void CElementFormattedText::BeforeDestroy() {}

bool CElementFormattedText::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    const FormattedTextAttr& attr = _GetXData()->stAttr;
    switch (action) {
    case XB_ACTION_LINEKEY:
        return PressLineKey(data, attr.bLockIn, "ElementFormattedTextScreen", false);
    case XB_ACTION_CONFIRM:
        return FollowLink(attr.strDoneAction, update);
    case XB_ACTION_CANCEL:
        // Its cancelAction is followed like that of every other screen.
        return FollowCancelAction(attr.strCancelAction, data, update);
    default:
        return CElementHaveUIBase::OnAction(action, data, update);
    }
}
