// XML browser: the redraw the talk logic asks for when its last call ended,
// until the XML browser logic is built (see docs/placeholders.md).
#include "XmlBrowser/xmlbrowser_api.h"
#include "platform/journal.h"
#include "qel/trace.h"

void xmlbrowser_HideXmlBrowser(bool hide)
{
    if (hide) {
        return;
    }
    app_log(20, APP_LOG_INFO, "xmlbrowser_HideXmlBrowser UpdateWnd\n");
    platform::journal::record("xmlbrowser_HideXmlBrowser(false)");
}
