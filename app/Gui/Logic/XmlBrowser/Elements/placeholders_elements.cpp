// The element classes of the objects whose actions are not built yet (see
// docs/placeholders.md): each holds its record, beeps as its object asks and
// falls back on the shown elements' common handling. Run-once objects only
// close the message box and beep.
#include "XmlBrowser/Elements/ElementConfig.h"
#include "XmlBrowser/Elements/ElementDirectory.h"
#include "XmlBrowser/Elements/ElementExecute.h"
#include "XmlBrowser/Elements/ElementFormattedText.h"
#include "XmlBrowser/Elements/ElementImageScreen.h"
#include "XmlBrowser/Elements/ElementInputScreen.h"
#include "XmlBrowser/Elements/ElementTextMenu.h"
#include "XmlBrowser/Elements/ElementTextScreen.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"

namespace {
bool RunOnce(CElementBase& element)
{
    CXMLBrowserManager::GetInstance()->ExitMessageBox();
    if (element.IsNeedPlayBeep()) {
        CXMLBrowserManager::GetInstance()->PlayBeep();
    }
    return true;
}

// Text menus and input screens carry no text with action 102 (their soft
// keys send an XBUriActionData): not handled until they are built.
bool OwnUriKind(XB_ACTION_TYPE action)
{
    return action == XB_ACTION_URI;
}
}  // namespace

bool CElementTextMenu::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementTextMenu::BeforeDestroy() {}
bool CElementTextMenu::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    return !OwnUriKind(action) && CElementHaveUIBase::OnAction(action, data, update);
}

bool CElementTextScreen::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementTextScreen::BeforeDestroy() {}

bool CElementInputScreen::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementInputScreen::BeforeDestroy() {}
bool CElementInputScreen::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    return !OwnUriKind(action) && CElementHaveUIBase::OnAction(action, data, update);
}

bool CElementDirectory::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementDirectory::BeforeDestroy() {}

bool CElementImageScreen::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementImageScreen::BeforeDestroy() {}

bool CElementFormattedText::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementFormattedText::BeforeDestroy() {}

bool CElementExecute::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementExecute::BeforeDestroy() {}
bool CElementExecute::AfterCreate()
{
    return RunOnce(*this);
}

bool CElementConfig::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}
void CElementConfig::BeforeDestroy() {}
bool CElementConfig::AfterCreate()
{
    return RunOnce(*this);
}
