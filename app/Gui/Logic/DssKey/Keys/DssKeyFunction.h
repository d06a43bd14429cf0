// What the function keys share: the focused call session and the two ways a
// key reaches it (offered as a key, or as a talk action).
#pragma once

class CBaseSession;
class CDssKey;

namespace dsskey_function {

// The focused call session (null when none).
CBaseSession* FocusedSession();
// Offers the key to the focused session with the refresh flag preset to true;
// false without a focused session. refresh tells whether the talk screens
// must be refreshed.
bool OfferToFocusedSession(CDssKey* key, bool& refresh);
// Back to the idle screen, then the talk screens refreshed.
void ReturnToIdleAndUpdate();
// In a call with a focused session: hands the talk action to it and, when it
// was handled, returns the screens to idle. True when handled.
bool SessionAction(int action);

}  // namespace dsskey_function
