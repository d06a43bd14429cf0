// The URL-record key: starts or stops the server recording of the focused call.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyURLRecord : public CDssKey {
public:
    CDssKeyURLRecord();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
