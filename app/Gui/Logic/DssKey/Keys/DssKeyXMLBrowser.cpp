/*
 * Opens the XML browser at the key's value; an empty value is refused, and true means only that
 * the browser was asked to open.
 */
#include "DssKey/Keys/DssKeyXMLBrowser.h"

#include "XmlBrowser/xmlbrowser_api.h"

CDssKeyXMLBrowser::CDssKeyXMLBrowser()
{
    m_eDKType = DT_XMLBROWSER;
}

bool CDssKeyXMLBrowser::OnKeyPress()
{
    if (m_strValue.empty()) {
        return false;
    }
    xmlbrowser_Enter(m_strValue.c_str(), true);
    return true;
}

void CDssKeyXMLBrowser::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "XML Browser");
    data->strValue = m_strValue;
}
