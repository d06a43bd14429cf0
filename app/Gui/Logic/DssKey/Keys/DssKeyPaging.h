// The paging key (type 24): pages the multicast group of its value.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyPaging : public CDssKeyBindSession {
public:
    CDssKeyPaging();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
