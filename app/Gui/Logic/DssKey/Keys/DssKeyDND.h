// The DND key: switches do-not-disturb and lights while it is on.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyDND : public CDssKey {
public:
    CDssKeyDND();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
