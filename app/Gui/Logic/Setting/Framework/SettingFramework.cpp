// The free functions every settings controller shares.
#include "Setting/Framework/SettingFramework.h"

#include "common/commonapi.h"
#include "ui/framework.h"

namespace NS_SETTING {

int StrictCheck(int value)
{
    // A stray value such as -1 or 7 becomes 2, which equals neither switch state, so a comparison
    // with 0 or 1 finds a difference.
    return value == 0 || value == 1 ? value : 2;
}

std::string GetTitleByClickAction(const std::string& clickAction)
{
    if (clickAction.empty()) {
        return std::string();
    }
    NS_MENU::CMenuController* menu = NS_MENU::CMenuController::GetInstance();
    return menu != nullptr ? menu->GetTitleByClickAction(clickAction) : std::string();
}

bool GetPageMenuListByClickAction(MenuItemListData* data, const std::string& clickAction)
{
    if (data == nullptr || clickAction.empty()) {
        return false;
    }
    std::string action;
    std::string argument;
    if (!CommonAPI_ParseActionInfo(&action, &argument, clickAction) || action != "OpenPage") {
        return false;
    }
    // Filled locally first, so that a failed lookup leaves the caller's record as it was.
    MenuItemListData page;
    NS_MENU::CMenuController* menu = NS_MENU::CMenuController::GetInstance();
    if (menu != nullptr) {
        // The menu controller knows its pages by the whole click action.
        page = menu->GetMenuListByClickAction(clickAction);
    }
    // This also covers the missing menu controller, since the page is then still in its reset
    // state.
    if (!page.IsValid()) {
        return false;
    }
    *data = page;
    return true;
}

xmlNode* xmlGetNextElement(xmlNode* node)
{
    if (node == nullptr) {
        return nullptr;
    }
    // The walk starts behind the node, so the node itself is not returned, and siblings of other
    // types, such as text, are passed over.
    for (xmlNode* next = node->get_pNext(); next != nullptr; next = next->get_pNext()) {
        if (next->get_nodeType() == QEL_FileHelper::xmlBaseNode::XML_NODE_ELEMENT) {
            return next;
        }
    }
    return nullptr;
}

}  // namespace NS_SETTING
