// The process-wide owner of the phone's lines.
//
// Loads every line from the line files and the configuration store at
// start-up, keeps them sorted by line id, elects and announces the default
// line, turns the SIP client's line-state reports, network changes and
// configuration changes into line states, keeps the voice-mail counts,
// answers line-state queries of other processes and empties or removes lines
// for hot desking. Main thread only ("app_phoneCore"); no locks.
//
// Pointers handed out point into the list and stay valid for the life of the
// process: calls keep the line they were made on. A line reloaded while it
// is listed is reloaded into its own record; a line that leaves the list
// (erased, or its file no longer loads) keeps its record aside, disabled and
// out of every look-up, and the same record comes back when the line loads
// again.
#pragma once

#include <list>

#include "Account/Account.h"
#include "qel/msgqueue.h"

class CAccountManager {
public:
    static CAccountManager* GetInstance();

    // ---- life cycle
    // Start-up: registers the message handler (once), reads the remembered
    // default id, sets up the automatic line 0, loads every line and asks the
    // SIP clients for their states. True.
    bool InitializeObject();
    void UninitializeObject();
    void RegisterMsg();

    // ---- loading
    void AutoSetAccount();
    void LoadAllLineAccount();
    // Configuration change of one line (ids 0 to 6, or -2 for the PSTN line).
    void LoadLineAccountById(int id);
    void PrintAllAccountInfo() const;

    // ---- lookups: a pointer into the list or null
    // Null for a direct-IP line while direct-IP calls are not allowed.
    CAccount* GetAccountByAccountId(int id);
    CAccount* GetAccountBySIPName(const char* user, const char* server);
    CAccount* GetAccountByServerName(const char* server);
    // user name + "@" + server name.
    CAccount* GetAccountByFullName(const char* text);
    CAccount* GetAccountByUserInfo(const sipua_user_info_t* record);
    CAccount* GetDirectIPAccount();
    CAccount* GetNoEmptyServerAccount();
    int GetHotelingAccountId();
    int GetACDAccountId();
    CAccount* GetUsableAccount(bool skipDefault);
    CAccount* GetDefaultAccount() { return m_pDefaultAccount; }
    int GetDefaultAccountID() const { return m_iDefaultAccountId; }
    // Gives the default line; changes nothing.
    CAccount* SwitchDefaultAccount(bool flag);
    int GetLastVMailAccountId() const { return m_iLastVoiceMailID; }

    // ---- tests, lists and counts
    bool IsAllowIPCall() const;
    bool IsAllAccountDisable() const;
    // Appends copies in id order; special lines skipped when onlyNormal.
    void GetAccountList(std::list<CAccount>& list, bool onlyNormal) const;
    int GetAccountNum(bool onlyNormal) const;
    // Appends copies of the usable normal lines; true when list is not empty.
    bool GetValidAccountList(std::list<CAccount>& list) const;
    int GetUsableAccountCount();
    int GetMaxAccountNum(bool excludeOne) const { return excludeOne ? m_iMaxAccountNum - 1 : m_iMaxAccountNum; }

    // ---- default line
    bool SetDefaultAccount(CAccount* account);
    bool SetDefaultAccount(int id);
    // The settings screens' choice: stored in "DefaultAccountID".
    void SaveDefaultAccount(int id);
    void NotifyDefaultAccountChanged();
    void ProcessAccountDeviceTip();

    // ---- line states
    int LineStateChange(int id, LINE_STATE state, const char* extraText);
    int OnLineStateChange(QEL_MsgQueueHelper::msgObject& msg);
    int OnLineConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    int OnNetworkStateChange(QEL_MsgQueueHelper::msgObject& msg);
    void CheckNetworkStatus();
    void RefreshLineStateById(int id);
    void RefreshAllLineState();

    // ---- voice mail
    int OnNewVoiceMessage(QEL_MsgQueueHelper::msgObject& msg);
    void SetLastVMailAccountID(int id);

    // ---- hot desking
    void EmptyAccountById(int id);
    void EmptyAllAccount();
    void EraseAccountById(int id);
    void EraseAllAccount();

private:
    CAccountManager() = default;
    CAccountManager(const CAccountManager&) = delete;
    CAccountManager& operator=(const CAccountManager&) = delete;

    static int OnAccountMessage(QEL_MsgQueueHelper::msgObject& msg);
    int OnLineStateQuery(QEL_MsgQueueHelper::msgObject& msg);
    int OnServerChange(QEL_MsgQueueHelper::msgObject& msg);
    void WriteAllLineStateFile();
    void SortList();
    // The default line by the rule of every report: the configured line when
    // usable, else the current default when usable, else the first usable
    // normal line; announces when no line is left.
    void ElectDefaultAccount(bool announceNone);
    // Removes the first line with that id; *wasDefault set when it was the
    // default line (the reference is cleared first).
    bool RemoveAccount(int id, bool* wasDefault);
    // Moves a record out of the list into the records kept aside, disabled.
    void RetireAccount(std::list<CAccount>::iterator it);
    // Appends a loaded line to the list: into the record kept aside for its
    // id when there is one, else as a new record. The list is not sorted.
    CAccount& PlaceAccount(const CAccount& loaded);
    // Points the id index at the first record of each id; run after every
    // change of the list.
    void IndexLines();

    std::list<CAccount> m_listAccount;
    // Records of lines that left the list, at most one per line id: calls may
    // still point at them.
    std::list<CAccount> m_listRetired;
    // The first record of each line id from -2 (PSTN) to 6, null for none.
    enum { kIndexFirstId = -2, kIndexSize = 9 };
    CAccount* m_apLineById[kIndexSize] = {};
    // "EnableDirectIPCall" as last read, and the store's change count then.
    mutable unsigned long m_uAllowIPStamp = 0;
    mutable bool m_bAllowIPCall = false;
    CAccount* m_pDefaultAccount = nullptr;
    int m_iDefaultAccountId = 0;
    int m_iMaxAccountNum = 7;
    int m_iLastVoiceMailID = -1;
    int m_iUsableAccountCount = -1;
    bool m_bRegistered = false;
};
