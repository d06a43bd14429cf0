// Server feature synchronisation (exported through
// CommonUnits/commonunits_featuresync.h): the manager that takes the SIP
// client's subscription results and pushed CSTA documents and sends the
// phone's own DND and forward state, and the factory of process objects.
//
// The feature is on only while "BroadsoftFeatureKeySync" reads exactly 1; it
// is read at every use. A line sends nothing before the server has accepted
// its subscription (CAccount::GetSyncSubscribeResult). Pushed documents are
// applied for any enabled, registered line without looking at that flag:
// checking who sent a NOTIFY is the SIP user agent's part. Main thread only.
#pragma once

#include <string>

#include "CommonUnits/FeatureSync/FeatureSyncProcess.h"
#include "qel/msgqueue.h"

class CAccount;

namespace NS_CU {

// Messages of the SIP client.
enum {
    // wParam line id, lParam 1 = subscription accepted.
    PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT = 0xa0022,
    // wParam line id, extra data the pushed document, NUL-terminated.
    PHONE_MSG_FEATURE_KEY_STATUS_UPDATE = 0xa0023,
};

// Largest pushed document taken, terminating NUL excluded.
enum { FEATURE_SYNC_MAX_PUSHED = 16384 };

class CFeatureSyncManager {
public:
    // Created on first use; the first call registers the handler of 0xa0022
    // and 0xa0023.
    static CFeatureSyncManager* GetInstance();
    static void ReleaseInstance();

    // 0xa0022 and 0xa0023; always 0 (the call center sees 0xa0022 as well).
    int OnSipMessage(QEL_MsgQueueHelper::msgObject& msg);
    // 0x10007 group 37: the switch turned to 0 takes every line back to
    // local control. Always 0.
    int OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    // The work behind CommonUnits_SyncToServer.
    bool PostSyncMessageToServer(int type, int accountId, void* data);

private:
    CFeatureSyncManager() = default;
    CFeatureSyncManager(const CFeatureSyncManager&) = delete;
    CFeatureSyncManager& operator=(const CFeatureSyncManager&) = delete;
    void MyInit();
    void MyFinal();
    bool MySyncAccount(CAccount* account, int type, void* data);
    void MyParseSyncFromXmlData(QEL_MsgQueueHelper::msgObject& msg);

    static CFeatureSyncManager* s_pInstance;
};

// Process objects for requests and pushed elements; each is owned by the
// caller and released with Destruct.
class CSyncProcessFactory {
public:
    // 1 DND; 5 forward of the kind data points to (null: always); else null.
    static CSyncProcessBase* ConstructByEume(int type, void* data);
    // "DoNotDisturbEvent", "ForwardingEvent" and the agent events; else null.
    // Names compare exactly, prefix included.
    static CSyncProcessBase* ConstructByString(const std::string& name);
    static void Destruct(CSyncProcessBase* process);

private:
    static bool MyIsAcdNodeName(const std::string& name);
};

}  // namespace NS_CU
