// The hoteling key: logs a guest user on to the phone or off it, and lights
// while a guest is logged on. Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyHoteling : public CDssKey {
public:
    CDssKeyHoteling();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;

    // The lamp: green and steady while a guest is logged on, else out.
    void ProcessHotelingStatus(bool on);
};
