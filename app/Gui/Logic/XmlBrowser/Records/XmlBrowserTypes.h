// Value kinds of the XML browser objects, shared by the parser, the browser's
// logic and its screens.
#pragma once

// Object type of a parsed document (and of the element that shows it).
enum XML_ELEMENT_TYPE : int {
    XET_NONE = 0,
    XET_TEXTMENU = 1,
    XET_TEXTSCREEN = 2,
    XET_INPUTSCREEN = 3,
    XET_DIRECTORY = 4,
    XET_EXECUTE = 5,
    XET_STATUS = 6,
    XET_CONFIGURATION = 7,
    XET_IMAGEMENU = 8,
    XET_IMAGESCREEN = 9,
    XET_FORMATTEDTEXTSCREEN = 10,
};

// What a soft key does, from its URI ("SoftKey:Exit" ... "SoftKey:ChangeMode",
// an empty URI, or any other URI to run as a command or page). 0 marks a
// position that no SoftKey element named.
enum XB_SOFTKEY_TYPE : int {
    XB_SOFTKEY_NONE = 0,
    XB_SOFTKEY_EXIT = 1,
    XB_SOFTKEY_SELECT = 2,
    XB_SOFTKEY_DIAL = 3,
    XB_SOFTKEY_SUBMIT = 4,
    XB_SOFTKEY_PREVIOUS = 5,
    XB_SOFTKEY_NEXT = 6,
    XB_SOFTKEY_MORE = 7,
    XB_SOFTKEY_DOT = 8,
    XB_SOFTKEY_BACKSPACE = 9,
    XB_SOFTKEY_NEXTSPACE = 10,
    XB_SOFTKEY_CHANGEMODE = 11,
    XB_SOFTKEY_EMPTY = 12,
    XB_SOFTKEY_URI = 13,
};

// Input kind of a field of an input screen.
enum INPUT_TYPE : int {
    INPUT_IP = 0,
    INPUT_STRING = 1,
    INPUT_NUMBER = 2,
    INPUT_TIME_US = 3,
    INPUT_TIME_INT = 4,
    INPUT_DATE_US = 5,
    INPUT_DATE_INT = 6,
    INPUT_EMPTY = 7,
};

enum INPUT_DISPLAY_MODE : int {
    INPUT_DISPLAY_NORMAL = 0,
    INPUT_DISPLAY_CONDENSED = 1,
};

// Input language of an input screen (nInputLanguage).
enum {
    INPUT_LANGUAGE_ENGLISH = 0,
    INPUT_LANGUAGE_FRENCH = 1,
    INPUT_LANGUAGE_GERMAN = 2,
    INPUT_LANGUAGE_ITALIAN = 3,
    INPUT_LANGUAGE_SPANISH = 4,
};

// Style of a text menu (eStyle).
enum {
    MENU_STYLE_NUMBERED = 0,
    MENU_STYLE_NONE = 1,
    MENU_STYLE_RADIO = 2,
};

enum IMAGE_MODE : int {
    IMAGE_MODE_REGULAR = 1,
    IMAGE_MODE_FULLSCREEN = 2,
};

// Placement of an image (nVerticalAlign, nHorizontalAlign).
enum {
    IMAGE_ALIGN_TOP = 0,
    IMAGE_ALIGN_MIDDLE = 1,
    IMAGE_ALIGN_BOTTOM = 2,
    IMAGE_ALIGN_LEFT = 0,
    IMAGE_ALIGN_CENTER = 1,
    IMAGE_ALIGN_RIGHT = 2,
};

// Load state of an image item (nLoadState).
enum {
    IMAGE_LOAD_DOWNLOADING = 0,
    IMAGE_LOAD_SCALING = 1,
    IMAGE_LOAD_DOWNLOAD_FAILED = 2,
    IMAGE_LOAD_SCALE_FAILED = 3,
    IMAGE_LOAD_READY = 4,
};

// Font size of a text line or status message.
enum X_FONT_TYPE : int {
    X_FONT_SMALL = 0,
    X_FONT_NORMAL = 1,
    X_FONT_DOUBLE = 2,
    X_FONT_LARGE = 3,
};

enum TEXT_FONT_ALIGN : int {
    TEXT_FONT_ALIGN_LEFT = 0,
    TEXT_FONT_ALIGN_CENTER = 1,
    TEXT_FONT_ALIGN_RIGHT = 2,
};

// Colour of a text line or status message; 0 is the screens' own colour.
enum TEXT_FONT_COLOR : int {
    TEXT_FONT_COLOR_DEFAULT = 0,
    TEXT_FONT_COLOR_BLACK = 1,
    TEXT_FONT_COLOR_RED = 2,
    TEXT_FONT_COLOR_GREEN = 3,
    TEXT_FONT_COLOR_BROWN = 4,
    TEXT_FONT_COLOR_BLUE = 5,
    TEXT_FONT_COLOR_MAGENTA = 6,
    TEXT_FONT_COLOR_CYAN = 7,
    TEXT_FONT_COLOR_LIGHTGRAY = 8,
    TEXT_FONT_COLOR_DARKGRAY = 9,
    TEXT_FONT_COLOR_LIGHTRED = 10,
    TEXT_FONT_COLOR_LIGHTGREEN = 11,
    TEXT_FONT_COLOR_YELLOW = 12,
    TEXT_FONT_COLOR_LIGHTBLUE = 13,
    TEXT_FONT_COLOR_LIGHTMAGENTA = 14,
    TEXT_FONT_COLOR_LIGHTCYAN = 15,
};

// Kind of a message box of the browser (the texts belong to the screens).
enum XB_TIP_TYPE : int {
    XB_TIP_NONE = 0,
    XB_TIP_LOADING = 1,
    XB_TIP_LOADING_IMAGE = 2,
    XB_TIP_LOAD_ERROR = 3,
    XB_TIP_IMAGE_LOAD_ERROR = 4,
    XB_TIP_FILE_NOT_EXIST = 5,
    XB_TIP_FILE_LAYOUT_ERROR = 6,
    XB_TIP_COMPRESS_ERROR = 7,
    XB_TIP_INVALID_URI = 8,
    XB_TIP_FILE_TOO_LARGE = 9,
    XB_TIP_IMAGE_TOO_LARGE = 10,
    XB_TIP_NET_UNAVAILABLE = 11,
    XB_TIP_ITEMS_OUT_OF_LIMIT = 12,
    XB_TIP_NO_SUBMIT_URL = 13,
    XB_TIP_RESETTING = 15,
    XB_TIP_REBOOT = 16,
    // The input screen's entry checks.
    XB_TIP_INVALID_IP = 17,
    XB_TIP_INVALID_DATE = 18,
    XB_TIP_INVALID_US_DATE = 19,
    XB_TIP_INVALID_US_TIME = 20,
    XB_TIP_INVALID_TIME = 21,
};

// Log module of the XML browser logic.
enum { XB_LOG_MODULE = 39 };
