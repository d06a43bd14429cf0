// The BLF-list key: one entry of the server's BLF list. For now only its type,
// label, value and screen data (see docs/placeholders.md).
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBLFBase.h"

class CDssKeyBLFList : public CDssKeyBLFBase {
public:
    CDssKeyBLFList();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
    // Drops the entry the key shows.
    void ResetDsskeyInfo();

private:
    std::string m_strRemoteName;
};
