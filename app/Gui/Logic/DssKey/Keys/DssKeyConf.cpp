#include "DssKey/Keys/DssKeyConf.h"

CDssKeyConf::CDssKeyConf()
{
    m_eDKType = DT_CONF;
}

bool CDssKeyConf::OnKeyPress()
{
    return false;
}

void CDssKeyConf::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Conference");
    data->strValue = m_strValue;
}
