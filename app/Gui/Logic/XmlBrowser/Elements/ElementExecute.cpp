/*
 * Runs the URIs of an Execute object one after another from AfterCreate, on the calling thread,
 * which also waits there for the beep. Items without a record are skipped.
 */
#include "XmlBrowser/Elements/ElementExecute.h"

#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "platform/sleep.h"
#include "qel/trace.h"

namespace {
// The beep is heard before the commands run.
const unsigned int kBeepWaitMs = 500;
}  // namespace

bool CElementExecute::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementExecute::BeforeDestroy() {}

bool CElementExecute::AfterCreate()
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    manager->ExitMessageBox();
    if (IsNeedPlayBeep()) {
        manager->PlayBeep();
        platform::sleepFor(kBeepWaitMs);
    }
    KRList<ExecuteItem*>& items = _GetXData()->listExecuteItem;
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "loop execute commands. number=[%d]\n", static_cast<int>(items.size()));
    for (KRList<ExecuteItem*>::_inner_node* n = items.begin(); n != items.end(); n = n->next) {
        if (n->value == nullptr) {
            continue;
        }
        std::string uri = n->value->strURI;
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "execute %s\n", uri.c_str());
        // Determined before ProcessURI receives the string, while it still holds the item's own
        // text.
        const bool restart = CURIProcesser::IsRestartCommand(uri);
        // Only a restart command that was carried out ends the loop. A refused one, like any other
        // URI that fails, is passed over and the next item runs.
        if (GetURIProcesserInstance()->ProcessURI(uri) && restart) {
            // The phone goes down: nothing after it runs.
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "execute: stops after %s\n", uri.c_str());
            break;
        }
    }
    return true;
}
