// XML browser logic: the flat interface the program, the talk logic, the
// programmable and DSS keys and the browser's screens call. Everything runs on
// the main thread.
#pragma once

#include <string>

#include "XmlBrowser/Elements/ElementDefine.h"

// Default icons of the XML browser screens, by index.
enum EXMLBrowserDefaultIconType : int {
    XB_ICON_FORWARD = 0,
    XB_ICON_DND = 1,
    XB_ICON_TEXT_MESSAGE = 2,
    XB_ICON_NOTE = 3,
    XB_ICON_WARNING = 4,
    XB_ICON_NONE = 5,
};

// Creates the browser's manager and registers its handlers: thread timers
// (0x8113), the pushed object file (0x3001A) and objects in SIP NOTIFY
// bodies (0xA0021). Called once at start-up.
void xmlbrowser_Init();
// Opens an object URL: nothing while the browser may not be shown; with
// exitFirst, on the idle screen and with no object open, the screens return
// to idle first; the arriving object then replaces every open one (exitFirst)
// or is stacked on top. 1 when the load started, else 0.
int xmlbrowser_Enter(const char* url, bool exitFirst);
// Closes every open object and refreshes the window.
void xmlbrowser_Exit();
// The record of the requested element (nElementID -1: the top one); false
// while the browser may not be shown or without such an element.
bool xmlbrowser_GetData(XMLLogicToUIData& data);
// A user action on an element (on-hook closes everything, whatever the id);
// true when handled.
bool xmlbrowser_OnAction(int elementId, XB_ACTION_TYPE action, void* data);
// Forgets every pending load (the user cancelled "Loading").
void xmlbrowser_CancelDownload();
// With false the browser refreshes its window (after the last call ended, so
// an object held back during a call is shown); with true nothing happens.
void xmlbrowser_HideXmlBrowser(bool hide);
// Whether the browser may be shown now; the path is not used.
bool xmlbrowser_ParseFile(const char* path);
// Always false.
bool xmlbrowser_LinekeyCallOut(int index, bool flag);
// Keeps nothing: the status lines' icons are fixed by the parser.
void xmlbrowser_SetDefaultIcon(EXMLBrowserDefaultIconType type, const std::string& path);
// Always "".
std::string xmlbrowser_GetDefaultIcon(EXMLBrowserDefaultIconType type);
