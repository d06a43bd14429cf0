/*
 * Gives the XML browser's elements their ids, the ownership of one parsed record and the default
 * handling of user actions. A derived element handles its own actions first and passes the rest to
 * CElementHaveUIBase::OnAction, sharing the helpers here for links, line keys and dialling.
 * Closing objects through the manager or CElementManager can delete the element that is running,
 * so code after such a call works with locals and parameters only.
 */
#include "XmlBrowser/Elements/ElementBase.h"

#include "DssKey/DssKey.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/dsskey_api.h"
#include "Talk/talk_api.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "qel/trace.h"

namespace {
// Ids are counters: an action meant for a closed element can never reach a
// later one.
int s_nNextElementID = 1;

int NextElementID()
{
    const int id = s_nNextElementID;
    // The limit is tested before adding, so the signed counter never overflows: after 0x7FFFFFFF
    // comes 1. Ids stay positive and cannot meet the -1 that stands for the top element in
    // XMLLogicToUIData.
    s_nNextElementID = s_nNextElementID >= 0x7FFFFFFF ? 1 : s_nNextElementID + 1;
    return id;
}
}  // namespace

void xmlbrowser_testing::ResetElementIds()
{
    s_nNextElementID = 1;
}

CElementBase::CElementBase() : m_nElementID(NextElementID()), m_pParseData(nullptr) {}

CElementBase::~CElementBase()
{
    ReleaseData();
}

bool CElementBase::OnAction(XB_ACTION_TYPE, void*, bool&)
{
    return false;
}

XML_ELEMENT_TYPE CElementBase::GetType() const
{
    return m_pParseData != nullptr ? m_pParseData->eType : XET_NONE;
}

void* CElementBase::GetData() const
{
    return m_pParseData != nullptr ? m_pParseData->pData : nullptr;
}

void* CElementBase::TakeoutData()
{
    if (m_pParseData == nullptr) {
        return nullptr;
    }
    void* data = m_pParseData->pData;
    // Only the inner record changes hands: GetType still reports the object type, while GetData
    // returns null and XData falls back to its empty record.
    m_pParseData->pData = nullptr;
    return data;
}

void CElementBase::InitData(XMLParseData* pData)
{
    // Without this test, passing the held record again would free it and then keep the dangling
    // pointer.
    if (pData == m_pParseData) {
        return;
    }
    ReleaseData();
    m_pParseData = pData;
}

void CElementBase::ReleaseData()
{
    ReleaseParseData(m_pParseData);
    // Cleared so that the destructor does not release the same record again after an explicit
    // ReleaseData.
    m_pParseData = nullptr;
}

void CElementBase::ProcessLegalURL(std::string& url)
{
    // Compares the first four characters with case, so http: and https: both pass, while an empty
    // or shorter text gets the message box.
    if (url.compare(0, 4, "http") == 0) {
        GetURIProcesserInstance()->ProcessURI(url);
        return;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "error! not http(s) uri.\n");
    CXMLBrowserManager::GetInstance()->ShowMessageBox(XB_TIP_INVALID_URI, 3000);
}

CElementHaveUIBase::CElementHaveUIBase() : m_nFocusIndex(-1) {}

bool CElementHaveUIBase::AfterCreate()
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    manager->ExitMessageBox();
    if (IsNeedPlayBeep()) {
        manager->PlayBeep();
    }
    return true;
}

bool CElementHaveUIBase::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    switch (action) {
    case XB_ACTION_SOFTKEY:
        break;
    case XB_ACTION_EXIT:
        // This element is gone afterwards: nothing of it is touched again.
        update = CElementManager::GetInstance()->DeleteElement(GetID());
        break;
    case XB_ACTION_URI: {
        if (data == nullptr) {
            return false;
        }
        std::string uri = static_cast<const char*>(data);
        GetURIProcesserInstance()->ProcessURI(uri);
        break;
    }
    case XB_ACTION_FOCUS_CHANGE:
        if (data != nullptr) {
            const int index = *static_cast<int*>(data);
            // An unchanged focus counts as not handled, so it returns before StopWav and a playing
            // wave goes on.
            if (index == m_nFocusIndex) {
                return false;
            }
            m_nFocusIndex = index;
            update = false;
        }
        break;
    case XB_ACTION_CANCEL:
        manager->Exit();
        break;
    case XB_ACTION_OFFHOOK:
    case XB_ACTION_HANDFREE:
        manager->Exit();
        if (!talkLogic_SessionExist(false)) {
            talkLogic_EnterDialUI(std::string(), -1, static_cast<TALK_CALLOUT_TYPE>(0));
        }
        return true;
    default:
        return false;
    }
    // Reached by every case that breaks, even after this element was deleted, which is why it uses
    // the local manager pointer and no member.
    manager->StopWav();
    return true;
}

void CElementHaveUIBase::UpdateURI(std::string&, int) {}

void CElementHaveUIBase::AddSelectionToURI(std::string& uri, const std::string& selection)
{
    if (selection.empty()) {
        return;
    }
    // With selection "2", "menu.php" becomes "menu.php?selection=2" and "menu.php?id=3" becomes
    // "menu.php?id=3&selection=2".
    uri += uri.find('?') != std::string::npos ? "&selection=" : "?selection=";
    uri += selection;
}

bool CElementHaveUIBase::FollowCancelAction(const std::string& cancelAction, void* data, bool& update)
{
    if (cancelAction.empty()) {
        // The qualified call bypasses the derived override. A virtual call would come straight
        // back here from an override such as CElementDirectory's and never end.
        return CElementHaveUIBase::OnAction(XB_ACTION_CANCEL, data, update);
    }
    return FollowLink(cancelAction, update);
}

bool CElementHaveUIBase::PressLineKey(void* data, bool lockIn, const char* source, bool otherKeyHandled)
{
    if (lockIn) {
        return false;
    }
    // The browser closes first (this element with it).
    CXMLBrowserManager::GetInstance()->Exit();
    if (data == nullptr) {
        LogNullPointer(source, __LINE__);
        return false;
    }
    const XBLinekeyActionData* key = static_cast<const XBLinekeyActionData*>(data);
    // The cast yields null for a missing key as well as for a key of another kind; both end in
    // otherKeyHandled.
    CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(dsskey_GetDsskeyAction(key->nKeyIndex));
    if (line != nullptr) {
        line->OnKeyPress();
        return true;
    }
    return otherKeyHandled;
}

void CElementHaveUIBase::LogNullPointer(const char* source, int line)
{
    app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Unexpected NULL pointer ! File:[%s] Line:[%d]\n", source, line);
}

bool CElementHaveUIBase::DialOrOpenDialScreen(const std::string& number, XB_ACTION_TYPE action, bool lockIn)
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    if (!number.empty()) {
        GetURIProcesserInstance()->ProcessDial(number.c_str());
        manager->Exit();
        return true;
    }
    // Lifting the handset on a locked object without a number is swallowed: nothing is dialled and
    // the objects stay open.
    if (action == XB_ACTION_OFFHOOK && lockIn) {
        return true;
    }
    talkLogic_EnterDialUI(std::string(), -1, static_cast<TALK_CALLOUT_TYPE>(0));
    manager->Exit();
    return true;
}

bool CElementHaveUIBase::FollowLink(const std::string& link, bool& update)
{
    // ProcessLegalURL takes a string it may change, so it gets a copy and the link in the record
    // stays as parsed.
    std::string url = link;
    update = false;
    ProcessLegalURL(url);
    return true;
}
