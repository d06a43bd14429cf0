// Start-up, first-boot choice and teardown of phonegui.
#pragma once

#include <string>

// The whole program: start-up, event loop, teardown. Returns 0. argv must
// stay valid for the rest of the process (the application object, created on
// the first call, keeps it).
int PhoneGuiMain(int argc, char** argv);

// The first-boot choice: factory test, zero-touch wizard, hot desking or the
// normal idle boot.
void PhoneGui_FirstBootChoice();
// Applies the command-line log options, or the "ServerLogLevel" default when
// none was given.
void PhoneGui_ApplyLogOptions(int argc, char** argv);
// The log line naming the device root in use (and saying plainly when
// PHONE_ROOT is unset on a host that is not the phone).
std::string PhoneGui_RootLine();
