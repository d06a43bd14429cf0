// What the dispatch asks of the server directory until its model is built
// (see docs/placeholders.md).
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/DirectoryMessage.h"
#include "platform/journal.h"

namespace NS_DIRECTORY {

int CContactBroadSoftModel::ReloadConfigure(bool rebuild)
{
    platform::journal::record(std::string("CContactBroadSoftModel::ReloadConfigure(") + (rebuild ? "1" : "0") + ")");
    return IsNetworkConnected() ? 0 : -14;
}

}  // namespace NS_DIRECTORY
