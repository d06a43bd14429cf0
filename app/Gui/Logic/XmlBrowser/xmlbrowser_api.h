// XML browser logic.
#pragma once

#include <string>

// Default icons of the XML browser screens, by index.
enum EXMLBrowserDefaultIconType : int {
    XB_ICON_FORWARD = 0,
    XB_ICON_DND = 1,
    XB_ICON_TEXT_MESSAGE = 2,
    XB_ICON_NOTE = 3,
    XB_ICON_WARNING = 4,
    XB_ICON_NONE = 5,
};
// Keeps nothing: the XML browser takes its icons from its own resources.
void xmlbrowser_SetDefaultIcon(EXMLBrowserDefaultIconType type, const std::string& path);
// Always "".
std::string xmlbrowser_GetDefaultIcon(EXMLBrowserDefaultIconType type);

// Opens the XML browser on the URL.
void xmlbrowser_Enter(const std::string& url, bool flag);
// With false the XML browser redraws its window (after the last call ended);
// with true nothing happens.
void xmlbrowser_HideXmlBrowser(bool hide);
