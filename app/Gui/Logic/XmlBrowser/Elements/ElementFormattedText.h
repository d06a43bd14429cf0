// A FormattedTextScreen object: header, scrolling and footer lines.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementFormattedText : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;

    // The record (XBFormattedTextData), or an empty one when the element holds none.
    XBFormattedTextData* _GetXData() const { return XData<XBFormattedTextData>(); }
};
