// XML browser screens: the window and message-box calls of the browser's
// logic, journaled until the screens are built (see docs/placeholders.md).
#include <string>

#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "platform/journal.h"

void XmlBrowserUI_UpdateWnd()
{
    platform::journal::record("XmlBrowserUI_UpdateWnd()");
}

void XmlBrowserUI_ExitXBDlg(int elementId, bool flag)
{
    platform::journal::record("XmlBrowserUI_ExitXBDlg(" + std::to_string(elementId) + ", " +
                              (flag ? "true" : "false") + ")");
}

void XmlBrowserUI_ShowMessage(XB_TIP_TYPE tip, unsigned int ms)
{
    platform::journal::record("XmlBrowserUI_ShowMessage(" + std::to_string(static_cast<int>(tip)) + ", " +
                              std::to_string(ms) + ")");
}

void XmlBrowserUI_DestroyMessage()
{
    platform::journal::record("XmlBrowserUI_DestroyMessage()");
}
