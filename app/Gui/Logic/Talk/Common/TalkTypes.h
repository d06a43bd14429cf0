// Small shared types of the talk logic: hold kinds, sponsor kinds and the
// kinds of call-log entries.
#pragma once

// Kind of a hold or resume request: the line's ordinary hold, or the public
// and private hold of a shared-line appearance.
enum HOLD_TYPE : int {
    HT_NORMAL = 0,
    HT_PUBLIC = 1,
    HT_PRIVATE = 2,
};

// Link between a consultation call and the call it was started from.
enum SPONSOR_TYPE : int {
    ST_TRANSFER = 0,
    ST_CONFERENCE = 1,
    ST_ALL = 2,  // both, only for CancelSponsor
};

// Kind of the call-log entry a call leaves; 0 leaves none.
enum CALL_TYPE : int {
    CT_UNKNOWN = 0,
    CT_OUTGOING = 1,
    CT_INCOMING = 2,
    CT_MISSCALL = 3,
    CT_FORWARDCALL = 4,
    CT_MULTICAST = 5,
    CT_PARK_NOTIFY = 6,
};

// Talk logic log module and levels.
enum {
    TALK_LOG_MODULE = 3,
    TALK_LOG_INFO = 6,
    TALK_LOG_WARN = 4,
};
