// The server-directory group key: opens one configured server directory.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyBSGroup : public CDssKey {
public:
    CDssKeyBSGroup();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

private:
    int m_iSelectedIndex;  // the phonebook, group or directory the key opens
};
