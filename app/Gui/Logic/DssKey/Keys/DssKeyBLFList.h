// The BLF-list key (type 39): one entry of the server's BLF list, filled and
// emptied by the BLF-list updates; a press picks up, barges in or calls.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBLFBase.h"
#include "_chString.h"

class CDssKeyBLFList : public CDssKeyBLFBase {
public:
    CDssKeyBLFList();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;

    void SetExt(const std::string& extension) { m_strExtension = extension; }
    void SetValue(const std::string& value) { m_strValue = value; }
    void SetLabel(const std::string& label) { m_strLabel = label; }
    void SetRemoteName(const QEL_StringHelper::chReferenceStringT<char>& name);
    std::string GetRemoteName() const { return m_strRemoteName; }
    // Empties the entry: label "BLF List", the unknown state shown, value and
    // extension cleared.
    void ResetDsskeyInfo();

private:
    std::string m_strRemoteName;
};
