// The group-pickup key: for now only its type, label, value and screen data; its press
// does nothing yet (see docs/placeholders.md).
#pragma once

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyGroupPickUp : public CDssKeyBindSession {
public:
    CDssKeyGroupPickUp();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
