// The group-listening key: switches group listening of the focused call.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyGroupListen : public CDssKey {
public:
    CDssKeyGroupListen();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
