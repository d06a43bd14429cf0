// Zero-touch setup wizard.
#pragma once

// Enters the wizard; launched is true when main starts it on boot.
void zero_Enter(bool launched);
