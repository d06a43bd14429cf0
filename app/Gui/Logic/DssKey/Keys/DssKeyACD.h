// The call-centre agent key: for now only its type, label, value and screen data; its press
// does nothing yet (see docs/placeholders.md).
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyACD : public CDssKey {
public:
    CDssKeyACD();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};

// Registers the call-centre message handlers (ACD and hoteling states).
void RegisterAcdMSGHandler();
// The auto-available settings changed.
void SetAutoACDAvailTimer();
