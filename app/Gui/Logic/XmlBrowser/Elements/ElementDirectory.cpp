/*
 * Handles the actions on a shown directory, where the URI of an entry is the number to dial.
 * Dialling actions find the entry by focus index and go through DialOrOpenDialScreen, while a line
 * key calls out on its own line. Page and cancel links are followed as URLs, and other actions
 * fall to the common handling.
 */
#include "XmlBrowser/Elements/ElementDirectory.h"

#include "Talk/talk_api.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/Uri/URIProcesser.h"

namespace {
const int kLineKeyType = 15;
}  // namespace

bool CElementDirectory::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementDirectory::BeforeDestroy() {}

DirMenuItem* CElementDirectory::GetItem(int index)
{
    return ItemAt(_GetXData()->listMenuItem, index);
}

bool CElementDirectory::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    const DirectoryAttr& attr = _GetXData()->stAttr;
    switch (action) {
    case XB_ACTION_DIAL:
    case XB_ACTION_CONFIRM:
    case XB_ACTION_OFFHOOK:
    case XB_ACTION_HANDFREE: {
        if (data == nullptr) {
            return false;
        }
        // LockIn swallows hands-free altogether. Off-hook goes on, because an entry with a number
        // is still dialled; DialOrOpenDialScreen holds back only the empty dial screen.
        if (attr.bLockIn && action == XB_ACTION_HANDFREE) {
            return true;
        }
        DirMenuItem* item = GetItem(*static_cast<int*>(data));
        if (item == nullptr) {
            return true;
        }
        // A directory entry's URI is its number (copied: closing everything
        // deletes this element).
        const std::string number = item->strURI;
        return DialOrOpenDialScreen(number, action, attr.bLockIn);
    }
    case XB_ACTION_LINEKEY: {
        if (data == nullptr) {
            LogNullPointer("ElementDirectory", __LINE__);
            return false;
        }
        const XBLinekeyActionData* key = static_cast<const XBLinekeyActionData*>(data);
        DirMenuItem* item = GetItem(key->nCurrentItem);
        // No focused entry, such as the default index -1, leaves the key unhandled, whereas the
        // dialling actions above report a missing entry as handled.
        if (item == nullptr) {
            return false;
        }
        // Any other key is swallowed.
        if (dsskey_GetDsskeyType(key->nKeyIndex, 0) == kLineKeyType && !item->strURI.empty()) {
            const std::string number = item->strURI;
            talkLogic_CallOut(number, "", dsskey_GetDsskeyLine(key->nKeyIndex, 0), nullptr);
            // Comes last because it closes this element; only a constant is returned afterwards.
            manager->Exit();
        }
        return true;
    }
    case XB_ACTION_PREVIOUS:
    case XB_ACTION_NEXT: {
        std::string uri = action == XB_ACTION_PREVIOUS ? attr.strPrevious : attr.strNext;
        if (!uri.empty()) {
            ProcessLegalURL(uri);
        }
        return true;
    }
    case XB_ACTION_CANCEL:
        return FollowCancelAction(attr.strCancelAction, data, update);
    default:
        return CElementHaveUIBase::OnAction(action, data, update);
    }
}
