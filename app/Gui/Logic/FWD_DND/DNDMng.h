// The DND manager: the one owner of do-not-disturb state, phone-wide or per
// line ("DndMode"), in the shape of the forward manager. Messages: 0x10007
// groups 30, 11, 28; 2120; 2121. Main thread only.
#pragma once

#include "FWD_DND/BaseDND.h"
#include "qel/msgqueue.h"

class CDNDMng {
public:
    static CDNDMng* GetInstance();
    // Tests: unregisters the handlers and starts again from a fresh manager.
    static void ReleaseInstance();

    int Init();
    int ReloadConfig();
    int ReloadAdvConfig();
    int ReloadFeatureConfig();
    void EnabledDND();
    void DisabledDND();
    int IsDNDActive() const { return m_iNotForbidden != 0 && m_iEnabled != 0 ? 1 : 0; }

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
    int GetMode() const { return m_iMode; }

    int OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    int OnAccountChange(QEL_MsgQueueHelper::msgObject& msg);

    CDNDMng() = default;
    ~CDNDMng() = default;

private:
    CDNDMng(const CDNDMng&) = delete;
    CDNDMng& operator=(const CDNDMng&) = delete;

    CBaseDND* GetDNDObject();
    static int OnConfigChangeMsg(QEL_MsgQueueHelper::msgObject& msg);
    static int OnAccountChangeMsg(QEL_MsgQueueHelper::msgObject& msg);

    int m_iNotForbidden = 1;
    int m_iEnabled = 1;
    int m_iMode = -1;
    int m_arrSyncStat[FWD_ACCOUNT_NUM] = {0, 0, 0, 0, 0, 0};
    int m_iInitialising = 1;
    CAccountDND m_objAccountDND;
    CGlobalDND m_objGlobalDND;
};
