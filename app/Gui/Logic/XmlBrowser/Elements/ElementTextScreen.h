// A TextScreen object: a title and a text; OK follows doneAction (or closes
// the screen when it has none).
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementTextScreen : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;

    XBTextScreenData* _GetXData() const { return XData<XBTextScreenData>(); }
};
