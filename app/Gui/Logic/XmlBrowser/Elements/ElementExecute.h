// An Execute object: a list of URIs carried out once.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementExecute : public CElementBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool AfterCreate() override;

    // The record (XBExecuteData), or an empty one when the element holds none.
    XBExecuteData* _GetXData() const { return XData<XBExecuteData>(); }
};
