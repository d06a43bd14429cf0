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
    int m_nFocusIndex;
};
