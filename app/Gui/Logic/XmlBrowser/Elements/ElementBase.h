// Bases of the XML browser's elements: one element holds the parsed record
// of one loaded object. Shown elements (menus, text, input, directory, image
// and formatted-text screens) live on the element stack; run-once elements
// (execute, status, configuration) do their work in AfterCreate and are
// destroyed at once.
#pragma once

#include <string>

#include "XmlBrowser/Elements/ElementDefine.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"

class CElementBase {
public:
    CElementBase();
    // Releases the parsed record.
    virtual ~CElementBase();
    CElementBase(const CElementBase&) = delete;
    CElementBase& operator=(const CElementBase&) = delete;

    // Called once right after creation; false when the element could not do
    // its work.
    virtual bool AfterCreate() = 0;
    // Called once right before a shown element is destroyed.
    virtual void BeforeDestroy() = 0;
    // The object's Beep attribute.
    virtual bool IsNeedPlayBeep() = 0;
    // True when the action was handled; update set to true asks for a window
    // refresh. The base handles nothing.
    virtual bool OnAction(XB_ACTION_TYPE action, void* data, bool& update);

    // Unique among the elements of the process, never -1, never reused.
    int GetID() const { return m_nElementID; }
    // The object type of the record (0 without one).
    XML_ELEMENT_TYPE GetType() const;
    // The per-type record (null without one).
    void* GetData() const;
    // Hands the per-type record over: the element no longer frees it.
    void* TakeoutData();
    // Keeps the record (releasing one held before).
    void InitData(XMLParseData* pData);
    void ReleaseData();
    // Follows an http(s) URL (cancel, done, previous, next); any other text
    // shows "invalid URI" for three seconds.
    void ProcessLegalURL(std::string& url);

protected:
    // The list's entry at the position (first is 0); null outside the list.
    template <class T>
    static T* ItemAt(KRList<T*>& list, int index)
    {
        int i = 0;
        for (typename KRList<T*>::_inner_node* n = list.begin(); index >= 0 && n != list.end(); n = n->next, ++i) {
            if (i == index) {
                return n->value;
            }
        }
        return nullptr;
    }
    // The per-type record cast to its type, or an empty record of that type
    // when the element holds none, so element code never meets null.
    template <class T>
    T* XData() const
    {
        static T s_stData;
        T* p = static_cast<T*>(GetData());
        return p != nullptr ? p : &s_stData;
    }

private:
    int m_nElementID;
    XMLParseData* m_pParseData;
};

class CElementHaveUIBase : public CElementBase {
public:
    CElementHaveUIBase();

    // Closes the message box and beeps when the object asks for it.
    bool AfterCreate() override;
    // The handling every shown element falls back on: 99 nothing more, 100
    // closes this element, 102 follows a URI given as text, 110 moves the
    // focus, 112 closes every object, 118 and 119 close every object and
    // open the dial screen when no call exists. A handled action stops the
    // playing wave (not 118 and 119, nor a 102 without a URI).
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;
    // Lets an element add an item's selection to a URI before it is
    // followed; the base leaves it unchanged.
    virtual void UpdateURI(std::string& uri, int index);

    // Appends "?selection=" or "&selection=" (when the URI has a query) and
    // the selection; an empty selection changes nothing.
    void AddSelectionToURI(std::string& uri, const std::string& selection);

    int GetFocusIndex() const { return m_nFocusIndex; }

protected:
    // Cancel: a non-empty cancelAction is followed (update false), else the
    // common handling closes every object.
    bool FollowCancelAction(const std::string& cancelAction, void* data, bool& update);
    // A DSS key pressed on a screen: not handled with LockIn; otherwise every
    // object closes first, then a line key does its own press (handled);
    // another key is handled only when otherKeyHandled says so. data: an
    // XBLinekeyActionData (null: logged, not handled).
    static bool PressLineKey(void* data, bool lockIn, const char* source, bool otherKeyHandled);
    // Dial, off-hook or hands-free on an item: its number is dialled, or
    // (none, and not off-hook with LockIn) the dial screen opens empty; then
    // every object closes. Handled.
    static bool DialOrOpenDialScreen(const std::string& number, XB_ACTION_TYPE action, bool lockIn);
    // Follows a cancel, done, previous or next link (update false). Handled.
    bool FollowLink(const std::string& link, bool& update);
    static void LogNullPointer(const char* source, int line);

    int m_nFocusIndex;
};
