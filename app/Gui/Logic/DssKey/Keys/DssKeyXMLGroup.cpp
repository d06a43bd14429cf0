/*
 * Opens the remote directory whose index was stored at initialisation, and uses that group's name
 * as the default label.
 */
#include "DssKey/Keys/DssKeyXMLGroup.h"

#include <string>

#include "Directory/directory_api.h"
#include "Talk/talk_api.h"
#include "qel/trace.h"
#include "ui/screens.h"

namespace {
const int kLog = 27;
}  // namespace

CDssKeyXMLGroup::CDssKeyXMLGroup() : m_iSelectedIndex(-1)
{
    m_eDKType = DT_XMLGROUP;
}

void CDssKeyXMLGroup::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    m_iSelectedIndex = data.iSelectedIndex;
}

bool CDssKeyXMLGroup::OnKeyPress()
{
    // The last argument is true only while no session exists.
    return DM_EnterRemoteDir(m_iSelectedIndex, 1, !talkLogic_SessionExist(false));
}

void CDssKeyXMLGroup::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->iSelectedIndex = m_iSelectedIndex;
    app_log(kLog, APP_LOG_INFO, "m_iSelectedIndex(%d)\n", m_iSelectedIndex);
    std::string name;
    // The name is looked up only when the key has no label of its own; an empty answer falls back
    // to "XML Group".
    if (m_strLabel.empty()) {
        name = Directory_GetRemoteGroupName(m_iSelectedIndex);
    }
    FillCommonData(data, name.empty() ? "XML Group" : name.c_str());
}
