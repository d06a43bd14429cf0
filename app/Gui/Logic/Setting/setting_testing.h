// Tests only (never called by the phone): ends the settings singletons that
// live for the process, as the end of the process would, so that the next
// GetInstance() is a fresh process's.
#pragma once

namespace setting_testing {

// The user-mode controller: the next GetInstance() reads its start mode again.
void ResetUserMode();
// The voice-quality options: handler unregistered, list gone.
void ResetVoiceQuality();
// The multicast paging list: handler unregistered, list gone.
void ResetPagingList();
// The voice-mail flags as at program start (first tone delayed, no popup
// pending), their timers killed.
void ResetVoiceMailFlags();

}  // namespace setting_testing
