// The disposition-code key: sends its code for the focused call, or opens the
// code screen when it has none.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDsskeyDispositionCode : public CDssKey {
public:
    CDsskeyDispositionCode();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
