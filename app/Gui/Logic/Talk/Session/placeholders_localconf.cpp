// Local conference: what the single sessions ask of their conference host,
// until the conference session is built (see docs/placeholders.md). No
// conference can be made yet, so no party has one.
#include "Talk/Session/LocalConfSession.h"

CBaseSession* CLocalConfSession::GetFirstSub() const
{
    return nullptr;
}
