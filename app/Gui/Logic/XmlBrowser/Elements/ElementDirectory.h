// A Directory object: entries to dial, with previous and next pages.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementDirectory : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;

    // The record (XBDirectoryData), or an empty one when the element holds none.
    XBDirectoryData* _GetXData() const { return XData<XBDirectoryData>(); }
};
