// The call-return key: calls back the last caller.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyCallReturn : public CDssKey {
public:
    CDssKeyCallReturn();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
