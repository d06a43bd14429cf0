// Transferred-call session: the grouping of a transferred call, until the
// session kind is built (see docs/placeholders.md). The two calls stay side
// by side as ordinary sessions.
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/SingleSession.h"
#include "platform/journal.h"

bool GroupBeTransferredSessions(CSingleSession* talk, CSingleSession* ringback)
{
    platform::journal::record("GroupBeTransferredSessions(" + std::to_string(talk ? talk->GetSessionID() : -1) +
                              ", " + std::to_string(ringback ? ringback->GetSessionID() : -1) + ")");
    return false;
}
