// The local-group key: opens one group of the local directory (never the last
// position of the group list, the blacklist).
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyLocalGroup : public CDssKey {
public:
    CDssKeyLocalGroup();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

private:
    int m_iSelectedIndex;  // the phonebook, group or directory the key opens
};
