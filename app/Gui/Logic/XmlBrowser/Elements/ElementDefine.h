// What the browser's logic and its screens exchange about the shown objects:
// the hand-over record of the top object and the user actions with the data
// each carries.
#pragma once

#include <string>

#include "XmlBrowser/Records/XmlBrowserTypes.h"

// The element and its record the screens draw. The caller sets nElementID
// (-1 for the top element); on success it holds the id of the element
// described, eType its object type and pData its per-type record (owned by
// the element, valid until the element is deleted; read only).
struct XMLLogicToUIData {
    XMLLogicToUIData() : eType(XET_NONE), nElementID(-1), pData(nullptr) {}
    XML_ELEMENT_TYPE eType;
    int nElementID;
    void* pData;
};

// User actions (from the screens) and load results (from the load pipeline)
// handed to an element, with the data each carries.
enum XB_ACTION_TYPE : int {
    XB_ACTION_SOFTKEY = 99,          // XBUriActionData*: a soft key of no own kind
    XB_ACTION_EXIT = 100,            // none
    XB_ACTION_SELECT = 101,          // int*: focus index
    XB_ACTION_URI = 102,             // text menus and input screens: XBUriActionData*; others: const char*
    XB_ACTION_DIAL = 103,            // int*: focus index
    XB_ACTION_LINEKEY = 104,         // XBLinekeyActionData*
    XB_ACTION_PREVIOUS = 105,        // none
    XB_ACTION_NEXT = 106,            // none
    XB_ACTION_DIGIT_KEY = 107,       // int*: the key's character code (image screens)
    XB_ACTION_ONHOOK = 109,          // none (taken by the manager)
    XB_ACTION_FOCUS_CHANGE = 110,    // int*: new focus index
    XB_ACTION_CONFIRM = 111,         // menus, directories: int*; input screens: std::map<int, std::string>*
    XB_ACTION_CANCEL = 112,          // none
    XB_ACTION_DOWNLOAD_DONE = 113,   // const char* local file, null when the download failed
    XB_ACTION_COMPRESS_DONE = 115,   // CompressImgParam*
    XB_ACTION_OFFHOOK = 118,         // int*: focus index
    XB_ACTION_HANDFREE = 119,        // int*: focus index
    XB_ACTION_STAR_POUND = 120,      // int*: focus index (directories)
};

// A soft key with a URI: the URI and the focus index.
struct XBUriActionData {
    XBUriActionData() : nCurrentItem(-1) {}
    std::string strURI;
    int nCurrentItem;
};

// A DSS key pressed while an object is shown: the packed key address and the
// focus index.
struct XBLinekeyActionData {
    XBLinekeyActionData() : nKeyIndex(-1), nCurrentItem(-1) {}
    int nKeyIndex;
    int nCurrentItem;
};
