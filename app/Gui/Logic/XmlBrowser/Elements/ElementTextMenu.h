// A TextMenu object: a list of items, each opening a URI or dialling.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementTextMenu : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    // Its URI soft key carries an XBUriActionData.
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;

    // The record (XBTextMenuData), or an empty one when the element holds none.
    XBTextMenuData* _GetXData() const { return XData<XBTextMenuData>(); }
};
