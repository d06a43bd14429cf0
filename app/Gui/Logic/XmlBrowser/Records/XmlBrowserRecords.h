// Records of the parsed XML browser objects: the parser fills them, the
// element that shows an object owns them, the screens only read them.
//
// Ownership: the parser makes the XMLParseData, its per-type record and
// every item on the heap (the items of a menu or a configuration object in
// one block that its record holds). Whoever takes the result out of the parser frees
// it with ReleaseParseData (the lists' own destructors free their nodes, not
// the items). The status element takes the XBStatusData out of its
// XMLParseData (setting pData to null) and later frees that record alone
// with ReleaseStatusData; the XMLParseData it came in is still freed with
// ReleaseParseData. Texts are bytes as the document gave them (UTF-8).
#pragma once

#include <functional>
#include <new>
#include <string>
#include <utility>

#include "KRList.h"
#include "KRVector.h"
#include "XmlBrowser/Records/XmlBrowserTypes.h"

// The parse result: the object type and its record (XBTextMenuData for 1,
// XBTextScreenData 2, XBInputData 3, XBDirectoryData 4, XBExecuteData 5,
// XBStatusData 6, XBConfigData 7, XBImageScreenData 8 and 9,
// XBFormattedTextData 10).
struct XMLParseData {
    XMLParseData() : eType(XET_NONE), pData(nullptr) {}
    XML_ELEMENT_TYPE eType;
    void* pData;
};

struct SoftkeyParam {
    SoftkeyParam() { Reset(); }
    SoftkeyParam(const SoftkeyParam& other) = default;
    SoftkeyParam& operator=(const SoftkeyParam& other)
    {
        if (this != &other) {
            eType = other.eType;
            strLabel = other.strLabel;
            strURI = other.strURI;
        }
        return *this;
    }
    void Reset()
    {
        eType = XB_SOFTKEY_NONE;
        strLabel.clear();
        strURI.clear();
    }

    int eType;  // XB_SOFTKEY_TYPE
    std::string strLabel;
    std::string strURI;
};

typedef KRVector<SoftkeyParam> SoftkeyList;

// Room for the items of one object, taken in one allocation (a heap record
// for each of up to 1000 configuration items would be most of the parse).
// Items are made in it in order and live until the store goes.
template <class T>
class ItemStore {
public:
    ItemStore() = default;
    ~ItemStore()
    {
        for (unsigned int i = 0; i < m_nUsed; ++i) {
            m_pItems[i].~T();
        }
        ::operator delete(static_cast<void*>(m_pItems), std::nothrow);
    }
    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;

    // Room for count items; false (nothing changed) when there is room
    // already or it cannot be had.
    bool Reserve(unsigned int count)
    {
        if (m_pItems != nullptr || count == 0) {
            return false;
        }
        m_pItems = static_cast<T*>(::operator new(sizeof(T) * count, std::nothrow));
        if (m_pItems == nullptr) {
            return false;
        }
        m_nCapacity = count;
        return true;
    }
    // Whether Make has a place left.
    bool HasRoom() const { return m_nUsed < m_nCapacity; }
    // A new item in the next free place, empty or made of the given member
    // values; null when the store is full.
    template <class... Values>
    T* Make(Values&&... values)
    {
        return m_nUsed < m_nCapacity ? new (&m_pItems[m_nUsed++]) T{std::forward<Values>(values)...} : nullptr;
    }
    // Gives back the item made last (its place is made again by the next
    // Make); false for any other item.
    bool Unmake(T* item)
    {
        if (m_nUsed == 0 || item != &m_pItems[m_nUsed - 1]) {
            return false;
        }
        item->~T();
        --m_nUsed;
        return true;
    }
    // Frees an item that was not kept: the last one made is given back, a
    // heap item of its own is deleted, any other item of the store stays
    // until the store goes.
    void Drop(T* item)
    {
        if (!Unmake(item) && !Owns(item)) {
            delete item;
        }
    }
    // True for an item made in the store.
    bool Owns(const T* item) const
    {
        const std::less<const T*> before;
        return m_nUsed > 0 && !before(item, m_pItems) && before(item, m_pItems + m_nUsed);
    }

private:
    T* m_pItems = nullptr;  // raw room; the first m_nUsed are made
    unsigned int m_nCapacity = 0;
    unsigned int m_nUsed = 0;
};

// ---- TextMenu
struct TextMenuAttr {
    int nDefaultIndex = 0;
    int eStyle = MENU_STYLE_NUMBERED;
    bool bBeep = true;
    std::string strCancelAction;
    bool bWrapList = true;
    int nTimeout = 45;
    bool bLockIn = false;
    bool bTitleWrap = true;
    std::string strTitle;
};

struct MenuItem {
    std::string strPrompt;
    std::string strURI;
    std::string strDial;
    std::string strSelection;
};

struct XBTextMenuData {
    TextMenuAttr stAttr;
    KRList<MenuItem*> listMenuItem;  // items of stItemStore or of their own
    SoftkeyList vecSoftkey;
    ItemStore<MenuItem> stItemStore;
};

// ---- TextScreen
struct TextScreenAttr {
    bool bBeep = true;
    std::string strCancelAction;
    std::string strDoneAction;
    bool bWrapList = true;
    int nTimeout = 45;
    bool bLockIn = false;
    bool bTitleWrap = true;
    std::string strTitle;
};

struct XBTextScreenData {
    TextScreenAttr stAttr;
    std::string strText;
    SoftkeyList vecSoftkey;
};

