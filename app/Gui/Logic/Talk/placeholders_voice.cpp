// Talk logic: the session queries of the voice channel, until the session
// manager is built (see docs/placeholders.md). Main thread only, as the
// session manager is.
#include "Talk/talk_api.h"

namespace {
bool g_allRinging = false;
bool g_playKeyDTMF = false;
}  // namespace

bool talkLogic_IsAllSessionRinging()
{
    return talkLogic_SessionExist(false) && g_allRinging;
}

bool talkLogic_IsPlayKeyDTMF(int key)
{
    (void)key;
    return talkLogic_SessionExist(false) && g_playKeyDTMF;
}

namespace talk_placeholder {
void SetAllRinging(bool ringing)
{
    g_allRinging = ringing;
}
void SetPlayKeyDTMF(bool on)
{
    g_playKeyDTMF = on;
}
}  // namespace talk_placeholder
