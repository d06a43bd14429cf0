// The hot-desking key: starts the hot-desking log-on in idle.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyHotDesking : public CDssKey {
public:
    CDssKeyHotDesking();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
