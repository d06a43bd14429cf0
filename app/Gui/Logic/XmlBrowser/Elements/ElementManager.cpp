/*
 * Keeps the open screens on a stack and connects loading, user actions and drawing to them. Load
 * requests go to CXMLBrowserLoadMng; results return through OnLoadFile, which builds an element
 * from a parsed record or passes an image result to the element whose id came with the request.
 * OnAction finds its element by id and redraws when the handler asks for it. Since the lock covers
 * single list steps, a pointer returned by GetElement is no longer protected by it and stays
 * usable only until that element is deleted.
 */
#include "XmlBrowser/Elements/ElementManager.h"

#include "XmlBrowser/Elements/ElementConfig.h"
#include "XmlBrowser/Elements/ElementDirectory.h"
#include "XmlBrowser/Elements/ElementExecute.h"
#include "XmlBrowser/Elements/ElementFormattedText.h"
#include "XmlBrowser/Elements/ElementImageScreen.h"
#include "XmlBrowser/Elements/ElementInputScreen.h"
#include "XmlBrowser/Elements/ElementStatus.h"
#include "XmlBrowser/Elements/ElementTextMenu.h"
#include "XmlBrowser/Elements/ElementTextScreen.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "qel/trace.h"

namespace {

// Holds the element list's lock for one list operation.
class ListLock {
public:
    // Unlocking in the destructor also covers early returns, such as the one inside the loop of
    // GetElement.
    explicit ListLock(chCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~ListLock() { m_cs.Unlock(); }
    // Not copyable, because a copy would unlock the section a second time.
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    chCriticalSection& m_cs;
};

}  // namespace

CElementManager* CElementManager::GetInstance()
{
    static CElementManager s_instance;
    return &s_instance;
}

bool CElementManager::LoadElement(const char* path, int flags, bool exitFirst)
{
    // A later call overwrites this flag while an earlier load may still be running, so the value
    // also travels with the request itself.
    m_bExitFirst = exitFirst;
    // The id is -1 because no element exists yet for this load.
    return CXMLBrowserLoadMng::GetInstance()->LoadFile(path, flags, LOAD_FILE_XML, -1, nullptr, exitFirst);
}

bool CElementManager::LoadImage(int elementId, const char* path, int flags, void* param)
{
    return CXMLBrowserLoadMng::GetInstance()->LoadFile(path, flags, LOAD_FILE_IMAGE, elementId, param);
}

bool CElementManager::LoadWav(const char* url, int flags)
{
    return CXMLBrowserLoadMng::GetInstance()->LoadFile(url, flags, LOAD_FILE_WAV, -1, nullptr);
}

bool CElementManager::IsHaveXBElement()
{
    ListLock lock(m_csElement);
    return m_listElement.size() > 0;
}

CElementHaveUIBase* CElementManager::GetElement(int id)
{
    ListLock lock(m_csElement);
    for (KRList<CElementHaveUIBase*>::_inner_node* n = m_listElement.begin(); n != m_listElement.end(); n = n->next) {
        if (n->value != nullptr && n->value->GetID() == id) {
            return n->value;
        }
    }
    return nullptr;
}

int CElementManager::GetTopElementID()
{
    ListLock lock(m_csElement);
    // The size is tested first because back() needs an entry.
    if (m_listElement.size() == 0 || m_listElement.back() == nullptr) {
        return -1;
    }
    return m_listElement.back()->GetID();
}

bool CElementManager::GetToUIData(XMLLogicToUIData& data)
{
    // The resolved id is written back, so the caller learns which element it got. On an empty
    // stack it stays -1.
    if (data.nElementID == -1) {
        data.nElementID = GetTopElementID();
    }
    CElementHaveUIBase* element = GetElement(data.nElementID);
    if (element == nullptr) {
        return false;
    }
    data.eType = element->GetType();
    data.pData = element->GetData();
    return true;
}

void CElementManager::AddElement(CElementHaveUIBase* pElement)
{
    if (pElement == nullptr) {
        return;
    }
    {
        ListLock lock(m_csElement);
        m_listElement.push_back(pElement);
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "XMLBrowser: add element [0x%X]\n", static_cast<unsigned>(pElement->GetID()));
}

void CElementManager::RemoveElement(int id)
{
    {
        ListLock lock(m_csElement);
        for (KRList<CElementHaveUIBase*>::_inner_node* n = m_listElement.begin(); n != m_listElement.end();
             n = n->next) {
            if (n->value != nullptr && n->value->GetID() == id) {
                // The loop ends here because n must not be used to step on once it is erased.
                m_listElement.erase(n);
                break;
            }
        }
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "XMLBrowser: remove element [0x%X]\n", static_cast<unsigned>(id));
}

bool CElementManager::DeleteElement(int id)
{
    CElementHaveUIBase* element = GetElement(id);
    if (element == nullptr) {
        return false;
    }
    // The order matters. BeforeDestroy runs while the element is whole and can still be found by
    // id; unlinking before the delete keeps a dangling pointer out of the list; the manager is
    // told last, by id only, when the stack already has its new top.
    element->BeforeDestroy();
    RemoveElement(id);
    delete element;
    CXMLBrowserManager::GetInstance()->OnDeleteElement(id);
    return true;
}

void CElementManager::DeleteAllElement()
{
    // The top is asked for again on each pass because DeleteElement changes the list: ids 3, 5, 8
    // go in the order 8, 5, 3. The break prevents an endless loop if the top cannot be deleted.
    for (int id = GetTopElementID(); id != -1; id = GetTopElementID()) {
        if (!DeleteElement(id)) {
            break;
        }
    }
}

CElementBase* CElementManager::CreateElementIns(XML_ELEMENT_TYPE eType)
{
    switch (eType) {
    case XET_TEXTMENU:
        return new CElementTextMenu();
    case XET_TEXTSCREEN:
        return new CElementTextScreen();
    case XET_INPUTSCREEN:
        return new CElementInputScreen();
    case XET_DIRECTORY:
        return new CElementDirectory();
    case XET_EXECUTE:
        return new CElementExecute();
    case XET_STATUS:
        return new CElementStatus();
    case XET_CONFIGURATION:
        return new CElementConfig();
    // Both image object types share one class.
    case XET_IMAGEMENU:
    case XET_IMAGESCREEN:
        return new CElementImageScreen();
    case XET_FORMATTEDTEXTSCREEN:
        return new CElementFormattedText();
    default:
        return nullptr;
    }
}

CElementBase* CElementManager::CreateElement(XMLParseData* pData)
{
    if (pData == nullptr) {
        return nullptr;
    }
    CElementBase* element = CreateElementIns(pData->eType);
    if (element == nullptr) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Create XMLElement Failed !\n");
        return nullptr;
    }
    element->InitData(pData);
    return element;
}

