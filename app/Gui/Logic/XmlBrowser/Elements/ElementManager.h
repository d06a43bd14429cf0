// The element stack of the XML browser: the shown elements, oldest first
// (the last one is on screen), made from parse results; user actions routed
// to their element; the record the screens draw. Main thread only; the lock
// guards each list operation on its own and is never held while an element
// runs.
#pragma once

#include "KRList.h"
#include "XmlBrowser/Elements/ElementBase.h"
#include "qel/thread.h"

class CElementManager {
public:
    static CElementManager* GetInstance();

    // Loads an object (flags: 1 download, 2 parse); with exitFirst the
    // object replaces every open one when it arrives, else it is stacked.
    bool LoadElement(const char* path, int flags, bool exitFirst);
    // Loads the image of an element (download or scaling).
    bool LoadImage(int elementId, const char* path, int flags, void* param);
    // Downloads a wave file, which is played when it arrives.
    bool LoadWav(const char* url, int flags);

    bool IsHaveXBElement();
    CElementHaveUIBase* GetElement(int id);
    // -1 when the stack is empty.
    int GetTopElementID();
    // The type and record of the element data.nElementID names (-1: the top
    // one); false (data untouched) without such an element.
    bool GetToUIData(XMLLogicToUIData& data);
    // Pushes the element on top (null ignored).
    void AddElement(CElementHaveUIBase* pElement);
    // Unlinks the element without destroying it.
    void RemoveElement(int id);
    // BeforeDestroy, unlink, destroy, then the dialog closes; false without
    // such an element.
    bool DeleteElement(int id);
    void DeleteAllElement();
    // A new element of the class for the object type, or null.
    CElementBase* CreateElementIns(XML_ELEMENT_TYPE eType);
    // An element holding the record, or null (the record then stays with the
    // caller).
    CElementBase* CreateElement(XMLParseData* pData);
    // Every load result: a parse result (flags bit 2) becomes an element;
    // download (bit 1) and scaling (bit 4) results go to the element that
    // asked for them.
    bool OnLoadFile(int flags, int elementId, void* result);
    bool OnAction(int id, XB_ACTION_TYPE action, void* data);

    // Whether the parse result handed over next replaces the open objects:
    // the load pipeline sets it from that load's own request.
    void SetExitFirst(bool exitFirst) { m_bExitFirst = exitFirst; }
    bool GetExitFirst() const { return m_bExitFirst; }

private:
    CElementManager() = default;

    KRList<CElementHaveUIBase*> m_listElement;
    chCriticalSection m_csElement;
    bool m_bExitFirst = false;
};
