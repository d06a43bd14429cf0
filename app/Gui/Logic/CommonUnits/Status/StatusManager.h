// The idle-screen status list (exported through CommonUnits/commonunits_status.h).
#pragma once

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommonUnits/commonunits_status.h"
#include "qel/msgqueue.h"

namespace NS_CU {

// Opens the idle-screen popup that belongs to a status. No state.
class CStatusManagerHelper {
public:
    void PopupStatus(int id);
    void ClickStatus(int id);
};

// Process-wide singleton. The main thread and the Bluetooth thread call it, so
// every operation runs under one lock of the list; notification 609 and the
// calls into the screens and the backlight are made after the lock is
// released, so a screen that reads the list in answer cannot deadlock it.
class CStatusManager {
public:
    struct StatusConfigItem {
        StatusConfigItem() { Reset(); }
        void Reset();
        int iGroup;
        int iSlot;
        int iPopupMode;
        bool bFlag;
    };

    struct StatusItem {
        StatusItem() { Reset(); }
        void Reset();
        int iId;
        std::string strText;
        int iPopupStatus;
    };

    // Created on first use (the constructor registers the message handler,
    // then MyInit runs).
    static CStatusManager* GetInstance();
    // MyFinal, then the manager is destroyed (handler unregistered, list freed).
    static void ReleaseInstance();
    // The next manager made reads the popup settings as the first of the
    // process does (test fixtures; the running phone reads them once).
    static void ForgetFirstConfig();

    void AddStatus(int id, const std::string& text);
    void RemoveStatus(int id);
    void RefreshStatus(int id, const std::string& text);
    int GetPopupStatus(int id);
    void SetPopupStatus(int id, int status);
    void ClearPopupFlag(int id);
    void PopupStatus(int id);
    void ClickStatus(int id);
    bool GetTopStateList(TopPhoneStateList* list);
    void TurnOn();
    void TurnOff();
    // Reads the voice-mail popup settings again into row 13.
    void FlushVoiceMailPopConfig();

    // Handler of the network, cable, IP-conflict, 2613, VPN and
    // configuration-change messages.
    static int OnStatusMessage(QEL_MsgQueueHelper::msgObject& msg);

    // The list's lock, re-entrant on its thread. Notifications raised while it
    // is held are sent when the outermost guard of the thread lets go.
    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

private:
    CStatusManager();
    ~CStatusManager();
    CStatusManager(const CStatusManager&) = delete;
    CStatusManager& operator=(const CStatusManager&) = delete;

    bool MyInit();
    void MyFinal();
    const StatusConfigItem* MyFindCfg(int id) const;
    StatusItem* MyFindItem(int id);
    StatusItem* MyFindItem(int id, const std::string& text);
    int MySId2GId(int id) const;
    void MyRemoveStatus(int id);
    void MyLoadConfig();
    void MyPostChanged();

    class CStartEvents;

    static CStatusManager* s_pInstance;

    std::map<int, StatusConfigItem> m_mapConfig;
    std::vector<StatusItem> m_vecFixed;  // rows with a fixed slot (none)
    std::list<StatusItem> m_listStatus;  // newest first, one per group
    bool m_bNotify;
    std::shared_ptr<CStatusManagerHelper> m_pHelper;
    std::unique_ptr<CStartEvents> m_pStartEvents;
};

}  // namespace NS_CU
