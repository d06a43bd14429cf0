// The XML-group key: opens one remote phonebook (by its index).
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyXMLGroup : public CDssKey {
public:
    CDssKeyXMLGroup();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

private:
    int m_iSelectedIndex;  // the phonebook, group or directory the key opens
};
