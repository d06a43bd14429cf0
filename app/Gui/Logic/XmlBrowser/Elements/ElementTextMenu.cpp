/*
 * Handles choosing, dialling and link following for a text menu. OnAction finds the item by the
 * index in the action data; UpdateURI adds the item's selection to web links before they go to the
 * URI processor, while dial texts go to the call functions. Menu actions that arrive without data
 * do nothing beyond their return value.
 */
#include "XmlBrowser/Elements/ElementTextMenu.h"

#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "qel/trace.h"

namespace {
// Matches anywhere in the text, so a web link inside a longer command counts too.
bool IsHttpLink(const std::string& uri)
{
    return uri.find("http://") != std::string::npos || uri.find("https://") != std::string::npos;
}
}  // namespace

bool CElementTextMenu::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementTextMenu::BeforeDestroy() {}

MenuItem* CElementTextMenu::GetItem(int index)
{
    return ItemAt(_GetXData()->listMenuItem, index);
}

void CElementTextMenu::UpdateURI(std::string& uri, int index)
{
    MenuItem* item = GetItem(index);
    // An index without an item, or a link that is not http(s), leaves the URI unchanged.
    if (item != nullptr && IsHttpLink(uri)) {
        AddSelectionToURI(uri, item->strSelection);
    }
}

bool CElementTextMenu::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    const bool lockIn = _GetXData()->stAttr.bLockIn;
    switch (action) {
    case XB_ACTION_SELECT:
    case XB_ACTION_CONFIRM: {
        if (data == nullptr) {
            return true;
        }
        const int index = *static_cast<int*>(data);
        MenuItem* item = GetItem(index);
        update = false;
        if (item == nullptr || item->strURI.empty()) {
            return true;
        }
        std::string uri = item->strURI;
        UpdateURI(uri, index);
        // Stricter than IsHttpLink: the text must begin with "http", which also admits "https".
        // Anything else only shows the invalid-URI tip.
        if (uri.compare(0, 4, "http") == 0) {
            GetURIProcesserInstance()->ProcessURI(uri);
        } else {
            manager->ShowMessageBox(XB_TIP_INVALID_URI, 2000);
        }
        return true;
    }
    case XB_ACTION_URI: {
        if (data == nullptr) {
            return true;
        }
        const XBUriActionData* key = static_cast<const XBUriActionData*>(data);
        app_log(XB_LOG_MODULE, APP_LOG_INFO,
                "CElementTextMenu:: eAction = XB_ACTION_URI, _nFocusIndex = %d, strURI = %s\n", key->nCurrentItem,
                key->strURI.c_str());
        std::string uri = key->strURI;
        UpdateURI(uri, key->nCurrentItem);
        // A soft key's command runs as it is (no scheme test).
        GetURIProcesserInstance()->ProcessURI(uri);
        return true;
    }
    case XB_ACTION_DIAL:
    case XB_ACTION_OFFHOOK:
    case XB_ACTION_HANDFREE: {
        // In a locked menu the hands-free key is swallowed: reported as handled, with nothing
        // done. The other two actions go on, with lockIn passed along.
        if (lockIn && action == XB_ACTION_HANDFREE) {
            return true;
        }
        if (data == nullptr) {
            return false;
        }
        MenuItem* item = GetItem(*static_cast<int*>(data));
        if (item == nullptr) {
            return true;
        }
        // Copied: closing everything deletes this element.
        const std::string dial = item->strDial;
        return DialOrOpenDialScreen(dial, action, lockIn);
    }
    case XB_ACTION_LINEKEY: {
        if (data == nullptr) {
            LogNullPointer("ElementTextMenu", __LINE__);
            return false;
        }
        const XBLinekeyActionData* key = static_cast<const XBLinekeyActionData*>(data);
        MenuItem* item = GetItem(key->nCurrentItem);
        // A key of another type, or an index without an item, is reported as not handled.
        if (item == nullptr || dsskey_GetDsskeyType(key->nKeyIndex, 0) != 15) {
            return false;
        }
        const std::string dial = item->strDial;
        // With no dial text the key is still consumed, but no call is made and the menu stays
        // open.
        if (!dial.empty()) {
            talklogic_CallOut(dial.c_str(), "", dsskey_GetDsskeyLine(key->nKeyIndex, 0));
            // Closes the browser after the call is placed; only the local copy of the dial text
            // was used for it.
            manager->Exit();
        }
        return true;
    }
    case XB_ACTION_CANCEL:
        return FollowCancelAction(_GetXData()->stAttr.strCancelAction, data, update);
    default:
        return CElementHaveUIBase::OnAction(action, data, update);
    }
}
