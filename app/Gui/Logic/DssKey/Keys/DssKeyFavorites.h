// The directories key: opens the directories menu.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyFavorites : public CDssKey {
public:
    CDssKeyFavorites();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
