// The retrieve-park key: retrieves the call parked at its value on its line (or
// opens the retrieve-park dialling screen without a value).
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyRetrievePark : public CDssKey {
public:
    CDssKeyRetrievePark();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

private:
    int m_iAccountId;  // the line the key works on (-1: the default line)
};
