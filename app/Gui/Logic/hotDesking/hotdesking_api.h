// Hot desking.
#pragma once

// Arms the logon wizard when "LogonWizard" is 1 and every line is disabled;
// true when it is armed (the wizard will open).
bool hotDesking_Init();
// With null data: opens the hot-desking popup on the idle screen (local hot
// desking); with data: nothing.
void hotDesking_Enter(const char* data, int flag);