bool CElementManager::OnLoadFile(int flags, int elementId, void* result)
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    // Tested before the download bit, so a load with both bits (1 + 2 = 3) is treated as a parse
    // result.
    if ((flags & LOAD_OPT_PARSE) != 0) {
        CElementBase* element = CreateElement(static_cast<XMLParseData*>(result));
        if (element == nullptr) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "XMLBrowser: create element object failed .\n");
            return false;
        }
        // The cast separates screens from elements that derive from CElementBase alone, such as
        // CElementStatus; those never enter the stack.
        CElementHaveUIBase* shown = dynamic_cast<CElementHaveUIBase*>(element);
        if (shown == nullptr) {
            // Run once: its work, then gone; the stack and the window stay.
            element->AfterCreate();
            delete element;
            return true;
        }
        // Exit has to come before AddElement, or the new element would be closed along with the
        // old ones.
        if (m_bExitFirst) {
            manager->Exit();
        }
        // Added before AfterCreate, which may start an image load; the result of that load is
        // looked up in the stack by id.
        AddElement(shown);
        shown->AfterCreate();
        manager->UpdateWnd();
        return true;
    }
    if ((flags & (LOAD_OPT_DOWNLOAD | LOAD_OPT_SCALE)) != 0) {
        // An image result is useless without the element that asked for it, so -1 is refused.
        if (elementId == -1) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Invalid element load task.\n");
            return false;
        }
        CElementHaveUIBase* element = GetElement(elementId);
        if (element == nullptr) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Cant find element !\n");
            return false;
        }
        bool update = false;
        // The handler's return value is not used: once the element is found, the result counts as
        // delivered.
        element->OnAction((flags & LOAD_OPT_SCALE) != 0 ? XB_ACTION_COMPRESS_DONE : XB_ACTION_DOWNLOAD_DONE, result,
                          update);
        if (update) {
            manager->UpdateWnd();
        }
        return true;
    }
    return false;
}

bool CElementManager::OnAction(int id, XB_ACTION_TYPE action, void* data)
{
    CElementHaveUIBase* element = GetElement(id);
    if (element == nullptr) {
        return false;
    }
    bool update = false;
    // The element may delete itself (or every element) in its handler.
    if (!element->OnAction(action, data, update)) {
        // An unhandled action ends here without a redraw, even if the handler set update.
        return false;
    }
    // Only the local flag is read from here on; the element pointer may already be dangling.
    if (update) {
        CXMLBrowserManager::GetInstance()->UpdateWnd();
    }
    return true;
}
