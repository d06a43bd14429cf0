// The record key: starts or stops recording the focused call.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyRecord : public CDssKey {
public:
    CDssKeyRecord();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
