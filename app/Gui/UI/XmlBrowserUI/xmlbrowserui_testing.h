// Tests only (never called by the phone): state of the browser screens that
// lives for the whole process, destroyed as the end of the process would.
#pragma once

namespace xmlbrowserui_testing {
// Destroys the message-box manager; the next GetXBMessageManager makes a
// fresh one.
void Reset();
// Empties the labels' store of measures made before (CBaseLabel).
void ForgetMeasures();
// How many measures the store holds.
int KnownMeasures();
}  // namespace xmlbrowserui_testing
