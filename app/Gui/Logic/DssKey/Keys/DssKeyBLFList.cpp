#include "DssKey/Keys/DssKeyBLFList.h"

CDssKeyBLFList::CDssKeyBLFList()
{
    m_eDKType = DT_BLFLIST;
    m_strLabel = "BLF List";
}

bool CDssKeyBLFList::OnKeyPress()
{
    return false;
}

void CDssKeyBLFList::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyBLFList::GetCallOutNumber()
{
    return m_strValue;
}

void CDssKeyBLFList::ResetDsskeyInfo()
{
    m_strRemoteName.clear();
}
