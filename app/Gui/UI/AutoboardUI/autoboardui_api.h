// Zero-touch setup wizard: the screens' side that the wizard's flow calls.
#pragma once

#include <string>

// Registers the wizard's dialog class with the screens (once, at start-up).
void Autoboard_RegisterDlgClass();
// Shows a wizard page by its name (the page names of Autoboard/zero_pages.h).
// repaintNow: paint at once, because the caller blocks right after (network
// wait, reboot delay). False only when the dialog cannot be had (no screens).
// Every call is journaled: "Autoboard_OpenDlg(\"page\", true/false)".
bool Autoboard_OpenDlg(const std::string& page, bool repaintNow);
// Leaves the wizard: the screens return to idle, which ends the flow.
// Journaled "Autoboard_Destroy()"; true.
bool Autoboard_Destroy();
