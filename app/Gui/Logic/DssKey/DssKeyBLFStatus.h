// The remote-status byte of a monitored extension, as the SIP user agent
// reports it for each key position and as the BLF-list parser builds it:
// bits 0-4 the state code, bits 5-6 the mode, bit 7 the pickup flag.
#pragma once

// State codes (bits 0-4).
enum BLF_STATUS_CODE_VALUE : int {
    CN_BLF_STATUS_IDLE = 0,
    CN_BLF_STATUS_RINGING = 1,
    CN_BLF_STATUS_TALKING = 2,
    CN_BLF_STATUS_UNKOWN = 3,
    CN_BLF_STATUS_19 = 19,  // a further code of the SIP user agent's reports
    CN_BLF_STATUS_CALLOUT = 20,
    CN_BLF_STATUS_PARKED = 21,
};

enum {
    BLF_STATUS_STATE_MASK = 0x1f,
    BLF_STATUS_MODE_MASK = 0x60,
    BLF_STATUS_NO_PICKUP_MASK = 0x7f,
    BLF_STATUS_PICKUP_FLAG = 0x80,
    // The unknown appearance of a shared-line key.
    BLF_STATUS_SCA_UNKNOWN = 13,
};

// The rank of a state code where several dialogs describe one extension: a
// lower level is stronger (talking, then ringing or calling out, parked, idle,
// unknown; any other code 10).
int GetStatusLevel(char code);
// Replaces best by code only when code ranks strictly stronger.
void Adjust(char code, char& best);
