// The XML browser key: opens the XML browser at its value.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyXMLBrowser : public CDssKey {
public:
    CDssKeyXMLBrowser();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
