// The DND manager: the one owner of do-not-disturb state, phone-wide or per
// line ("DndMode"), in the shape of the forward manager. Messages: 0x10007
// groups 30, 11, 28; 2120; 2121. Main thread only.
#pragma once

#include "FWD_DND/BaseDND.h"
#include "FWD_DND/FWDDNDMngBase.h"
#include "qel/msgqueue.h"

class CDNDMng : public CFWDDNDMngBase<CDNDMng> {
public:
    // Permissions ("DndForbidden"), Init, ReloadConfig, ReloadAdvConfig,
    // GetInstance and ReleaseInstance: CFWDDNDMngBase.
    int ReloadFeatureConfig();
    void EnabledDND() { Enable(); }
    void DisabledDND() { Disable(); }
    int IsDNDActive() const { return IsActive(); }

    int IsDNDOn(int account);
    int IsDNDOn();
    int On(int account);
    int Off(int account, int save);
    int OnAll() { return On(FWD_ALL_ACCOUNTS); }
    int OffAll(int save) { return Off(FWD_ALL_ACCOUNTS, save); }
    // 0 not active, 1 toggled, 2 page 110 opened.
    int ProcessDNDKeyPress(int kind, int key);

    int OnDNDDataChanged(int uiChanged, int force, int syncKinds, int account);
    void SetUiSatus(int on);

    int SyncDNDData(int account, int on);
    int SetSyncStatus(int account, int value);
    int IsDNDSync(int account);
    int SendSyncStatus(int kinds, int account, int force);

    int OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    int OnAccountChange(QEL_MsgQueueHelper::msgObject& msg);

    CDNDMng() : CFWDDNDMngBase("DndForbidden") {}
    ~CDNDMng() = default;

private:
    CBaseDND* GetDNDObject();

    int m_arrSyncStat[FWD_ACCOUNT_NUM] = {0, 0, 0, 0, 0, 0};
    CAccountDND m_objAccountDND;
    CGlobalDND m_objGlobalDND;
};
