#include "TaskAction/NetworkFileAction.h"
#include "qel/trace.h"

namespace NS_TA {

bool CNetworkFileAction::CheckUrl()
{
    app_log(TA_LOG_MODULE, APP_LOG_WARNING, "TaskAction: URL check not available yet.\n");
    SetTaskActionErrorType(TA_GENERAL_FAILURE);
    return false;
}

}  // namespace NS_TA
