// Base of the region widgets that show one browser object inside the browser
// frame: what every region shares (object type, soft keys, lock-in, quit
// time, element id) and the keys that mean the same in every object.
#pragma once

#include <QFrame>

#include <map>
#include <string>

#include "XmlBrowser/Records/XmlBrowserRecords.h"

class CP5XScrollPage;

// What a region reports to the frame.
enum REGION_ACTION_TYPE : int {
    REGION_ACTION_CURRENT_ITEM_CHANGE = 0,  // focus moved
    REGION_ACTION_CLICK_ITEM = 1,           // item activated
};

// Key codes the regions handle (toolkit codes and the phone keypad's).
enum XB_UI_KEY : int {
    XB_KEY_OK = 0x01000004,
    XB_KEY_LEFT = 0x01000012,
    XB_KEY_UP = 0x01000013,
    XB_KEY_RIGHT = 0x01000014,
    XB_KEY_DOWN = 0x01000015,
    XB_KEY_SOFTKEY_FIRST = 0x01000030,
    XB_KEY_SOFTKEY_LAST = 0x01000033,
    XB_KEY_LOCKED_FUNCTION = 0x01000038,
    XB_KEY_HANDFREE = 0x01000039,
    XB_KEY_CANCEL = 0x0100003C,
    XB_KEY_LINE_FIRST = 0x0110004B,
    XB_KEY_LINE_LAST = 0x01100054,
    XB_KEY_ONHOOK = 0x02000080,
    XB_KEY_OFFHOOK = 0x02000081,
    XB_KEY_STAR = 42,
    XB_KEY_POUND = 35,
};

class CUIRegionBase : public QFrame {
    Q_OBJECT

public:
    // The region is built without parent or flags: the frame adopts it.
    explicit CUIRegionBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CUIRegionBase() override;

    // Shows the object's record (the record of the region's object type).
    virtual void Update(void* record) = 0;
    // The focus index the logic reads (-1 where a region has no items).
    virtual int GetCurrentItem() { return -1; }
    // Fills the page's input values; false when the region has none.
    virtual bool GetPageData(std::map<int, std::string>&) { return false; }
    // The keypad hook, reached before normal key delivery.
    virtual bool RegionBaseKeypadHook(int key, bool pressed);
    // The soft keys shown when the object defines none (Exit).
    virtual void SetDefaultSoftkey(SoftkeyList& keys);

    void SetElementID(int id) { m_nElementID = id; }
    int GetElementID() const { return m_nElementID; }
    void SetElementType(XML_ELEMENT_TYPE type) { m_eElementType = type; }
    XML_ELEMENT_TYPE GetElementType() const { return m_eElementType; }
    SoftkeyList& GetSoftkey() { return m_vecSoftkey; }
    // A copy of keys, or the region's defaults for an empty list.
    void SetSoftkey(SoftkeyList& keys);
    bool IsLockIn() const { return bLockIn; }
    int GetQuitTime() const { return nTimeout; }

    // Common key handling; true = handled, stop delivery.
    bool OnKeyPress(QObject* object, QEvent* event);
    bool ProcessKey(int key);
    bool IsIgnoredLockKey(int key);
    static bool IsSoftkey(int key);

signals:
    void RegionAction(REGION_ACTION_TYPE action);

public slots:
    void OnXMLUIAction(REGION_ACTION_TYPE action) { emit RegionAction(action); }

protected:
    // The key handling of the read-only text regions: the common keys first,
    // then Return activates (region action 1) and the arrows go to the page.
    // Only key presses are looked at.
    bool FilterScrollPageKey(QObject* object, QEvent* event, CP5XScrollPage* page);

    bool bLockIn = false;
    int nTimeout = 0;

private:
    XML_ELEMENT_TYPE m_eElementType = XET_NONE;
    SoftkeyList m_vecSoftkey;
    int m_nElementID = -1;
};
