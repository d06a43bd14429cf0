// The private-hold key: holds the focused shared-line call privately.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyPrivateHold : public CDssKey {
public:
    CDssKeyPrivateHold();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
