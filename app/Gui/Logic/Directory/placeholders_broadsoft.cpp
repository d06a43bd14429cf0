// Server directory model: nothing configured until it is built (see
// docs/placeholders.md).
#include "Directory/ContactBroadSoftModel.h"

namespace NS_DIRECTORY {

namespace {
// Owned by this file; null before the first GetInstance and again after ReleaseInstance.
CContactBroadSoftModel* g_pBroadSoftModel = nullptr;
}

// Built on first use and without a lock, which relies on the directory's main-thread rule.
CContactBroadSoftModel* CContactBroadSoftModel::GetInstance()
{
    if (g_pBroadSoftModel == nullptr) {
        g_pBroadSoftModel = new CContactBroadSoftModel();
    }
    return g_pBroadSoftModel;
}

void CContactBroadSoftModel::ReleaseInstance()
{
    delete g_pBroadSoftModel;
    // Without this reset the next GetInstance would return the deleted object. Pointers that
    // callers kept from before are invalid after the delete.
    g_pBroadSoftModel = nullptr;
}

}  // namespace NS_DIRECTORY

namespace NS_DIRECTORY {

bool CContactBroadSoftModel::IsBroadSoftPhoneBookConfigured() const
{
    return false;
}

std::string CContactBroadSoftModel::GetConfiguredItemName(int, bool* fromConfiguration) const
{
    // The flag is optional; when given it is overwritten with false, so callers need not set it
    // beforehand.
    if (fromConfiguration != nullptr) {
        *fromConfiguration = false;
    }
    return std::string();
}

std::string CContactBroadSoftModel::GetConfiguredItemNameInConfigured(int) const
{
    return std::string();
}

std::string CContactBroadSoftModel::GetDisplayName() const
{
    return std::string();
}

std::string CContactBroadSoftModel::GetContactNameByNumber(const std::string&) const
{
    return std::string();
}

bool CContactBroadSoftModel::IsPersonalV2(const std::string&) const
{
    return false;
}

}  // namespace NS_DIRECTORY
