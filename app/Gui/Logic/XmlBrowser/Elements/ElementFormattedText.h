// A FormattedTextScreen object: header, scrolling and footer lines; OK
// follows doneAction, Cancel its cancelAction when it has one.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementFormattedText : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;

    XBFormattedTextData* _GetXData() const { return XData<XBFormattedTextData>(); }
};
