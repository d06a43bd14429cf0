// Zero-touch setup wizard: the flow's flat interface, for the start-up and
// the wizard's screens. Every call runs on the main thread.
#pragma once

#include <string>

// Enters the wizard; launched is true when the start-up enters it at boot
// (it then may take the redirect path, and "ForbidZeroSwitch" applies).
// Journals "zero_Enter(true)" / "zero_Enter(false)" first.
void zero_Enter(bool launched);
// A soft-key action on a page moves the flow to its next page.
void zero_EnterNextStage(const std::string& page, const std::string& action);
// The user name and password typed on the credentials page.
void zero_SetRedirectData(std::string user, std::string password);
// The screens returned to idle: ends provisioning and forgets the flow.
void zero_Exit();
