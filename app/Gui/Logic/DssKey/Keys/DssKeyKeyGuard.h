// The key-guard key: locks the phone from the idle screen.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyKeyGuard : public CDssKey {
public:
    CDssKeyKeyGuard();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
