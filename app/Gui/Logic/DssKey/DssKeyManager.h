// The key manager: the single owner of the key modules (the line keys and one
// module per attached expansion module). Loads them at start-up, keeps the ini
// mirror of the key files for the telephony processes, dispatches the key
// library's messages to the modules, remembers the forward and DND light keys
// and answers the key queries. Main thread only.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/DssKeyLogicData.h"
#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"

class CAccount;
class CBLFListParse;
class CDssKey;
class CDssKeyLine;
class CDssKeyModule;

// Messages of the key library.
enum {
    DSSKEY_MSG_ACCOUNT_STATUS_CHANGED = 2121,
    DSSKEY_MSG_NETWORK_CABLE_CONNECTED = 0x2003,
    DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED = 0x2004,
    DSSKEY_MSG_SEVEN = 7,
    DSSKEY_MSG_ENUM_EXTENSION = 0x3000e,
    DSSKEY_MSG_EXP_INSERT = 0x40002,
    DSSKEY_MSG_EXP_REMOVE = 0x40003,
    DSSKEY_MSG_QUERY_BLF_STATUS = 0x4000e,   // to "app_sipServer"
    DSSKEY_MSG_EXP_REPORT = 0x40015,         // to "app_sipServer"
    DSSKEY_MSG_SIP_FIRST = 0xa0000,
    DSSKEY_MSG_BLF_STATUS_UPDATE = 0xa0012,
    DSSKEY_MSG_GET_XM91SN = 0xa001b,
    DSSKEY_MSG_BLF_LIST_UPDATE = 0xa0024,
    DSSKEY_MSG_SIP_LAST = 0xa0049,
};

// Configuration groups of 0x10007 the key manager handles.
enum {
    DSSKEY_CFG_KEYS = 2,          // line or memory keys edited (lParam module type or -1)
    DSSKEY_CFG_KEY_LIGHTS = 10,
    DSSKEY_CFG_EXP_KEYS = 25,     // expansion keys edited (lParam expansion index)
    DSSKEY_CFG_ACD_AVAIL = 39,
    DSSKEY_CFG_KEYGUARD = 50,
    DSSKEY_CFG_PAGE_TIPS = 91,
    DSSKEY_CFG_AUTO_BLFLIST = 92,
};

class CDssKeyManager : public NS_TA::CTaskActionCallbackBase {
public:
    CDssKeyManager();
    // Also deletes the modules.
    ~CDssKeyManager() override;
    void OnTaskActionCallback(NS_TA::CTaskAction* action) override;

    // ---- start-up and modules
    void Init();
    void InitModuleKeys();
    void RefeshDssKeyCache(int moduleType, int expIndex);
    CDssKeyModule* GetDssKeyModule(int moduleType, int expIndex) const;
    static std::string GetConfigFilePath(int moduleType, int expIndex);
    static int GetPrimaryKey(int moduleType, int expIndex);
    static int GetTypeByPrimaryKey(int key) { return key >> 16; }
    // Where the ini mirror keeps one key: "/config/user/phoneCore.ini"
    // "[memory<key+1>]" for line and memory keys, "/config/user/Ext91_<index+1
    // in 14 digits>.cfg" "[Key<key>]" for an expansion key (file "" without an
    // expansion index).
    static void GetIniMirror(int moduleType, int keyIndex, int expIndex, std::string& file, std::string& section);
    // The mirror of one key ("DKtype", "Value", "Line") is written in one
    // replacement of its file; a module's mirrors all in one.
    bool SaveConfigToINI(int moduleType, int keyIndex, int expIndex);
    void CopyXMLConfigToINI(int moduleType, int expIndex);
    static int GetDssKeyType(const std::string& name);

    // ---- messages
    bool ProcessMessage(QEL_MsgQueueHelper::msgObject& msg);
    bool OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    bool OnLineStateChange(QEL_MsgQueueHelper::msgObject& msg);
    bool OnSIPMSG(QEL_MsgQueueHelper::msgObject& msg);
    bool OnTimer(QEL_WPARAM timerId);

