// The call-centre trace key: asks the server to trace the focused call (or
// by dialling without a call).
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDsskeyACDTrace : public CDssKey {
public:
    CDsskeyACDTrace();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
