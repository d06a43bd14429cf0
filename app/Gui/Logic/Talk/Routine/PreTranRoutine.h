// Pre-transfer routine: the user types the target of a transfer.
#pragma once

#include <list>
#include <string>

#include "Talk/Routine/DialRoutine.h"

class CSingleSession;

class CPreTranRoutine : public CDialRoutine {
public:
    CPreTranRoutine();
    ~CPreTranRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void RefreshRoutine() override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    bool CanBeSetAsNoFocused() override;
    int GetHostSessionState() override;
    bool DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId) override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    // Added slots.
    virtual bool ProcessTranAction(int callId, const char* number);
    virtual bool BlindTransfer(const std::string& number);
    virtual bool TransferViaDSSkey(CDssKey* key);
    virtual void AddTransferToTarget(std::list<CCallInfo*>& targets);

private:
    // The session of the held call to be transferred, null when gone.
    CSingleSession* TransferSponsor() const;
};
