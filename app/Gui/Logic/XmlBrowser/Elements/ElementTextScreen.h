// A TextScreen object: a title and a text.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementTextScreen : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;

    // The record (XBTextScreenData), or an empty one when the element holds none.
    XBTextScreenData* _GetXData() const { return XData<XBTextScreenData>(); }
};
