// XML browser: entering a page, until the browser logic is built (see
// docs/placeholders.md).
#include "XmlBrowser/xmlbrowser_api.h"
#include "platform/journal.h"

int xmlbrowser_Enter(const char* url, bool flag)
{
    if (url == nullptr) {
        return 0;
    }
    platform::journal::record(std::string("xmlbrowser_Enter(") + url + ", " + (flag ? "true" : "false") + ")");
    return 0;
}
