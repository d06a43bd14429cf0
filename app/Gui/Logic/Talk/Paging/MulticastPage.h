// Multicast paging: pages sent to and received from IP multicast groups,
// each shown as a call of its own (a single session in the talking routine
// whose call information has call type 5).
#pragma once

#include <list>
#include <string>

#include "paging/paging.h"

class CCallInfo;
class CDssKeyBindSession;
struct VOICE_PARAM;
namespace QEL_MsgQueueHelper {
class msgObject;
}

// One listened group: the slot (1 to 10, also the page priority, 1 the
// highest), the label shown as the caller and the address ip:port.
struct RECPage_Info {
    int iIndex = 0;
    std::string strLabel;
    std::string strAddress;
};

class CMulticastPage {
public:
    static CMulticastPage& GetInstance();
    // Start-up: the paging library, its events, the handlers and the listen
    // groups of /config/user/MulticastPage.cfg.
    static void InitInfo();

    // Whether the address (ip:port) is a multicast group address with a port.
    static bool BeMulticastIP(const std::string& address);
    // A page sent to the group; key (may be null) becomes the session's key.
    bool CallPageOut(const std::string& label, const std::string& address, CDssKeyBindSession* key);
    bool ReceiveCallInPage(PAGING_PARAM_T* page);
    bool BreakOffCallInPage(PAGING_PARAM_T* page);
    // Starts or stops the stream of the page session that holds the call id.
    bool PagingTalkSwitch(int callId, bool start);
    bool StartPagingTalk(PAGING_PARAM_T* page);
    bool StopPagingTalk(PAGING_PARAM_T* page, STOPPAGE kind);
    // Offers the waiting pages again (always true).
    bool RestartWaitPage();
    void OnNetworkChange(bool ready);
    void InitListenInfo();
    void ChangeListen(int slot);

    int GetRtpPort();
    static const char* GetCodecNameByID(int payload);
    static int GetCodecIDByName(const char* name);
    RECPage_Info* GetPageById(int slot);
    int GetPriorityByIP(const char* ip, int port);
    RECPage_Info* ExistInList(const char* address);
    static PAGING_PARAM_T GetPageInfo(const RECPage_Info* entry);
    void SetVoiceParam(VOICE_PARAM* block, PAGING_PARAM_T* page);
    void SetMultiPageParam(CCallInfo* callInfo, PAGING_PARAM_T* page);
    void SetPageVoiceParam(CCallInfo* callInfo, PAGING_PARAM_T* page);
    // 0 take the page, 1 keep it waiting, 2 drop it.
    int CheckRecvCondition(int priority);
    void AddWaitPage(const PAGING_PARAM_T* page);
    void RemoveWaitPage(const PAGING_PARAM_T* page);
    void ClearWaitList();
    void ClearPageList();
    void RemoveListenByID(RECPage_Info* entry);
    void RemoveAllListenPaging();
    static void PrintPage(const PAGING_PARAM_T* page);

    // What is listened to and waiting (for the screens and tests).
    const std::list<RECPage_Info*>& GetListenList() const { return m_listListen; }
    size_t GetWaitCount() const { return m_listWait.size(); }

    static int OnPagingListenMsg(QEL_MsgQueueHelper::msgObject& msg);
    static int OnPagingConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    static int OnPagingNetworkChange(QEL_MsgQueueHelper::msgObject& msg);

private:
    CMulticastPage();
    ~CMulticastPage();
    CMulticastPage(const CMulticastPage&) = delete;
    CMulticastPage& operator=(const CMulticastPage&) = delete;

    // A page session set up and started (both directions).
    bool MyStartPageSession(class CSingleSession* session, CCallInfo* info);

    int m_iCurrentPort;
    int m_iMinPort;
    int m_iMaxPort;
    int m_iDTMFPayload;
    int m_iReceivePriority;
    bool m_bPageBarge;
    char m_szSendCodec[16];
    std::list<RECPage_Info*> m_listListen;
    std::list<PAGING_PARAM_T*> m_listWait;
};
