// Remote phonebook: nothing configured until it is built (see
// docs/placeholders.md).
#include "Directory/ContactRemoteModel.h"

namespace NS_DIRECTORY {

namespace {
CContactRemoteModel* g_pRemoteModel = nullptr;
}

CContactRemoteModel* CContactRemoteModel::GetInstance()
{
    if (g_pRemoteModel == nullptr) {
        g_pRemoteModel = new CContactRemoteModel();
    }
    return g_pRemoteModel;
}

void CContactRemoteModel::ReleaseInstance()
{
    delete g_pRemoteModel;
    g_pRemoteModel = nullptr;
}

int CContactRemoteModel::GetTotalConfigurableItemCount() const
{
    return 5;
}

bool CContactRemoteModel::IsItemConfigured(int) const
{
    return false;
}

bool CContactRemoteModel::IsRemotePhoneBookConfigured() const
{
    return false;
}

std::string CContactRemoteModel::GetConfiguredItemName(int) const
{
    return std::string();
}

std::string CContactRemoteModel::GetDisplayName() const
{
    return std::string();
}

std::string CContactRemoteModel::GetContactNameByNumber(const std::string&) const
{
    return std::string();
}

bool CContactRemoteModel::SearchWithOneNumber(RemoteSearchListData*)
{
    return false;
}

bool CContactRemoteModel::SearchWithMultNumber(RemoteSearchListData*)
{
    return false;
}

CContactRemoteAction::CContactRemoteAction(const std::string& localPath, const std::string& url)
    : NS_TA::CNetworkFileAction(localPath, url)
{
}

CContactRemoteAction::~CContactRemoteAction() = default;

}  // namespace NS_DIRECTORY
