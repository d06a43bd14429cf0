// Talk logic: the session queries of the voice channel, until the session
// manager is built (see docs/placeholders.md). Main thread only, as the
// session manager is.
#include "Talk/talk_api.h"

namespace {
bool g_talking = false;
bool g_colorRingback = false;
bool g_playKeyDTMF = false;
bool g_muted = false;
}  // namespace

bool talkLogic_IsSessionInTalking()
{
    return talkLogic_SessionExist(false) && g_talking;
}

bool talkLogic_GetMuteStatus()
{
    return g_muted;
}

bool talkLogic_IsPlayKeyDTMF(int key)
{
    (void)key;
    return talkLogic_SessionExist(false) && g_playKeyDTMF;
}

void talkLogic_GetTalkAndColorRingbackStatus(bool& talking, bool& colorRingback)
{
    if (!talkLogic_SessionExist(false)) {
        return;
    }
    if (g_talking) {
        talking = true;
    }
    if (g_colorRingback) {
        colorRingback = true;
    }
}


namespace talk_placeholder {
void SetTalking(bool talking)
{
    g_talking = talking;
}
void SetColorRingback(bool on)
{
    g_colorRingback = on;
}
void SetPlayKeyDTMF(bool on)
{
    g_playKeyDTMF = on;
}
void SetMuted(bool muted)
{
    g_muted = muted;
}
}  // namespace talk_placeholder
