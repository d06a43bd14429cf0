// What the dispatch asks of the remote phonebook and the server directory
// until those models are built (see docs/placeholders.md).
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/ContactRemoteModel.h"
#include "Directory/DirectoryMessage.h"
#include "platform/journal.h"

namespace NS_DIRECTORY {

int CContactRemoteModel::ReloadConfigure()
{
    platform::journal::record("CContactRemoteModel::ReloadConfigure()");
    return 1;
}

void CContactRemoteModel::ProcessAutoUpdate()
{
    platform::journal::record("CContactRemoteModel::ProcessAutoUpdate()");
}

int CContactBroadSoftModel::ReloadConfigure(bool rebuild)
{
    platform::journal::record(std::string("CContactBroadSoftModel::ReloadConfigure(") + (rebuild ? "1" : "0") + ")");
    return IsNetworkConnected() ? 0 : -14;
}

}  // namespace NS_DIRECTORY
