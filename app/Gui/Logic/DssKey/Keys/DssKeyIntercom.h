// The intercom key (type 14): an intercom call to its value; its lamp may
// follow the monitored extension ("IntercomLedEnable", "SubscribeIntercom").
#pragma once

#include "DssKey/Keys/DssKeyBLFBase.h"

class CDssKeyIntercom : public CDssKeyBLFBase {
public:
    CDssKeyIntercom();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
