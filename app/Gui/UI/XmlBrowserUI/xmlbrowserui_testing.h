// Tests only (never called by the phone): state of the browser screens that
// lives for the whole process, destroyed as the end of the process would.
#pragma once

namespace xmlbrowserui_testing {
// Destroys the message-box manager; the next GetXBMessageManager makes a
// fresh one.
void Reset();
}  // namespace xmlbrowserui_testing
