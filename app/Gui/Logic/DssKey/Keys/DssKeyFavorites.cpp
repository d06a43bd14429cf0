#include "DssKey/Keys/DssKeyFavorites.h"

CDssKeyFavorites::CDssKeyFavorites()
{
    m_eDKType = DT_DIRECTORIES;
}

bool CDssKeyFavorites::OnKeyPress()
{
    return false;
}

void CDssKeyFavorites::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Directories");
    data->strValue = m_strValue;
}
