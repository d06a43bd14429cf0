// The two ways forward is kept: once for the whole phone (CGlobalFWD, stored
// in the configuration) or once per line (CAccountFWD, stored in the
// "Account%d" sections of /config/user/user.ini). The forward manager uses
// the one its mode names. Main thread only.
#pragma once

#include <string>

#include "FWD_DND/FWDData.h"
#include "qel/registry.h"

class CBaseFWD {
public:
    CBaseFWD() = default;
    virtual ~CBaseFWD() = default;

    // Loads every kind from the store. 1.
    virtual int ReloadConfig() = 0;
    // Switches all three kinds off (the line or 0x1111), saved when save is set.
    virtual int Off(int account, int save) = 0;
    // A forward key was pressed: 1 switched, 2 a page was opened.
    virtual int ProcessFWDKeyPress() = 0;
    // The record serving the line, or null.
    virtual CFWDData* GetFwdData(int account) = 0;
    virtual int SaveForwardData(int account) = 0;
    // Sends the asked kinds for the lines first..last.
    virtual int SendSyncStatusEx(int kinds, int first, int last, int force) = 0;

    // Type set of the line's record; 0 without one.
    int GetForwardType(int account);
    // The element of the line and kind, or null (logged).
    FWDElem* GetFWDELemData(int account, int type);
    // The element's target, or null when there is no element.
    const std::string* GetForwardTarget(int account, int type);
    // A state the server reported: applied to the record and saved; 1 when it changed.
    int SyncForwardData(int account, int type, int on, const std::string& target, int ringTimes);
    // account 0..5 or 0x1111.
    int SendSyncStatus(int kinds, int account, int force);
    int RemoveSyncStatus(int kinds, int account);

protected:
    int m_iAccountNum = FWD_ACCOUNT_NUM;
};

class CGlobalFWD : public CBaseFWD {
public:
    int ReloadConfig() override;
    int Off(int account, int save) override;
    int ProcessFWDKeyPress() override;
    CFWDData* GetFwdData(int account) override;
    int SaveForwardData(int account) override;
    int SendSyncStatusEx(int kinds, int first, int last, int force) override;

    // Restores the kinds on last ("ForwardTypeLastSaved"); opens page 108 for
    // the first of them without a target. 0 when forward is on already.
    int On();

    int LoadForwardElem(ForwardType type, CFWDData& data);
    int SaveForwardElem(ForwardType type, CFWDData& data);

private:
    CFWDData m_objFwdData;
};

class CAccountFWD : public CBaseFWD {
public:
    int ReloadConfig() override;
    int Off(int account, int save) override;
    int ProcessFWDKeyPress() override;
    CFWDData* GetFwdData(int account) override;
    int SaveForwardData(int account) override;
    int SendSyncStatusEx(int kinds, int first, int last, int force) override;

    static std::string GetFWDKeyName(ForwardType type, FWD_KEY_TYPE key);
    static std::string GetFWDComKeyName(FWD_KEY_TYPE key);
    int LoadForwardElem(ForwardType type, CFWDData& data, QEL_REGISTRY handle);
    int SaveForwardElem(ForwardType type, CFWDData& data, QEL_REGISTRY handle);

private:
    CFWDData m_arrFwdData[FWD_ACCOUNT_NUM];
};

// The ini file of the per-line forward and DND sections, and a section name.
extern const char* const kFwdUserIni;
std::string FwdSectionName(const char* format, int account);
