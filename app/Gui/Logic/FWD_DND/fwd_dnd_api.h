// Call forward and do-not-disturb (libDivert).
#pragma once

// Creates the forward and DND managers on first use and starts them (forward
// first): each loads its configuration and registers its handlers. True.
bool fwd_dnd_Init();
