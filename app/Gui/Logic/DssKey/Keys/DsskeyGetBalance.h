// The balance key: queries the balance of its line in idle.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDsskeyGetBalance : public CDssKey {
public:
    CDsskeyGetBalance();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

private:
    int m_iAccountId;  // the line the key works on (-1: the default line)
};
