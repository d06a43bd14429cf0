// Kind tests on routines. Each routine class fixes its state, and the class of
// a state is fixed by the factory table, so a routine is of class R (or of a
// class derived from R) exactly when its state is one of R's states. The test
// needs no run-time type information, so a class may be tested for before
// its package is part of the build.
#pragma once

#include "Talk/Routine/BaseRoutine.h"

class CTalkRoutine;
class CNetworkConfRoutine;
class CDialRoutine;
class CPredialRoutine;
class CPreTranRoutine;
class CPreRetrieveParkRoutine;
class CConnectingRoutine;
class CRingbackRoutine;
class CBLAConnectingRoutine;
class CNetworkConfConnectRoutine;
class CRingingRoutine;
class CRecallRoutine;
class CFinishedRoutine;
class CAutoRedialRoutine;
class CParkNotifyRoutine;

template <class R>
struct RoutineKind;

#define ROUTINE_KIND(cls, ...)                                       \
    template <>                                                      \
    struct RoutineKind<cls> {                                        \
        static bool Matches(ROUTINE_STATE state)                     \
        {                                                            \
            for (ROUTINE_STATE s : {__VA_ARGS__}) {                  \
                if (s == state) {                                    \
                    return true;                                     \
                }                                                    \
            }                                                        \
            return false;                                            \
        }                                                            \
    };

ROUTINE_KIND(CBaseRoutine, ROUTINE_PREDIAL, ROUTINE_DIALING, ROUTINE_PRETRAN, ROUTINE_CONNECTING, ROUTINE_RINGBACK,
             ROUTINE_RINGING, ROUTINE_TALKING, ROUTINE_FINISHED, ROUTINE_NETCONF_CONNECT, ROUTINE_NETCONF,
             ROUTINE_BLA_CONNECT, ROUTINE_AUTOREDIAL, ROUTINE_RECALL, ROUTINE_RETRIEVE_PARK, ROUTINE_PARK_NOTIFY)
ROUTINE_KIND(CTalkRoutine, ROUTINE_TALKING, ROUTINE_NETCONF)
ROUTINE_KIND(CNetworkConfRoutine, ROUTINE_NETCONF)
ROUTINE_KIND(CDialRoutine, ROUTINE_PREDIAL, ROUTINE_DIALING, ROUTINE_PRETRAN, ROUTINE_RETRIEVE_PARK)
ROUTINE_KIND(CPredialRoutine, ROUTINE_PREDIAL)
ROUTINE_KIND(CPreTranRoutine, ROUTINE_PRETRAN)
ROUTINE_KIND(CPreRetrieveParkRoutine, ROUTINE_RETRIEVE_PARK)
ROUTINE_KIND(CConnectingRoutine, ROUTINE_CONNECTING, ROUTINE_RINGBACK, ROUTINE_NETCONF_CONNECT, ROUTINE_BLA_CONNECT)
ROUTINE_KIND(CRingbackRoutine, ROUTINE_RINGBACK)
ROUTINE_KIND(CBLAConnectingRoutine, ROUTINE_BLA_CONNECT)
ROUTINE_KIND(CNetworkConfConnectRoutine, ROUTINE_NETCONF_CONNECT)
ROUTINE_KIND(CRingingRoutine, ROUTINE_RINGING, ROUTINE_RECALL)
ROUTINE_KIND(CRecallRoutine, ROUTINE_RECALL)
ROUTINE_KIND(CFinishedRoutine, ROUTINE_FINISHED, ROUTINE_AUTOREDIAL)
ROUTINE_KIND(CAutoRedialRoutine, ROUTINE_AUTOREDIAL)
ROUTINE_KIND(CParkNotifyRoutine, ROUTINE_PARK_NOTIFY)

#undef ROUTINE_KIND

// Whether routine is of class R (null: false).
template <class R>
inline bool IsRoutineOf(const CBaseRoutine* routine)
{
    return routine != nullptr && RoutineKind<R>::Matches(routine->GetRoutineState());
}

// routine as an R, or null when it is not one. R's header must be included
// where the pointer is used.
template <class R>
inline R* RoutineCast(CBaseRoutine* routine)
{
    return IsRoutineOf<R>(routine) ? static_cast<R*>(routine) : nullptr;
}
