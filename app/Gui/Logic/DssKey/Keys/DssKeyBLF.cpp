#include "DssKey/Keys/DssKeyBLF.h"

CDssKeyBLF::CDssKeyBLF()
{
    m_eDKType = DT_BLF;
}

bool CDssKeyBLF::OnKeyPress()
{
    return false;
}

void CDssKeyBLF::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyBLF::GetCallOutNumber()
{
    return m_strValue;
}
