// Tests only (never called by the phone's code): puts the XML browser's
// process-wide state back as a fresh process has it, as process exit would
// destroy it: handlers unregistered, timers killed, elements, pending loads
// and status lines freed, id and temporary-name counters from the start.
#pragma once

namespace xmlbrowser_testing {
void Reset();
// The parts of Reset.
void ResetElementIds();
void ResetLoadNames();
void ResetConfigNames();
}  // namespace xmlbrowser_testing
