// The prefix key: dials its value as a prefix (idle: the dialling screen with
// the value typed; in a call: offered to the focused call).
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyPrefix : public CDssKey {
public:
    CDssKeyPrefix();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
