// The speed-dial key (type 13): calls its value.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeySpeedDial : public CDssKeyBindSession {
public:
    CDssKeySpeedDial();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
