// A Configuration object: settings handed to the provisioning agent.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementConfig : public CElementBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool AfterCreate() override;

    // The record (XBConfigData), or an empty one when the element holds none.
    XBConfigData* _GetXData() const { return XData<XBConfigData>(); }
};
