// Hot desking.
#pragma once

// Arms the logon wizard when "LogonWizard" is 1 and every line is disabled;
// true when it is armed (the wizard will open).
bool hotDesking_Init();
