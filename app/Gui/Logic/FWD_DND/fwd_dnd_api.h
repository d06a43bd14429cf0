// Call forward and do-not-disturb.
#pragma once

#include <string>

// Forward kinds.
enum ForwardType : unsigned {
    FWD_TYPE_ALWAYS = 1,
    FWD_TYPE_BUSY = 2,
    FWD_TYPE_NO_ANSWER = 4,
};

// One forward kind of a line, as the forward logic stores it.
struct FWDElem {
    int iOn = 0;           // non-zero: forward on
    std::string strTarget; // number or URI calls go to
    int iRingCount = -1;   // rings before a no-answer forward; -1 unset
};

// Marks the line's DND setting as not synchronised with the server (its
// server-control flag := 0). A line id outside 0 to 6 is ignored with a log
// line. Returns 1.
int dnd_ResetSyncStatus(int lineId);
// Marks the three forward kinds (always, busy, no answer) of the line as not
// synchronised with the server. A line id outside 0 to 6 is ignored with a log
// line.
void fwd_ResetSyncStatus(int lineId);
// Creates the forward and DND managers on first use and starts them (forward
// first): each loads its configuration and registers its handlers. True.
bool fwd_dnd_Init();

// True while the DND feature is allowed and enabled on the phone.
bool dnd_IsDNDActive();
// Whether DND is on for the line (-1: the default line). False, with a log
// line, while the DND feature is not active.
bool dnd_IsDNDOn(int lineId);
// Applies a DND state that the server reported for the line. While DND is
// active: the line becomes server-controlled with that state; true when the
// stored state changed. While it is not: logged, an "on" is answered with the
// phone's own state (CommonUnits_SyncToServer), false.
bool dnd_SyncDNDData(int lineId, int on);

// True while the forward feature is allowed and enabled on the phone.
bool fwd_IsForwadActive();
// The stored forward element of a line and kind, or null (no such line or
// kind). Owned by the forward logic.
const FWDElem* fwd_GetFWDElemData(int lineId, ForwardType kind);
// Applies a forward state that the server reported for a line and kind. While
// forward is active: the kind becomes server-controlled and takes on flag,
// target and ring count; true when the element changed. While it is not:
// logged, an "on" is answered with the phone's own state, false.
bool fwd_SyncForwardData(int lineId, ForwardType kind, int on, const std::string& target, int ringCount);

// Whether forward is on for the account (-1: the default line) and kind (0:
// any kind).
bool fwd_IsForwardOn(int account, int type);
// The forward decision for an incoming call on the account and kind: true
// with target filled when the call is to be forwarded.
bool fwd_GetCallForwardTarget(int account, int type, std::string& target);
// Whether multiple forward (forward keys with their own targets) is on.
bool fwd_IsMultiFWDOn();
// Changes the multiple forward's target (key: the forward key's absolute
// index); an empty target stops it.
void fwd_UpdateMultiFWD(int keyIndex, const char* target);
// Stops the multiple forward when it is on.
void fwd_MultiFWDOff();

namespace fwd_dnd_placeholder {
// Multiple forward of the placeholder (off at start).
void SetMultiFWDOn(bool on);
// Until the forward and DND logic is built, its DND and forward states live in
// memory only: every line starts with DND off and every kind off, without a
// target and with ring count -1; both features start active. Tests set them
// here and start again from that state with Reset().
void SetFeatureActive(bool dnd, bool forward);
void Reset();
}  // namespace fwd_dnd_placeholder

// The forward and DND toggles of a programmable key (no line or target of
// their own).
void fwd_OnProgrammableKeyPress();
void dnd_OnProgrammableKeyPress();

// Whether forward of the kind is synchronised with the server for the
// account (the phone then does not forward locally); non-zero when it is.
int fwd_IsForwardSync(int account, ForwardType type);
// Whether DND is synchronised with the server for the account; non-zero when
// it is.
int dnd_IsDNDSync(int account);
