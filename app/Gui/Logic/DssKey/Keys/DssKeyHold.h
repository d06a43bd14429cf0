// The hold key: holds or resumes the focused call.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyHold : public CDssKey {
public:
    CDssKeyHold();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
