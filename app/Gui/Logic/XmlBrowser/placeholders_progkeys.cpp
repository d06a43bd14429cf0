// XML browser: entering a page, until the browser logic is built (see
// docs/placeholders.md).
#include "XmlBrowser/xmlbrowser_api.h"
#include "platform/journal.h"

void xmlbrowser_Enter(const std::string& url, bool flag)
{
    platform::journal::record("xmlbrowser_Enter(" + url + ", " + (flag ? "true" : "false") + ")");
}
