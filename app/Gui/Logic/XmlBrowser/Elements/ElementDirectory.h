// A Directory object: entries whose URI is the number to dial, with previous
// and next pages.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

class CElementDirectory : public CElementHaveUIBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;

    // The entry at the position (first is 0); null outside the list.
    DirMenuItem* GetItem(int index);

    XBDirectoryData* _GetXData() const { return XData<XBDirectoryData>(); }
};
