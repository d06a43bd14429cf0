// Talk logic: call-out, until the session manager is built (see docs/placeholders.md). Each call is
// journaled; main thread only.
#include <string>

#include "Talk/talk_api.h"
#include "platform/journal.h"
#include "qel/trace.h"

namespace {
const int kLogModule = 8;
}  // namespace

bool talkLogic_CallOut(const std::string& number, const std::string& name, int lineId, CallOut_Param* param)
{
    app_log(kLogModule, APP_LOG_INFO, "talk_CallOut [%s][%s][%d]\n", number.c_str(), name.c_str(), lineId);
    std::string entry = "talkLogic_CallOut(" + number + ", " + name + ", " + std::to_string(lineId);
    if (param != nullptr) {
        entry += ", type=" + std::to_string(static_cast<int>(param->m_eCallOutType)) + ", mode=" + std::to_string(param->m_bIntercom ? 1 : 0) +
                 ", extra=" + param->m_strAutoDTMF;
    }
    platform::journal::record(entry + ")");
    // No session manager yet: a call to nothing cannot start.
    return !number.empty();
}