// ---- InputScreen
struct InputAttr {
    int nDefaultIndex = 0;
    bool bBeep = true;
    std::string strCancelAction;
    int nTimeout = 45;
    bool bLockIn = false;
    INPUT_TYPE eInputType = INPUT_STRING;
    bool bPassword = false;
    int nInputLanguage = INPUT_LANGUAGE_ENGLISH;
    INPUT_DISPLAY_MODE eDisplayMode = INPUT_DISPLAY_NORMAL;
    bool bTitleWrap = true;
    std::string strTitle;
    std::string strURL;
};

struct InputField {
    INPUT_TYPE eInputType = INPUT_STRING;
    bool bPassword = false;
    bool bEditable = true;
    std::string strPrompt;
    std::string strParameter;
    std::string strSelection;
    std::string strDefault;
};

struct XBInputData {
    InputAttr stAttr;
    KRList<InputField*> listInputField;
    SoftkeyList vecSoftkey;
};

// ---- Directory
struct DirectoryAttr {
    int nDefaultIndex = 0;
    std::string strNext;
    std::string strPrevious;
    bool bBeep = true;
    std::string strCancelAction;
    int nTimeout = 45;
    bool bLockIn = false;
    bool bTitleWrap = true;
    std::string strTitle;
};

struct DirMenuItem {
    std::string strPrompt;
    std::string strURI;
};

struct XBDirectoryData {
    DirectoryAttr stAttr;
    KRList<DirMenuItem*> listMenuItem;
    SoftkeyList vecSoftkey;
};

// ---- Execute
struct ExecuteAttr {
    bool bBeep = true;
};

struct ExecuteItem {
    std::string strURI;
};

struct XBExecuteData {
    ExecuteAttr stAttr;
    KRList<ExecuteItem*> listExecuteItem;
};

// ---- Status
struct StatusAttr {
    bool bBeep = true;
    bool bWrapList = true;
    int nTimeout = 30;
    std::string strSessionID;
};

struct StatusItem {
    X_FONT_TYPE eFontSize = X_FONT_NORMAL;
    TEXT_FONT_ALIGN eAlign = TEXT_FONT_ALIGN_LEFT;
    TEXT_FONT_COLOR eColor = TEXT_FONT_COLOR_BLACK;
    std::string strAccount;
    std::string strText;
    std::string strIcon;       // icon file path
    std::string strSessionID;  // the object's SessionID
};

struct XBStatusData {
    StatusAttr stAttr;
    KRList<StatusItem*> listStatusItem;
};

// ---- Configuration
struct ConfigAttr {
    bool bBeep = true;
};

// Sectioned form: the four texts as given. Line and key forms: szValue is the
// finished configuration line; in the key form szSection and szParam keep
// the pieces it was built from.
struct ConfigItem {
    std::string szPath;
    std::string szSection;
    std::string szParam;
    std::string szValue;
};

// Format of the configuration lines (nFormat).
enum {
    XB_CONFIG_FORMAT_LINES = 0,
    XB_CONFIG_FORMAT_SECTIONS = 1,
};

struct XBConfigData {
    int nFormat = XB_CONFIG_FORMAT_LINES;
    ConfigAttr stAttr;
    // Items made in stItemStore belong to it; others are heap items of
    // their own.
    KRList<ConfigItem*> listConfigItem;
    ItemStore<ConfigItem> stItemStore;
};

// ---- ImageMenu and ImageScreen
struct ImageAttr {
    bool bBeep = true;
    std::string strCancelAction;
    std::string strDoneAction;
    int nTimeout = 45;
    bool bLockIn = false;
    IMAGE_MODE eImageMode = IMAGE_MODE_REGULAR;
};

struct ImageItem {
    int nVerticalAlign = IMAGE_ALIGN_MIDDLE;
    int nHorizontalAlign = IMAGE_ALIGN_CENTER;
    std::string strURL;
    std::string strLocalPath;  // where the downloaded image is stored
    bool bFromURL = true;
    int nLoadState = IMAGE_LOAD_READY;
    int nWidth = 0;
    int nHeight = 0;
};

struct XURIItem {
    std::string strURI;
    std::string strKey;  // one of "0123456789*#"
};

struct XURIList {
    std::string strBase;
    KRList<XURIItem*> listURIItem;
};

struct XBImageScreenData {
    ImageAttr stAttr;
    KRList<ImageItem*> listImageItem;  // at most one
    XURIList stURIList;
    SoftkeyList vecSoftkey;
};

// ---- FormattedTextScreen
struct FormattedTextAttr {
    bool bBeep = true;
    std::string strCancelAction;
    std::string strDoneAction;
    int nTimeout = 45;
    bool bLockIn = false;
};

struct LineData {
    X_FONT_TYPE eFontSize = X_FONT_NORMAL;
    TEXT_FONT_ALIGN eAlign = TEXT_FONT_ALIGN_LEFT;
    TEXT_FONT_COLOR eColor = TEXT_FONT_COLOR_BLACK;
    std::string strText;
};

struct XBFormattedTextData {
    FormattedTextAttr stAttr;
    KRList<LineData*> listHeader;
    KRList<LineData*> listScroll;
    KRList<LineData*> listFooter;
    SoftkeyList vecSoftkey;
};

// Frees a parse result with its record and every item of the record's lists
// (by eType; without a record only the XMLParseData). Null does nothing.
void ReleaseParseData(XMLParseData* pData);
// Frees a status record taken out of its XMLParseData, with its messages.
// Null does nothing.
void ReleaseStatusData(XBStatusData* pData);
