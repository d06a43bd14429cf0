// Exported interface of the call services (libCallServices) for the
// settings screens. Queries and sets only start XSI requests; their results
// arrive later as notifications (2579-2583 calling-line identity, 2590-2592
// remote office, 2601-2603 simultaneous ring), after which the screens read
// the cached values with the Get functions.
#pragma once

#include "BWCallControl/CLIDManager.h"
#include "BWCallControl/GroupNightForwardManager.h"
#include "BWCallControl/MobilityManager.h"
#include "BWCallControl/RemoteOfficeManager.h"
#include "BWCallControl/SimultaneousRingManager.h"

// Forward when not reachable: not offered, the functions below do nothing.
struct SCallForwardNotReachable {
};

// Simultaneous ring.
bool SRP_QuerySimultaneousRing(int nLineId);
bool SRP_SetSimultaneousRing(const SSimultaneousRing& info, int nLineId);
bool SRP_GetSimultaneousRingInfo(SSimultaneousRing& info, int nLineId);
// Whether the number is a location of the current line.
bool SRP_CheckNumberExit(const char* lpszNumber);
void SRP_CancelRequest();

// Remote office.
bool RO_QueryRemoteOffice(int nLineId);
bool RO_SetRemoteOffice(bool bActive, const char* lpszNumber, int nLineId);
bool RO_GetRemoteOfficeInfo(SRemoteOffice& info, int nLineId);
void RO_CancelRequest();

// Calling-line identity: delivery blocking (anonymous call) and anonymous
// call rejection.
bool CLID_QueryAnonymousCallState(int nLineId);
bool CLID_SetAnonymousCallState(bool bOn, int nLineId);
bool CLID_GetAnonymousCallState(int nLineId);
bool CLID_QueryAnonymousCallRejectionState(int nLineId);
bool CLID_SetAnonymousCallRejectonState(bool bOn, int nLineId);
bool CLID_GetAnonymousCallRejectionState(int nLineId);
void CLID_CancelRequest();

// Mobility, group night forwarding, forward when not reachable: not offered
// to the screens; every function returns false and fills nothing.
bool MBLT_QueryMobility(int nLineId);
bool MBLT_SetMobility(const SMobility& info, int nLineId);
bool MBLT_GetMobilityInfo(SMobility& info, int nLineId);
void MBLT_CancelRequest();
bool GNF_QueryGnf(int nLineId);
bool GNF_GetGnfInfo(SGroupNightForward& info, int nLineId);
void GNF_CancelRequest();
bool CFNR_SetForwardNotReachable(bool bOn, const char* lpszNumber, int nLineId);
bool CFNR_QueryForwardNotReachable(int nLineId);
bool CFNR_GetForwardNotReachableInfo(SCallForwardNotReachable& info, int nLineId);
void CFNR_CancelRequest();

// The line's XSI password: with "AllowSipAuth" 1 it is the line's SIP
// password (stored, and the line re-registers when it changed), else the XSI
// password. XSI counts as available again for the line.
bool BWCallControl_SetAccountXSIPassword(const char* lpszPassword, int nLineId);
// Both the XSI user id and the XSI host of the line are set.
bool BWCallControl_IsAccountXSIEnable(int nLineId);
// Digits, "-" and spaces (a "+" first), not empty, at most nMaxLength characters.
bool BWCallControl_CheckPhoneNumberValid(const char* lpszNumber, int nMaxLength);
