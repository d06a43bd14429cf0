// The shared-line manager: one appearance-state object for each line (made
// at start-up, or at the first line event or status text of a line that
// appeared later), the shared-line messages, seizing and releasing a
// call's appearance, and the shared-calls menu.
#pragma once

#include <map>
#include <string>

#include "BroadSoftSCA/SCAStatusManager.h"
#include "qel/msgqueue.h"

class CAccount;
class CCallInfo;

// What the shared-calls menu is handed: it reads the list through the
// pointer, so it always shows the latest states.
struct ScaMenuData {
    ScaInfoList* pListInfo = nullptr;
    CAccount* pAccount = nullptr;
    int iShowTime = 10000;  // ms
};

enum {
    SCA_MSG_ACCOUNT_STATUS_CHANGED = 2121,
    SCA_MSG_CALL_PARK_NOTIFY = 2557,
    SCA_MSG_CALLSTATUS_INFO = 0xa0034,
};

class CSCAManager {
public:
    static CSCAManager& GetInstance();
    ~CSCAManager();
    CSCAManager(const CSCAManager&) = delete;
    CSCAManager& operator=(const CSCAManager&) = delete;

    void Init();
    void ReleaseScaMap();

    CSCAStatusManager* GetManagerByAccount(int line);
    int GetCurrentSCAStatus(int line);
    void UpdateLightInfo(int line);
    bool ShowSCAStatus(int line);
    void FlashShowMenu(int line);
    SCA_CallIn_Info* GetCallInData(int line, int index);
    bool GetLineIndexCallInfo(int line, int index, std::string& displayName, std::string& uri);
    CSingleSession* GetSessionBySCAStatus(int state, int line);
    int GetStatusByIndex(int index, int line);
    int GetFirstIndexByStatus(int state, int line);
    void ParseSCANotify(const std::string& text, int line);
    int GetFirstFreeIndex(int line);
    void SetFreeIndex(int index, int line);

    void SeizeLine(CCallInfo* call, bool seize);

    const ScaMenuData& GetMenuData() const { return m_menuData; }

    static int OnStatusInfo(QEL_MsgQueueHelper::msgObject& msg);
    static int OnAccountChange(QEL_MsgQueueHelper::msgObject& msg);

private:
    CSCAManager() = default;
    CSCAStatusManager* AddManager(int line);
    // A line that appeared after start-up (0 to 5, existing, without status
    // manager) gets one, made as start-up makes them.
    void AddManagerForNewLine(int line);

    std::map<int, CSCAStatusManager*> m_mapStatus;
    ScaMenuData m_menuData;
};
