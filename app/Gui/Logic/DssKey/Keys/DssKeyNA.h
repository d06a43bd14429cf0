// A key without a function (type 0; the factory also makes it for type 19).
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyNA : public CDssKey {
public:
    CDssKeyNA();
    // True in idle (the press is taken and nothing happens), false in a call.
    bool OnKeyPress() override;
    // Its own label, empty or not, with iLabelFlag 0.
    void GetDataForUI(DssKeyLogicData* data) override;
};
