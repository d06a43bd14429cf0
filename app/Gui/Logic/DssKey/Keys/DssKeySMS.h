// The text-message key: for now only its type, label, value and screen data; its press
// does nothing yet (see docs/placeholders.md).
#pragma once

#include "DssKey/DssKey.h"

class CDssKeySMS : public CDssKey {
public:
    CDssKeySMS();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