    // ---- keys and queries
    CDssKey* GetDsskeyAction(const DSSKEYINFO& key) const;
    CDssKey* GetDsskeyInfoByKeyIndex(int absoluteIndex) const;
    int OnDsskeyClick(const DSSKEYINFO& key);
    CDssKeyLine* GetUnboundLineDsskey(CAccount* account);
    bool GetDssKeyAttrib(int moduleType, int keyIndex, DssKeyLogicData& data, int expIndex) const;
    bool GetDataForUI(int moduleType, int keyIndex, DssKeyLogicData& data, int expIndex);
    bool GetDataForUI(int moduleType, int first, int count, std::list<DssKeyLogicData>& list, int expIndex);
    int GetAllDsskeyNum(int moduleType, int expIndex) const;
    int GetAllDsskeyNum() const;
    int QueryDsskeyLocalPage(int moduleType, int keyId, int* lockType) const;
    int QueryIsFloatDssKey(int moduleType, int keyIndex, int* lockType) const;
    int QueryLockDssKey(int moduleType, int keyId, int* lockType) const;
    int GetMaxVaildDsskeyIndex(int moduleType) const;
    int GetPerPageCount(int moduleType) const;
    int GetValidDssKeyNum(int moduleType) const;
    void SetPerPageCount(int moduleType, int count);
    void UpdateLinekeyLable(int accountId);
    void UpdateLinekey(int accountId);
    void TurnLightOff(int type);
    void ProcessCallParkNotif(int accountId, bool on);
    void SetCurrentFWDKeyIndex(const DSSKEYINFO& key);
    void SetCurrentDNDKeyIndex(const DSSKEYINFO& key);
    int GetCurrentFWDKeyIndex() const { return iCurrentFWDKeyIndex; }
    int GetCurrentDNDKeyIndex() const { return iCurrentDNDKeyIndex; }
    CDssKey* GetCurrentDNDKey() const;
    void UpdateFWDLight();
    void UpdateDNDLight();

    // ---- remote states of monitored extensions
    void QueryBLFStatus();
    void ProcessRemoteStatus(QEL_MsgQueueHelper::msgObject& msg);
    // Hands the whole status array to the line keys and expansion keys.
    void UpdateRemoteStatus();
    // Hands count bytes to keys 0 to count - 1 of one module (session-bound
    // keys only; BLF-list keys take their states from the BLF list).
    void UpdateRemoteStatusByModule(CDssKeyModule* module, const unsigned char* data, int count);
    // Every monitored state becomes unknown (the argument has no effect).
    void ReSetRemoteStatus(bool refresh);
    void ResetRemoteStatusByAccount(int accountId);
    // Reloads the keys named by the bytes of keys (each a key index plus one).
    void UpdateKeysInfo(int moduleType, const char* keys, int expIndex);
    // ---- BLF lists
    std::string GetBLFListDataInExtra(QEL_MsgQueueHelper::msgObject& msg);
    void ResetBlfListByLineId(int lineId);
    // Starts the background parse of a BLF-list notification body.
    void StartBLFListParse(int lineId, const std::string& body);
    // Applies one parse result of one line to its BLF-list keys.
    void UpDateBlfListRemoteStatus(int line, CBLFListParse* parse);
    // Writes one ini key of /tmp/tmpBLFListValues (kind 0 line keys, 1 memory keys).
    void WriteBlfListValuesToTmp(int kind, int unused);
    // Clears the BLF-list keys of a line now (ResetBlfListByLineId waits for
    // the line's parses still running).
    void DoResetBlfListByLineId(int lineId);

    bool IsNetworkAvailable() const { return bNetworkAvailable != 0; }

    // Tests: the process-wide manager is dropped (with its modules) and made
    // again on the next GetDsskeyManagerInstance.
    static void ReleaseInstance();

private:
    // Adds the mirror values of one key and names their file; false (nothing
    // added) without the key, or "create section failed" without a file.
    bool MirrorValues(int moduleType, int keyIndex, int expIndex, std::string& file,
                      std::vector<RegistryValue>& values) const;

    unsigned char arrRemoteStatus[DSSKEY_ABSOLUTE_COUNT];
    std::map<int, CDssKeyModule*> mapModule;
    unsigned char bStatusMaxWaitTimer;
    unsigned char bStatusDelayTimer;
    unsigned char bNetworkAvailable;
    int iCurrentFWDKeyIndex;
    int iCurrentDNDKeyIndex;
};

// The process-wide key manager (made on the first call).
CDssKeyManager* GetDsskeyManagerInstance();
