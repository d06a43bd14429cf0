#include "DssKey/Keys/DssKeyXMLBrowser.h"

CDssKeyXMLBrowser::CDssKeyXMLBrowser()
{
    m_eDKType = DT_XMLBROWSER;
}

bool CDssKeyXMLBrowser::OnKeyPress()
{
    return false;
}

void CDssKeyXMLBrowser::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "XML Browser");
    data->strValue = m_strValue;
}
