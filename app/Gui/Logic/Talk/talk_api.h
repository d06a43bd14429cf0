// Call sessions and control (talk logic).
#pragma once

// Whether the session manager holds at least one visible call session; with
// true, a list that holds only auto-redial sessions counts as empty.
bool talkLogic_SessionExist(bool ignoreAutoRedial);

namespace talk_placeholder {
// Sessions the placeholder session manager reports, until the talk logic is
// built: visible call sessions and, among them, auto-redial sessions.
void SetSessions(int visible, int autoRedial);
}  // namespace talk_placeholder
