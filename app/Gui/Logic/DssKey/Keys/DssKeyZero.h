// The Autoboard key: opens the zero-touch set-up screen in idle.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyZero : public CDssKey {
public:
    CDssKeyZero();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
