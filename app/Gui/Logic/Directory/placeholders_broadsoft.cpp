// Server directory model: nothing configured until it is built (see
// docs/placeholders.md).
#include "Directory/ContactBroadSoftModel.h"

namespace NS_DIRECTORY {

namespace {
CContactBroadSoftModel* g_pBroadSoftModel = nullptr;
}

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
    g_pBroadSoftModel = nullptr;
}

}  // namespace NS_DIRECTORY
