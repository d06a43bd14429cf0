/*
 * Opens the configured directory at the stored index and looks up that directory's name when the
 * key has no label of its own.
 */
#include "DssKey/Keys/DssKeyBSGroup.h"

#include <string>

#include "Directory/directory_api.h"
#include "Talk/talk_api.h"
#include "ui/screens.h"

CDssKeyBSGroup::CDssKeyBSGroup() : m_iSelectedIndex(-1)
{
    m_eDKType = DT_BSFTGROUP;
}

void CDssKeyBSGroup::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    m_iSelectedIndex = data.iSelectedIndex;
}

bool CDssKeyBSGroup::OnKeyPress()
{
    // The last argument is true only when no call session exists.
    return DM_EnterBroadSoftUI(m_iSelectedIndex, 1, !talkLogic_SessionExist(false));
}

void CDssKeyBSGroup::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->iSelectedIndex = m_iSelectedIndex;
    // Declared outside the if so that the pointer from c_str() stays valid through FillCommonData.
    std::string name;
    if (m_strLabel.empty()) {
        name = Directory_GetBroadSoftConfiguredItemNameInConfigured(m_iSelectedIndex);
    }
    FillCommonData(data, name.empty() ? "BroadSoft Group" : name.c_str());
}
