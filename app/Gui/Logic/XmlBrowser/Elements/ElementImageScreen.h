// An ImageScreen or ImageMenu object: one downloaded image with key shortcuts.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementImageScreen : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;

    // The record (XBImageScreenData), or an empty one when the element holds none.
    XBImageScreenData* _GetXData() const { return XData<XBImageScreenData>(); }
};
