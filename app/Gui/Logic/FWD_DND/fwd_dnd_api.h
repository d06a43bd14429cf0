// Call forward and do-not-disturb: the exported interface of libDivert.
//
// Line ids are 0 to 5; 0x1111 means every line where stated, -1 the default
// line where stated. Results are ints used as booleans unless stated. Main
// thread only; call fwd_dnd_Init first (CommonUnits_Init does).
#pragma once

#include <string>

#include "DssKey/DssKeyInfo.h"
#include "FWD_DND/FWDData.h"
#include "_chString.h"

// Starts the forward manager, then the DND manager: each loads its
// configuration and registers its handlers. 1.
int fwd_dnd_Init();

// ---- DND
// DND is allowed ("DndForbidden" 0) and enabled.
int dnd_IsDNDActive();
// "DndMode" is 1 (per-line DND), read at each call.
int dnd_IsCustomMode();
// DND of the line (-1: the default line); phone-wide: the phone's state. 0
// while DND is not active.
int dnd_IsDNDOn(int account);
// Switch DND on / off for the line or 0x1111 and save; 1 when it changed.
// dnd_On does nothing while DND is not active; dnd_Off works always.
int dnd_On(int account);
int dnd_Off(int account);
int dnd_OnAll();
int dnd_OffAll();
// A DND key: 0 not active, 1 toggled (phone-wide), 2 the per-line page opened.
int dnd_OnProgrammableKeyPress();
int dnd_OnDssKeyPress(int key);
void dnd_EnabledDND();
void dnd_DisabledDND();
// A DND state that the server reported for the line; 1 when it changed.
int dnd_SyncDNDData(int account, int on);
// The line's DND is controlled by the server.
int dnd_IsDNDSync(int account);
// Hands the line's DND back to local control. 1 (also for an invalid id,
// which is logged).
int dnd_ResetSyncStatus(int account);

// ---- forward
// Forward is allowed ("ForwardForbidden" 0) and enabled.
int fwd_IsForwadActive();
// "ForwardMode" is 1 (per-line forward), read at each call.
int fwd_IsCustomMode();
// Forward of the line (-1: the default line) and kind (0: any kind) is on.
int fwd_IsForwardOn(int account, int type);
// The forward decision for an incoming call: true with the target filled when
// the phone forwards the call itself (not when the server controls the kind
// or the international rule refuses the target).
int fwd_GetCallForwardTarget(int account, int type, std::string& target);
// True when a local forward target exists; sends nothing.
int fwd_ForwardIncomingCall(int account, int callId, ForwardType type);
// False when the international-prefix rule refuses the number.
int fwd_BeAllowForwardTo(const char* target);
// The element serving the line and kind, owned by the library for the
// process's life; null for an invalid kind or, per line, an invalid line.
FWDElem* fwd_GetFWDElemData(int account, ForwardType type);
// Forward key presses: 0 not handled, 1 switched, 2 a page was opened.
int fwd_OnProgrammableKeyPress();
int fwd_OnDssKeyPress(DSSKEYINFO key, const char* target);
int fwd_EnabledFWD();
int fwd_DisabledFWD();
// Multi forward: a forward key's own target overriding the stored ones.
int fwd_MultiFWDOn(DSSKEYINFO key, const char* target);
void fwd_MultiFWDOff();
// New target for the multi forward of that key (absolute key index); an
// empty target stops it.
int fwd_UpdateMultiFWD(int keyIndex, const char* target);
int fwd_IsMultiFWDOn();
// A forward state that the server reported; 1 when it changed.
int fwd_SyncForwardData(int account, ForwardType type, int on, const std::string& target, int ringTimes);
// That kind of the line is controlled by the server.
int fwd_IsForwardSync(int account, ForwardType type);
// Hands the three kinds of the line back to local control.
void fwd_ResetSyncStatus(int account);
// Applies the action URI's forward settings: "account=", then for each kind
// "Forward_<kind>_enable", "Forward_<kind>_target" and, for no answer,
// "Forward_noanswer_ringtimes" (seconds, 1 to 120), joined by '&'. 0 for a
// null text or, per line, a missing or invalid account; else 1.
int fwd_SetPhoneCfg(const char* text);
// Appends the forward settings of the line (0 to 5) as "[Forward_always]"...
// text; 0 for an invalid line (text unchanged).
int fwd_GetFwdInfo(QEL_StringHelper::chReferenceStringT<char>& text, int account);
