/*
 * Opens one local directory group, chosen by the index from the key's record. The same range check
 * guards both the press and the name lookup, so an index out of range fails the press and shows
 * the default label.
 */
#include "DssKey/Keys/DssKeyLocalGroup.h"

#include <string>

#include "Directory/directory_api.h"
#include "Talk/talk_api.h"
#include "ui/screens.h"

namespace {
// The key opens positions 0 to count - 2: the last position of the group
// list (the blacklist) is never opened by it.
bool IsValidGroupIndex(int index)
{
    // With 4 groups, indexes 0 to 2 pass; with 0 or 1 group none does, nor does the constructor's
    // -1.
    return index >= 0 && index < Directory_GetLocalGroupCount() - 1;
}
}  // namespace

CDssKeyLocalGroup::CDssKeyLocalGroup() : m_iSelectedIndex(-1)
{
    m_eDKType = DT_LOCALGROUP;
}

void CDssKeyLocalGroup::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    m_iSelectedIndex = data.iSelectedIndex;
}

bool CDssKeyLocalGroup::OnKeyPress()
{
    if (!IsValidGroupIndex(m_iSelectedIndex)) {
        return false;
    }
    return DM_EnterLocalDir(m_iSelectedIndex, 1, !talkLogic_SessionExist(false));
}

void CDssKeyLocalGroup::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->iSelectedIndex = m_iSelectedIndex;
    std::string name;
    // The group name is looked up only when the key has no label of its own.
    if (m_strLabel.empty()) {
        name = IsValidGroupIndex(m_iSelectedIndex) ? Directory_GetGroupNameByIndex(m_iSelectedIndex) : std::string();
    }
    FillCommonData(data, name.empty() ? "Local Group" : name.c_str());
}
