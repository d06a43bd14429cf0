/*
 * Forwards the flat browser calls to the manager singleton, which holds the browser's state, so
 * these functions keep none of their own. Opening a page adds checks and a possible return to the
 * idle screen before the manager takes over. The line-key and default-icon functions don't reach
 * the manager at all.
 */
#include "XmlBrowser/xmlbrowser_api.h"

#include "Talk/talk_api.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "platform/journal.h"
#include "qel/trace.h"
#include "ui/framework.h"

void xmlbrowser_Init()
{
    CXMLBrowserManager::GetInstance()->Init();
}

int xmlbrowser_Enter(const char* url, bool exitFirst)
{
    // Null has to be caught before the URL is used to build the journal text.
    if (url == nullptr) {
        return 0;
    }
    // Recorded before the permission check, so a request that is then turned down also appears in
    // the journal.
    platform::journal::record("xmlbrowser_Enter(" + platform::maskUrlCredentials(url) + ", " +
                              (exitFirst ? "true" : "false") + ")");
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    if (!manager->IsAllowShowXML()) {
        return 0;
    }
    // Evaluated left to right: a running call or an open element leaves the current screen in
    // place, though the load below still starts with exitFirst.
    if (exitFirst && !talkLogic_SessionExist(false) && !CElementManager::GetInstance()->IsHaveXBElement()) {
        UIManager_ReturnToIdle(false);
    }
    return manager->Enter(url, exitFirst) ? 1 : 0;
}

void xmlbrowser_Exit()
{
    CXMLBrowserManager::GetInstance()->Exit();
}

bool xmlbrowser_GetData(XMLLogicToUIData& data)
{
    return CXMLBrowserManager::GetInstance()->GetData(data);
}

bool xmlbrowser_OnAction(int elementId, XB_ACTION_TYPE action, void* data)
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "XB_ATCION_TYPE(%d)\n", static_cast<int>(action));
    return CXMLBrowserManager::GetInstance()->OnAction(elementId, action, data);
}

void xmlbrowser_CancelDownload()
{
    CXMLBrowserManager::GetInstance()->CancelDownLoad();
}

void xmlbrowser_HideXmlBrowser(bool hide)
{
    if (hide) {
        return;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "xmlbrowser_HideXmlBrowser UpdateWnd\n");
    platform::journal::record("xmlbrowser_HideXmlBrowser(false)");
    CXMLBrowserManager::GetInstance()->UpdateWnd();
}

// True says nothing about a file, since none is opened or parsed here.
bool xmlbrowser_ParseFile(const char*)
{
    return CXMLBrowserManager::GetInstance()->IsAllowShowXML();
}

bool xmlbrowser_LinekeyCallOut(int, bool)
{
    return false;
}

void xmlbrowser_SetDefaultIcon(EXMLBrowserDefaultIconType type, const std::string& path)
{
    platform::journal::record("xmlbrowser_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path +
                              ")");
}

std::string xmlbrowser_GetDefaultIcon(EXMLBrowserDefaultIconType)
{
    return std::string();
}
