// The group-pickup key (type 23): dials its value, or the line's group pickup
// code without value; every call it places is a pickup.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyGroupPickUp : public CDssKeyBindSession {
public:
    CDssKeyGroupPickUp();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
