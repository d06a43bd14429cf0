// Idle screen logic: the auto-provision launch only, until the idle-screen
// controller is built (see docs/placeholders.md).
#include "CommonUnits/Access/AutoPCodeParser.h"
#include "IdleScreen/idlescreen_api.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {
const int kLogModule = 23;
const unsigned int kMsgAutoProvision = 0xb0001;
}  // namespace

namespace NS_IDLESCREEN {

CIdleScreenController* CIdleScreenController::GetInstance()
{
    // Built on the first call and kept for the life of the process; callers share this object and
    // must not delete it.
    static CIdleScreenController controller;
    return &controller;
}

void CIdleScreenController::LaunchAutoProvision()
{
    platform::journal::record("CIdleScreenController::LaunchAutoProvision()");
    CAutoPCodePaser* parser = GetParserInstance();
    if (!parser->IsEnterByCfgCode()) {
        app_log(kLogModule, APP_LOG_INFO, "auto provision not by code\n");
        // Both launch forms use the same thread and message id. The first parameter tells them
        // apart: 0 here, with no data, and 2 below, with the matched record attached.
        msgPostMsgToThread(msgGetThreadByName("provAgent"), kMsgAutoProvision, 0, 0);
        return;
    }
    const autop_info* info = parser->GetMatchedAutopData();
    // A code without a matching record posts nothing. The check must stay ahead of the log line,
    // which reads info->server_address.
    if (info == nullptr) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "auto provision by code, address = %s\n", info->server_address);
    msgPostMsgToThreadEx(msgGetThreadByName("provAgent"), kMsgAutoProvision, 2, 0, sizeof(autop_info), info);
}

}  // namespace NS_IDLESCREEN
