// XML browser logic: the default-icon calls only, until the XML browser is
// built (see docs/placeholders.md).
#include "XmlBrowser/xmlbrowser_api.h"
#include "platform/journal.h"

void xmlbrowser_SetDefaultIcon(EXMLBrowserDefaultIconType type, const std::string& path)
{
    platform::journal::record("xmlbrowser_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path +
                              ")");
}

std::string xmlbrowser_GetDefaultIcon(EXMLBrowserDefaultIconType)
{
    return std::string();
}
