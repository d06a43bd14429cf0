// XML browser screens: the flat interface the browser's logic calls. The
// logic calls them on the main thread whenever what it shows changed.
#pragma once

#include "XmlBrowser/Records/XmlBrowserTypes.h"

// Registers the browser window's dialog class (once, at start-up).
void XmlBrowserUI_Init();
// Closes the browser's message box, then shows or refreshes the browser
// window with the top object (pulled through xmlbrowser_GetData).
void XmlBrowserUI_UpdateWnd();
// Closes the browser window and its message box (both arguments unused).
void XmlBrowserUI_ExitXBDlg(int elementId, bool flag);
// Shows a message box of the kind for ms milliseconds (0: until closed).
void XmlBrowserUI_ShowMessage(XB_TIP_TYPE tip, unsigned int ms);
// Closes the browser's message box.
void XmlBrowserUI_DestroyMessage();
// Whether the top window of the screens is the browser window with soft
// keys.
bool XmlBrowserUI_IsPopuping();
