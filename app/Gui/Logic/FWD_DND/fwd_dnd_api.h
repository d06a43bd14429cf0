// Call forward and do-not-disturb.
#pragma once

// Marks the line's DND setting as not synchronised with the server (its
// server-control flag := 0). A line id outside 0 to 6 is ignored with a log
// line. Returns 1.
int dnd_ResetSyncStatus(int lineId);
// Marks the three forward kinds (always, busy, no answer) of the line as not
// synchronised with the server. A line id outside 0 to 6 is ignored with a log
// line.
void fwd_ResetSyncStatus(int lineId);
// Creates the forward and DND managers on first use and starts them (forward
// first): each loads its configuration and registers its handlers. True.
bool fwd_dnd_Init();
// The forward and DND toggles of a programmable key (no line or target of
// their own).
void fwd_OnProgrammableKeyPress();
void dnd_OnProgrammableKeyPress();
