// Talk logic: the dialling routine's key-tone query of the voice channel,
// until the dialling routine is built (see docs/placeholders.md). Main thread
// only, as the session manager is.
#include "Talk/talk_api.h"

namespace {
bool g_playKeyDTMF = false;
}  // namespace

bool talkLogic_IsPlayKeyDTMF(int key)
{
    (void)key;
    return talkLogic_SessionExist(false) && g_playKeyDTMF;
}

namespace talk_placeholder {
void SetPlayKeyDTMF(bool on)
{
    g_playKeyDTMF = on;
}
}  // namespace talk_placeholder
