// The record key: for now only its type, label, value and screen data; its press
// does nothing yet (see docs/placeholders.md).
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyRecord : public CDssKey {
public:
    CDssKeyRecord();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
