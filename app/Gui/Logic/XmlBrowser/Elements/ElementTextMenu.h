// A TextMenu object: a list of items, each opening a URI (with the item's
// selection) or dialling.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementTextMenu : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;
    // With an http(s) link and an item at the index: the item's selection
    // appended.
    void UpdateURI(std::string& uri, int index) override;

    // The item at the position (first is 0); null outside the list.
    MenuItem* GetItem(int index);

    XBTextMenuData* _GetXData() const { return XData<XBTextMenuData>(); }
};
