// The text-message key: opens the inbox when messages are unread, else the
// text-message menu.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeySMS : public CDssKey {
public:
    CDssKeySMS();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
