// The BLF key (type 16): watches one extension; a press picks up its ringing
// call, retrieves a call parked there or calls it.
#pragma once

#include "DssKey/Keys/DssKeyBLFBase.h"

class CDssKeyBLF : public CDssKeyBLFBase {
public:
    CDssKeyBLF();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
