// The forward key: switches forward (phone-wide, per line or to its own target
// as multiple forward) and lights while forward is on.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyForward : public CDssKey {
public:
    CDssKeyForward();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
