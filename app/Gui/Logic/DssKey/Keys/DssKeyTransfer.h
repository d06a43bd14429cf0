// The transfer key: transfers the focused call, to its value when it has one.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyTransfer : public CDssKey {
public:
    CDssKeyTransfer();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
