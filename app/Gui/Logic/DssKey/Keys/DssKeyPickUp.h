// The directed-pickup key (type 9): picks up the call ringing at its value
// through the line's directed pickup code; without value it opens the dialling
// screen for the pickup.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyPickUp : public CDssKeyBindSession {
public:
    CDssKeyPickUp();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
