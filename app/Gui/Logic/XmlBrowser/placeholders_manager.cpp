// XML browser: the rest of the flat interface, until the browser logic is
// built (see docs/placeholders.md).
#include "XmlBrowser/xmlbrowser_api.h"

void xmlbrowser_Init() {}

void xmlbrowser_Exit() {}

bool xmlbrowser_GetData(XMLLogicToUIData&)
{
    return false;
}

bool xmlbrowser_OnAction(int, XB_ACTION_TYPE, void*)
{
    return false;
}

void xmlbrowser_CancelDownload() {}

bool xmlbrowser_ParseFile(const char*)
{
    return true;
}

bool xmlbrowser_LinekeyCallOut(int, bool)
{
    return false;
}
