// The paging key: for now only its type, label, value and screen data; its press
// does nothing yet (see docs/placeholders.md).
#pragma once

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyPaging : public CDssKeyBindSession {
public:
    CDssKeyPaging();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
