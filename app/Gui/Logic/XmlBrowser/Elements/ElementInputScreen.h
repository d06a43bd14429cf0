// An InputScreen object: a form whose fields are submitted to a URL.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementInputScreen : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    // Its URI soft key carries an XBUriActionData, its submission a map.
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;

    // The record (XBInputData), or an empty one when the element holds none.
    XBInputData* _GetXData() const { return XData<XBInputData>(); }
};
