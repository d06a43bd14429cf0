// The call-completion service: one subscription to a callee's state at a
// time, requested with every outgoing call, offered as camp-on when the
// callee is busy and as call-back when the callee is free again.
#pragma once

#include <list>
#include <string>

#include "Account/SipClientRequest.h"
#include "CallCompletion/callcompletion_api.h"
#include "qel/msgqueue.h"

class CAccount;

namespace NS_CC {

// Log module of the call-completion traces.
enum { CC_LOG_MODULE = 18 };

// Request to the SIP client (0x4001a): wParam the call id, lParam 1 subscribe
// or 0 unsubscribe, data the 301-byte record.
typedef SipCallCompletionBlock CallCompletionRequest;
static_assert(sizeof(CallCompletionRequest) == 301, "call-completion request is 301 bytes");
// The party record of the SIP client's call-completion messages: three
// 100-byte texts (display name, user, server); shorter data reads as
// zero-filled, longer data is cut.
typedef sipua_user_info_t CallCompletionParty;
static_assert(sizeof(CallCompletionParty) == 300, "call-completion party record is 300 bytes");

// A server text without its port: "host:5060" gives "host", "10.0.0.1:5060"
// gives "10.0.0.1", "[2001:db8::1]:5060" gives "[2001:db8::1]"; a text whose
// last ':' is not followed by digits alone, or whose host part is no name,
// IPv4 address or bracketed IPv6 address (a bare IPv6 literal), stays whole.
std::string StripServerPort(const std::string& server);

class CCallCompletion {
public:
    // One subscription.
    struct ItemData {
        ItemData() { Reset(); }
        void Reset();

        char m_szRemoteDisplayName[100];
        char m_szRemoteUserName[100];
        char m_szRemoteServer[100];  // without port
        char m_szLocalDisplayName[100];
        char m_szLocalUserName[100];
        char m_szLocalServer[100];
        int m_iAccountId;
        int m_iCallId;
        int m_iStatus;
    };

    // Created on first use; its messages are registered then.
    static CCallCompletion* GetInstance();
    // Ends every subscription, unregisters the messages and deletes the service.
    static void ReleaseInstance();

    bool MyInit();
    bool MyFinal();

    bool Subscibe(int accountId, int callId, const char* displayName, const char* user, const char* server);
    // Ends the item of the call; false when there is none.
    bool Unsubscribe(int callId);
    // Ends the item of the line whose remote user and server match.
    bool Unsubscribe(int accountId, const char* user, const char* server);
    bool UnsubscribeAll();
    // Ends the items of the line; true when an unsubscribe request was posted.
    bool UnsubscribeAllByAccountId(int accountId);
    bool Wait(int callId);
    bool CallOut(int callId);
    bool GetSubscribeData(CallCompletionData* data);

    // Status of the only item, -1 without.
    int GetSubscribeStatus() const;
    // Status of the line's item with that remote user and server, -1 without.
    int GetSubscribeStatus(int accountId, const char* user, const char* server);
    // Sets the status of the only item; false without one.
    bool UpdateSubscribeStatus(int status);
    // Of the line's item with that user and server (remote or own pair).
    bool UpdateSubscribeStatus(int accountId, const char* user, const char* server, int status, bool remote = true);
    // Of the call's item.
    bool UpdateSubscribeStatus(int callId, int status);

    // The item of the call (taken out of the list when remove is set: the
    // caller then owns it), or null.
    ItemData* MyFind(int callId, bool remove);
    // The line's item whose remote (remote true) or own user and server
    // equal the texts as whole texts, or null.
    ItemData* MyFind(int accountId, const char* user, const char* server, bool remote, bool remove);

    // Registered handlers (each for a range of one id).
    static int OnSipMessage(QEL_MsgQueueHelper::msgObject& msg);
    static int OnBCMessage(QEL_MsgQueueHelper::msgObject& msg);

private:
    CCallCompletion() = default;
    ~CCallCompletion();
    CCallCompletion(const CCallCompletion&) = delete;
    CCallCompletion& operator=(const CCallCompletion&) = delete;

    bool MySubscibe(const ItemData& item, const char* displayName, const char* user, const char* server);
    bool MyUnsubscribe(const ItemData& item);
    // Posts the request to the item's line (subscribe needs a usable line,
    // unsubscribe only an existing one).
    bool SendRequest(const ItemData& item, bool subscribe, const char* displayName, const char* user,
                     const char* server);
    // Ends an item taken out of the list: unsubscribe request, then deleted.
    // Whether the request was posted.
    bool EndItem(ItemData* item);
    static bool IsSwitchOn();

    int HandleSipMessage(QEL_MsgQueueHelper::msgObject& msg);
    int HandleBCMessage(QEL_MsgQueueHelper::msgObject& msg);
    void OnCallEstablished(int callId, int accountId);
    void OnCallFailed(int callId, int sipStatus);
    void OnSubscribeResult(int accountId, int result, const CallCompletionParty& party);
    void OnStatusUpdate(int accountId, bool calleeFree, const CallCompletionParty& party);

    std::list<ItemData*> m_listItem;
    bool m_bRegistered = false;
};

}  // namespace NS_CC
