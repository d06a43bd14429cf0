// The conference key: without a value it joins the focused calls into a
// conference; with a value it offers itself to the focused call or calls the
// value.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyConf : public CDssKey {
public:
    CDssKeyConf();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
