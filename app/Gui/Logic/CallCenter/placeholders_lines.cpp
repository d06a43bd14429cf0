// Call center as the line accounts need it, until the call-center controller
// is built (see docs/placeholders.md): the feature-key synchronisation switch.
#include <string>

#include "CallCenter/callcenter_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

void ACD_Sync_On()
{
    platform::journal::record("ACD_Sync_On()");
    if (configParser_GetConfigInt("BroadsoftFeatureKeySync") != 0) {
        return;
    }
    if (configParser_SetConfigInt("BroadsoftFeatureKeySync", 1)) {
        msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, 37, 0);
    }
}
