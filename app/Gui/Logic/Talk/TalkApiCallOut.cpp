// Talk API: the exported call-out, used by keys, the call log, other processes
// and the screens.
#include <string>

#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Manager/TalklogicManagerText.h"
#include "Talk/talk_api.h"
#include "qel/trace.h"

bool talkLogic_CallOut(const std::string& number, const std::string& name, int lineId, CallOut_Param* param)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "talk_CallOut [%s][%s][%d]\n", talk_text::MaskedForLog(number).c_str(),
            talk_text::MaskedForLog(name).c_str(), lineId);
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    if (!manager.EnterCallOut(number, name, lineId, false, param)) {
        return false;
    }
    manager.UpdateWnd();
    return true;
}
