#include "DssKey/Keys/DssKeyTransfer.h"

CDssKeyTransfer::CDssKeyTransfer()
{
    m_eDKType = DT_TRAN;
}

bool CDssKeyTransfer::OnKeyPress()
{
    return false;
}

void CDssKeyTransfer::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Transfer");
    data->strValue = m_strValue;
}
