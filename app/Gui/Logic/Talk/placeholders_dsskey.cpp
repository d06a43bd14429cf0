// Talk logic as the function and call-centre keys need it, until the ringing
// calls and the retrieve-park road are built (see docs/placeholders.md).
#include <string>

#include "Talk/Manager/TalklogicManager.h"
#include "Talk/talk_api.h"
#include "platform/journal.h"

namespace {
bool g_playingRing = false;
}  // namespace

bool talkLogic_IsSessionPlayingRing()
{
    return talkLogic_SessionExist(false) && g_playingRing;
}

void talkLogic_EnterRetrieveParkUI(const std::string& number, int accountId)
{
    platform::journal::record("talkLogic_EnterRetrieveParkUI(\"" + number + "\", " + std::to_string(accountId) + ")");
    CTalklogicManager::GetInstance().EnterRetrieveParkUI(number.c_str(), accountId);
}

namespace talk_placeholder {
void SetPlayingRing(bool playing)
{
    g_playingRing = playing;
}
}  // namespace talk_placeholder
