// The server entries behind the network directory.
#include "Setting/ServerEntries/BroadSoftDirectoryController.h"

#include "Directory/ContactBroadSoftModel.h"
#include "Setting/ServerEntries/ServerEntryStore.h"

namespace NS_SETTING {

// Serves directory entries from two separate places. The account-id methods go to the controller's
// own model and its numbered configuration keys, while the click-action methods go to a configured
// list of CContactBroadSoftModel. The same number therefore means different data on the two paths,
// and a value written through one is not copied to the other by this class.
CBroadSoftDirectoryController* CBroadSoftDirectoryController::m_pController = nullptr;

void CBroadSoftDirectoryController::SetBroadSoftDataByAccountId(int n, const BroadSoftDirectoryData& data)
{
    if (m_pModel != nullptr) {
        m_pModel->SetBroadSoftDataByIndex(n, data);
    }
}

bool CBroadSoftDirectoryController::GetBroadSoftDataByAccountId(BroadSoftDirectoryData* data, int n) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    return m_pModel->GetBroadSoftDataByIndex(data, n);
}

void CBroadSoftDirectoryController::SetBroadSoftDataByClickAction(const std::string& clickAction,
                                                                  const BroadSoftDirectoryData& data)
{
    const int n = ServerEntryNumberOfAction(clickAction);
    if (n >= 0) {
        SetListEntry(NS_DIRECTORY::CContactBroadSoftModel::GetInstance(), "network directory", n, data);
    }
}

bool CBroadSoftDirectoryController::GetBroadSoftDataByClickAction(BroadSoftDirectoryData* data,
                                                                  const std::string& clickAction) const
{
    const int n = ServerEntryNumberOfAction(clickAction);
    // Both tests come before the list lookup because GetListEntry writes through data without
    // checking it.
    if (data == nullptr || n < 0) {
        return false;
    }
    return GetListEntry(NS_DIRECTORY::CContactBroadSoftModel::GetInstance(), "network directory", n, data);
}

}  // namespace NS_SETTING
