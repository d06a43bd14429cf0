// Routines of a call: one object per phase (dialling, connecting, ringing,
// talking, finished ...). A single session owns exactly one routine at a time
// and swaps it on every phase change; the routine decides what happens to the
// call. Routines are never deleted inside their own handlers: they are queued
// and deleted from a 1 ms timer (CDeleteManager).
#pragma once

#include <list>
#include <string>

#include "qel/types.h"

class CAccount;
class CCallInfo;
class CSingleSession;
class CDssKey;
class CDssKeyBindSession;
struct DataUI2Logic;
struct sipua_user_info_t;

namespace QEL_MsgQueueHelper {
class msgObject;
}

// Phase of a call.
enum ROUTINE_STATE : int {
    ROUTINE_UNKNOWN = 0,
    ROUTINE_PREDIAL = 1,
    ROUTINE_DIALING = 2,
    ROUTINE_PRETRAN = 3,
    ROUTINE_CONNECTING = 4,
    ROUTINE_RINGBACK = 5,
    ROUTINE_RINGING = 6,
    ROUTINE_TALKING = 7,
    ROUTINE_FINISHED = 8,
    ROUTINE_CONNECT_CONF = 9,
    ROUTINE_NETCONF_CONNECT = 10,
    ROUTINE_NETCONF = 11,
    ROUTINE_BLA_CONNECT = 12,
    ROUTINE_AUTOREDIAL = 13,
    ROUTINE_RECALL = 14,
    ROUTINE_RETRIEVE_PARK = 15,
    ROUTINE_PARK_NOTIFY = 16,
};

// An object that is deleted from the deletion timer instead of at once.
class CBaseDeleteLater {
public:
    virtual ~CBaseDeleteLater();
    // Queues this object for deletion (CDeleteManager::deleteLater).
    virtual void deleteLater();
};

// Deferred deletion: objects queued here are deleted by the next expiry of a
// 1 ms thread timer, so an object may queue itself inside its own handler.
class CDeleteManager {
public:
    // Queues target (null: nothing). An object already queued is kept once
    // and the error is logged. Every queueing arms the timer again.
    static void deleteLater(CBaseDeleteLater* target);
    // True when timerId is the deletion timer: the timer is killed and every
    // queued object deleted.
    static bool OnTimer(QEL_WPARAM timerId);
    // Deletes every queued object. The list is taken over first, so objects
    // queued by a destructor meanwhile wait for the next pass.
    static void DeleteTraget();
    // The deletion timer's id.
    static QEL_WPARAM TimerId();
    // Objects waiting for deletion (tests).
    static const std::list<CBaseDeleteLater*>& Pending();

private:
    static std::list<CBaseDeleteLater*>& GetDeleteList();
};

// Creates a routine of the state's class; null for a state without a class
// or whose class is not part of this build. The caller owns the result.
class CBaseRoutine;
CBaseRoutine* GetRoutineByState(ROUTINE_STATE state);
// Log name of the state; "" outside 0 to 16.
const char* GetRoutineName(ROUTINE_STATE state);
// Class name of the talk-screen dialog that shows the state; "" for states
// without one.
const char* GetDlgNameByRoutineState(ROUTINE_STATE state);

// Sets the class that the factory builds for a state (states 1 to 16 only;
// 0, 9 and others are refused and give null). Each routine's source file
// registers its class once (ROUTINE_FACTORY_ENTRY). Returns the creator the
// state had before (null: none).
typedef CBaseRoutine* (*RoutineCreator)();
RoutineCreator SetRoutineCreator(ROUTINE_STATE state, RoutineCreator creator);
bool RegisterRoutineCreator(ROUTINE_STATE state, RoutineCreator creator);

#define ROUTINE_FACTORY_ENTRY(state, cls)                                                       \
    namespace {                                                                                 \
    CBaseRoutine* Create##cls()                                                                 \
    {                                                                                           \
        return new cls();                                                                       \
    }                                                                                           \
    const bool s_registered##cls = RegisterRoutineCreator(state, &Create##cls);                 \
    }

