// The forward manager: the one owner of call-forward state. Chooses between
// phone-wide and per-line forward ("ForwardMode"), keeps the permissions,
// answers the call logic (is forward on, where does an incoming call go),
// switches forward from keys, runs the multi forward, refreshes the status
// list and the key lights after every change and hands changes to the
// server synchronisation. Messages: 0x10007 groups 1, 43, 28; 2120; 2121.
// Main thread only.
#pragma once

#include <string>

#include "FWD_DND/BaseFWD.h"
#include "FWD_DND/FWDDNDMngBase.h"
#include "FWD_DND/MultiFWD.h"
#include "qel/msgqueue.h"

class CFWDMng : public CFWDDNDMngBase<CFWDMng> {
public:
    // Permissions ("ForwardForbidden"), Init, ReloadConfig, ReloadAdvConfig,
    // GetInstance and ReleaseInstance: CFWDDNDMngBase.
    // Mode, international rule and the data of the mode; 0 when not active.
    int ReloadFeatureConfig();
    void EnabledFWD() { Enable(); }
    void DisabledFWD(int /*flag*/) { Disable(); }

    int IsForwardActive() const { return IsActive(); }
    // The default line, any kind.
    int IsForwardOn();
    // type 0: any kind.
    int IsForwardOn(int account, int type);
    FWDElem* GetFWDElemData(int account, int type);
    int GetCallForwardTarget(int account, int type, std::string& target);
    int ForwardIncomingCall(int account, int callId, int type);
    int BeAllowFwdTo(const char* target);

    // fromKey 1: a forward key with its configured target; 0: a programmable
    // key. 0 not handled, 1 switched, 2 a page was opened.
    int ProcessFWDKeyPress(int fromKey, DSSKEYINFO key, const char* keyTarget);
    int Off(int account, int save);

    int MultiFWDOn(DSSKEYINFO key, const char* target);
    void MultiFWDOff();
    int UpdateMultiFWD(int keyIndex, const char* target);
    int IsMultiFWDOn() const { return m_objMultiFWD.IsEnabled(); }

    int OnFWDDataChanged(int uiChanged, int force, int syncKinds, int refreshKeys);
    void SetUiSatus(int on);

    int OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    int OnAccountChange(QEL_MsgQueueHelper::msgObject& msg);

    // ---- server synchronisation
    int SetSyncStatus(int account, int typeBits, int value);
    int IsForwardSync(int account, int type);
    int SendSyncStatus(int kinds, int account, int force);
    int SyncForwardData(int account, int type, int on, const std::string& target, int ringTimes);

    CFWDMng() : CFWDDNDMngBase("ForwardForbidden") {}
    ~CFWDMng() = default;

private:
    CBaseFWD* GetFWDObject();

    FWDSyncStat m_arrSyncStat[FWD_ACCOUNT_NUM];
    std::string m_strInternationalPrefix;
    int m_iInternationalAllowed = 0;
    CAccountFWD m_objAccountFWD;
    CGlobalFWD m_objGlobalFWD;
    CMultiFWD m_objMultiFWD;
};
