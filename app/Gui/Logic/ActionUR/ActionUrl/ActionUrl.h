// The action-URL service: each of 42 phone events has a URL template under a
// configuration key of its own; raising the event fills in the phone's and
// the caller's data and fetches the URL (HTTP GET, the answer discarded).
// Call events also go to the remote call-control server ("AURemoteIP" +
// the event's operation string), and the UC server ("AUUCServer") is told
// the phone's address and lines. Main thread only.
//
// Each of the three channels (event URLs, call control, UC server) sends its
// requests one after another, in the order they were raised: the next starts
// when the one in flight has come back. While one is in flight, at most
// kMaxWaiting wait behind it; a further one drops the oldest waiting (logged),
// so a dead receiver cannot make the queue grow.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ActionUR/actionur_api.h"
#include "TaskAction/taskaction_api.h"
#include "qel/msgqueue.h"
#include "qel/thread.h"

namespace NS_AU {

class CActionUrl : public NS_TA::CTaskActionCallbackBase {
public:
    // The object, made on first use (which sends event 1 and starts the
    // start-up timer).
    static CActionUrl* GetInstance();
    // Unregisters the messages, stops the timer, drops the waiting requests,
    // releases the jobs in flight (their results are not waited for) and
    // deletes the object. The teardown calls it once the task-action workers
    // have stopped.
    static void ReleaseInstance();
    // The object when it exists (no creation).
    static CActionUrl* PeekInstance() { return m_pInst; }
    // Requests that may wait behind the one in flight on a channel.
    static constexpr size_t kMaxWaiting = 32;
    // Fetches started whose result has not come back yet (one per channel at
    // most); none means no request waits either.
    int JobsInFlight() const;
    // Requests waiting behind the one in flight, on every channel.
    size_t RequestsWaiting() const;
    // The jobs in flight, one per busy channel.
    std::vector<NS_TA::CNetworkFileAction*> JobsInHand() const;

    // The event's URL with an empty record, or with the record.
    bool Send(int event);
    bool Send(int event, const ActionUrlData& data);
    // The remote call-control path of a call event ("offHook.do", ...), null
    // for events without one.
    static const char* GetOperationString(int event);
    // The text with the variables filled in ("$ip", "$mac", "$model",
    // "$firmware", then the record's), in one pass from left to right: each
    // value percent-encoded where it could change the URL's structure ('&',
    // '#', '?', '%', '+', blanks, control and non-ASCII bytes) and never
    // scanned again. "$ip" is the current WAN address.
    std::string MyReplaceVar(const std::string& text, const ActionUrlData& data);
    // The phone's address, model and lines to "AUUCServer" (nothing when the
    // key is empty); the address sent is remembered for IsIPChange.
    void SendPhoneInfo();
    // "OK.do?cstaSupport=1" to the call-control server ("AURemoteIP").
    void SendIpOk();
    // "sip:user@server" of every enabled line that is not direct-IP and has
    // both, joined by ",", appended to out.
    void GetAccountList(std::string& out);
    // Whether the WAN address differs from the one last reported to the UC
    // server.
    bool IsIPChange();

    bool OnTimeOut(QEL_MsgQueueHelper::msgObject& msg);
    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

    CActionUrl(const CActionUrl&) = delete;
    CActionUrl& operator=(const CActionUrl&) = delete;

private:
    CActionUrl();
    ~CActionUrl() override;

    // One channel's requests, sent one after another.
    struct Channel {
        explicit Channel(const char* name) : m_pName(name) {}
        const char* m_pName;
        NS_TA::CNetworkFileAction* m_pInFlight = nullptr;
        std::deque<std::string> m_listWaiting;  // URLs, the oldest first
    };

    void MyInit();
    void MyFinal();
    bool MySend(int event, const ActionUrlData& data);
    // Sends the URL on the channel: at once when nothing is in flight there
    // (false when the job cannot be started), else behind the waiting ones
    // (true).
    bool Fetch(Channel& channel, const std::string& url);
    // Starts the asynchronous download of the URL into the scratch file as
    // the channel's job in flight.
    bool Start(Channel& channel, const std::string& url);
    // Starts the oldest waiting request of an idle channel (skipping those
    // that cannot be started).
    void StartNext(Channel& channel);
    std::vector<Channel*> Channels() { return {&m_channelEvent, &m_channelCallControl, &m_channelUcServer}; }
    std::vector<const Channel*> Channels() const
    {
        return {&m_channelEvent, &m_channelCallControl, &m_channelUcServer};
    }

    std::map<int, std::string> m_mapEventKey;
    std::string m_strLastIP;
    chThreadTimer m_timerStartup;
    Channel m_channelEvent{"event"};
    Channel m_channelCallControl{"call-control"};
    Channel m_channelUcServer{"UC server"};

    static CActionUrl* m_pInst;
};

// 0x2002 (network address): phone information when the address changed;
// 0x10007 with wParam 3 (line settings): phone information. Returns 1.
int OnConfigChangeMsg(QEL_MsgQueueHelper::msgObject& msg);

}  // namespace NS_AU
