/*
 * Clears the browser's shared state in one sequence: the manager first, then elements, loader and
 * status list, and last the counters.
 */
#include "XmlBrowser/xmlbrowser_testing.h"

#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Elements/ElementStatus.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"

void xmlbrowser_testing::Reset()
{
    CXMLBrowserManager::GetInstance()->ResetForTesting();
    CElementManager::GetInstance()->DeleteAllElement();
    // Deleting the elements is followed by clearing this flag explicitly, so no earlier exitFirst
    // request carries over.
    CElementManager::GetInstance()->SetExitFirst(false);
    CXMLBrowserLoadMng::GetInstance()->ResetForTesting();
    CElementStatus::ReleaseStatusList();
    ResetElementIds();
    ResetLoadNames();
    ResetConfigNames();
}
