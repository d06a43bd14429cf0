// An Execute object: a list of URIs carried out once, in order, when the
// object arrives (after its beep). A reboot or factory reset that runs ends
// the list.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementExecute : public CElementBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool AfterCreate() override;

    XBExecuteData* _GetXData() const { return XData<XBExecuteData>(); }
};
