// The two ways DND is kept: once for the whole phone (CGlobalDND, in the
// configuration) or once per line (CAccountDND, in the "DNDAccount%d"
// sections of /config/user/user.ini). Main thread only.
#pragma once

#include "FWD_DND/FWDData.h"

class CBaseDND {
public:
    CBaseDND() = default;
    virtual ~CBaseDND() = default;

    virtual int ReloadConfig() = 0;
    // Sets DND of the line (or 0x1111) on or off, saved when save is set and
    // it changed; the result tells whether it changed.
    virtual int Switch(int account, int on, int save) = 0;
    virtual int SendSyncStatus(int kinds, int account, int force);
    virtual int SyncDNDData(int account, int on);
    virtual int ProcessDNDKeyPress() = 0;
    virtual CDNDData* GetDNDData(int account) = 0;
    virtual int SaveDNDData(int account) = 0;
    virtual int SendSyncStatusEx(int kinds, int first, int last, int force) = 0;

    int IsDNDOn(int account);
    int Off(int account, int save) { return Switch(account, 0, save); }
    int RemoveSyncStatus(int kinds, int account);

protected:
    int m_iAccountNum = FWD_ACCOUNT_NUM;
};

class CGlobalDND : public CBaseDND {
public:
    int ReloadConfig() override;
    int Switch(int account, int on, int save) override;
    int ProcessDNDKeyPress() override;
    CDNDData* GetDNDData(int account) override;
    int SaveDNDData(int account) override;
    int SendSyncStatusEx(int kinds, int first, int last, int force) override;

private:
    CDNDData m_objDndData;
};

class CAccountDND : public CBaseDND {
public:
    int ReloadConfig() override;
    int Switch(int account, int on, int save) override;
    int ProcessDNDKeyPress() override;
    CDNDData* GetDNDData(int account) override;
    int SaveDNDData(int account) override;
    int SendSyncStatusEx(int kinds, int first, int last, int force) override;

private:
    CDNDData m_arrDndData[FWD_ACCOUNT_NUM];
};