// The abstract base of every routine. Slot order of the virtual operations
// is part of the interface; subclasses add theirs after IsInPreTalkPark.
class CBaseRoutine : public CBaseDeleteLater {
public:
    CBaseRoutine();
    ~CBaseRoutine() override;

    void deleteLater() override;
    // The routine has just become its session's routine; param's meaning is
    // fixed by each class.
    virtual void AfterRoutineCreate(void* param) = 0;
    // About to be given up: replaced true when another routine follows,
    // false when the session itself goes.
    virtual void BeforeRoutineDestroy(bool replaced);
    virtual void BeforeExit();
    // Ends the call towards the line (hang-up request).
    virtual void EndCall();
    virtual void OnFocusEvent(bool focused) = 0;
    virtual bool OnTimer(QEL_WPARAM timerId, bool& refresh) = 0;
    virtual bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) = 0;
    virtual void RefreshRoutine();
    virtual bool OnActionEvent(DataUI2Logic* action, bool& refresh) = 0;
    virtual bool ProcessBeforeCallOut(const std::string& number, CAccount* account) = 0;
    // Screen record of the routine's dialog; the call information here.
    virtual void* GetDataToUI();
    virtual bool CanBeSetAsNoFocused();
    virtual bool DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId);
    // Deletes the call information (releasing the shared-line seize first
    // unless the server releases it).
    virtual void DestroyCallInfo();
    virtual int GetHostSessionState() = 0;
    virtual bool BeAllowTransferTo();
    virtual bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) = 0;
    virtual bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) = 0;
    virtual bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) = 0;
    virtual bool ProcessChannelKey(int key, bool& refresh);
    virtual bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn);
    virtual bool IsInPreTalkPark();

    ROUTINE_STATE GetRoutineState() const { return m_eRoutineState; }
    void SetSession(CSingleSession* session) { m_pCallSession = session; }
    CSingleSession* GetSession() const { return m_pCallSession; }
    CCallInfo* GetCallInfo() const { return m_pCallInfo; }
    // Stores info and writes this routine's state into it.
    void SetCallInfo(CCallInfo* info);
    bool BeHaveThisCallID(int callId) const;
    // The call's line, null without call information.
    CAccount* GetBindAccount() const;
    void Delete() { deleteLater(); }

    // DTMF of one key (the flag is not used) and of a string of keys.
    void SendDTMF(int key, bool flag);
    void SendDTMF(const std::string& digits, bool flag);

    // A call whose shared line cannot be used ends on a 1 ms timer with the
    // finished screen's "Share line unavailable".
    void SetInvalidBLATimer();
    void CancelInvalidBLATimer();
    void ShowInvalidBLA();
    QEL_WPARAM InvalidBLATimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iInvalidBLATimer); }

    bool ReplaceRemoteInfo(CCallInfo* info, sipua_user_info_t* user);
    // The remote side transfers this call to a new call (lParam its call id,
    // the extra data the target's user record).
    void BeTransferred(QEL_MsgQueueHelper::msgObject& msg);

    // Media control.
    void StopTalk(int callId);
    void StopTalk(CCallInfo* info, bool keepHeld, bool force);
    void StartTalk(CCallInfo* info);
    void StartTalkBySIPMsgParam(QEL_MsgQueueHelper::msgObject& msg, CCallInfo* info);
    void ProcessRingbackSIPMsg(QEL_MsgQueueHelper::msgObject& msg);
    void StopTalkBeforeDelete();

    // What follows a call that ended or failed: auto-redial, the finished
    // screen or the end of the session.
    void ProcessAfterCallFinished(void* text, bool allowAutoRedial, bool busyTone, bool endCall);

protected:
    // A channel key that ends the call: the session exits, or with transfer
    // set and "OnhookAttendTranSwitch" on hands its call to the transfer's
    // other party; the voice channel goes back to automatic while calls
    // remain.
    void HangUpByChannelKey(bool transfer);

    CSingleSession* m_pCallSession;
    CCallInfo* m_pCallInfo;
    ROUTINE_STATE m_eRoutineState;
    int m_iInvalidBLATimer;
};
