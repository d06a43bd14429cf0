// Zero-touch setup wizard: the screens' side that the wizard's flow calls.
#pragma once

#include <string>

// Shows a wizard page by its name (the page names of Autoboard/ZeroPages.h).
// repaintNow: paint at once, because the caller blocks right after (network
// wait, reboot delay).
void Autoboard_OpenDlg(const std::string& page, bool repaintNow);
// Closes the wizard; the screens return to idle.
void Autoboard_Destroy();
