// Talk logic: the dial screen, until the dialling routine is built (see docs/placeholders.md). Each call is
// journaled; main thread only.
#include <string>

#include "Talk/talk_api.h"
#include "platform/journal.h"

void talkLogic_EnterDialUI(const std::string& number, int lineId, TALK_CALLOUT_TYPE kind)
{
    platform::journal::record("talkLogic_EnterDialUI(" + number + ", " + std::to_string(lineId) + ", " +
                              std::to_string(static_cast<int>(kind)) + ")");
}

