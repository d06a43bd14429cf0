#include "DssKey/Keys/DssKeyXMLGroup.h"

CDssKeyXMLGroup::CDssKeyXMLGroup()
{
    m_eDKType = DT_XMLGROUP;
}

bool CDssKeyXMLGroup::OnKeyPress()
{
    return false;
}

void CDssKeyXMLGroup::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "XML Group");
    data->strValue = m_strValue;
}
