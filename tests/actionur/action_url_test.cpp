// The action URL against a real HTTP server on 127.0.0.1: what the server
// saw for each event, the remote call-control channel, the UC server's phone
// information and when it goes out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ActionUR/ActionUrl/ActionUrl.h"
#include "ActionUR/actionur_api.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "actionur_fixture.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

using aurtest::ActionUrTest;
using aurtest::paths;

// The keys of the events that have no remote operation.
std::string keyOf(int event)
{
    static const std::map<int, const char*> keys = {
        {1, "AUSetupCompleted"},      {2, "AULogOn"},           {3, "AULogOff"},
        {4, "AURegisterFailed"},      {18, "AUOpenDnd"},        {19, "AUCloseDnd"},
        {20, "AUOpenAlwaysForward"},  {21, "AUCloseAlwaysForward"}, {22, "AUOpenBusyForward"},
        {23, "AUCloseBusyForward"},   {24, "AUOpenNoAnswerForward"}, {25, "AUCloseNoAnswerForward"},
        {35, "AUMissedCall"},         {36, "AUBusyToIdle"},     {37, "AUIdleToBusy"},
        {38, "AUIpChanged"},          {40, "AUAutopFinish"},
    };
    return keys.at(event);
}

class ActionUrlTest : public ActionUrTest {};

TEST_F(ActionUrlTest, AnEventsUrlIsFetchedWithEveryVariableFilledIn)
{
    setKey("AUEstablished",
           "  " + hostPath("/ev?ip=$ip&mac=$mac&model=$model&fw=$firmware&url=$active_url&user=$active_user"
                           "&host=$active_host&local=$local&remote=$remote&dl=$display_local&dr=$display_remote"
                           "&id=$call_id&d=$duration&dir=$callDirection&n=$callNumber&t=$target&x=$unknown") +
               "  ");
    ActionUrlData data = callData();
    data.m_strTarget = "300";
    data.m_strAccountId = "77777";
    data.m_strNoAnswerDelay = "88888";
    EXPECT_TRUE(ActionUR_SendUrlAndData(16, data));
    EXPECT_EQ(seen(), std::vector<std::string>{
                          "/ev?ip=192.168.0.10&mac=00-15-65-A1-B2-C3&model=P70%20Desk&fw=1.0.0.1"
                          "&url=sip:100@pbx.example.net&user=100&host=pbx.example.net&local=sip:100@pbx.example.net"
                          "&remote=sip:200@far.example.net&dl=Alice&dr=Bob&id=5&d=42&dir=in&n=200&t=300&x=$unknown"});
}

TEST_F(ActionUrlTest, WhatIsSentAndWhatNot)
{
    const struct {
        const char* name;
        int event;
        std::string key;  // of the event ("" none)
        std::vector<std::string> seen;
        bool result;
    } cases[] = {
        {"no scheme: http:// put in front", 2, hostPath("/on?u=$active_user"), {"/on?u=100"}, true},
        {"a scheme of its own is kept", 2, url("/own"), {"/own"}, true},
        {"an empty key", 2, "", {}, false},
        {"a blank key", 2, "   ", {}, false},
        {"event 0 is no event", 0, hostPath("/zero"), {}, false},
        {"event 43 is no event", 43, hostPath("/x"), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setKey("AULogOn", c.key);
        EXPECT_EQ(ActionUR_SendUrlAndData(c.event, lineData()), c.result);
        EXPECT_EQ(seen(), c.seen);
        clearSeen();
    }
}

TEST_F(ActionUrlTest, NothingIsSentBeforeStartUpEndsAndNothingIsKeptForLater)
{
    setKey("AULogOn", hostPath("/on"));
    g_bAfterInit = false;
    EXPECT_FALSE(ActionUR_SendUrlAndData(2, lineData()));
    g_bAfterInit = true;
    EXPECT_FALSE(ActionUR_SendUrl(3));
    EXPECT_TRUE(seen().empty());
    // The journal line of every call stays as the callers' tests read it.
    EXPECT_EQ(journalOf("ActionUR_SendUrl"),
              (std::vector<std::string>{"ActionUR_SendUrlAndData(2, sip:100@pbx.example.net, 100, pbx.example.net)",
                                        "ActionUR_SendUrl(3)"}));
}

TEST_F(ActionUrlTest, CallEventsAlsoGoToTheRemoteCallControlServer)
{
    configParser_SetConfigString("AURemoteIP", url("/csta/").c_str());
    // No key of its own: the remote channel still gets the event, the send
    // itself is false.
    EXPECT_FALSE(ActionUR_SendUrlAndData(5, callData()));
    EXPECT_EQ(seen(), std::vector<std::string>{"/csta/offHook.do"});
    clearSeen();
    EXPECT_FALSE(ActionUR_SendUrlAndData(7, callData()));
    EXPECT_FALSE(ActionUR_SendUrlAndData(8, callData()));
    EXPECT_EQ(seenSorted(), (std::vector<std::string>{"/csta/incomingCall.do?callNumber=200&display_remote=Bob&csta_id=5",
                                                      "/csta/rejectIncomingCall.do&csta_id=5"}));
    clearSeen();
    // Events without an operation: their own URL only.
    for (int event : {1, 2, 3, 4, 18, 19, 20, 21, 22, 23, 24, 25, 35, 36, 37, 38, 40}) {
        SCOPED_TRACE(event);
        setKey(keyOf(event), hostPath("/own/" + std::to_string(event)));
        EXPECT_TRUE(ActionUR_SendUrlAndData(event, callData()));
        EXPECT_EQ(seen(), std::vector<std::string>{"/own/" + std::to_string(event)});
        setKey(keyOf(event), "");
        clearSeen();
    }
}

TEST_F(ActionUrlTest, OutsideTextsCannotChangeTheUrlsStructure)
{
    // A caller's display name and number come from the SIP peer.
    setKey("AUIncomingCall", hostPath("/in?name=$display_remote&n=$callNumber&mac=$mac"));
    ActionUrlData data = callData();
    data.m_strDisplayRemote = "Bob&x=1 $mac#?%+";
    data.m_strCallNumber = "sip:100@host";
    EXPECT_TRUE(ActionUR_SendUrlAndData(7, data));
    EXPECT_EQ(seen(), std::vector<std::string>{"/in?name=Bob%26x=1%20$mac%23%3F%25%2B&n=sip:100@host&mac=00-15-65-A1-B2-C3"});
}

TEST_F(ActionUrlTest, TheUcServerIsToldTheAddressModelAndLines)
{
    const struct {
        const char* name;
        std::string server;
        int lines;
        std::string seen;
    } cases[] = {
        {"without a slash: one is put in", url("/uc"), 2,
         "/uc/KorvaneIPDeskPal.do?phoneIP=192.168.0.10&phoneType=P70&account=sip:100@pbx.example.net,sip:101@pbx.example.net"},
        {"with a slash: none more", url("/uc/"), 1,
         "/uc/KorvaneIPDeskPal.do?phoneIP=192.168.0.10&phoneType=P70&account=sip:100@pbx.example.net"},
        {"no usable line", url("/uc/"), 0, "/uc/KorvaneIPDeskPal.do?phoneIP=192.168.0.10&phoneType=P70&account="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLines(c.lines);
        configParser_SetConfigString("AUUCServer", c.server.c_str());
        ActionUR_SendPhoneInfo();
        EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
        clearSeen();
    }
    // No server: nothing.
    configParser_SetConfigString("AUUCServer", "");
    ActionUR_SendPhoneInfo();
    EXPECT_TRUE(seen().empty());
}

TEST_F(ActionUrlTest, AddressChangesAndLineChangesTellTheUcServerAgain)
{
    configParser_SetConfigString("AUUCServer", url("/uc/").c_str());
    setKey("AULogOn", hostPath("/on?ip=$ip"));
    ActionUR_SendPhoneInfo();
    clearSeen();
    // The same address: nothing.
    postAndWait(0x2002, 0, 0);
    EXPECT_TRUE(seen().empty());
    // A new address that an event URL used first is still reported (the
    // check compares with what the UC server was told).
    setWanAddress("192.168.0.77");
    EXPECT_TRUE(ActionUR_SendUrlAndData(2, lineData()));
    EXPECT_EQ(seen(), std::vector<std::string>{"/on?ip=192.168.0.77"});
    clearSeen();
    postAndWait(0x2002, 0, 0);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_NE(seen()[0].find("phoneIP=192.168.0.77&"), std::string::npos);
    clearSeen();
    postAndWait(0x2002, 0, 0);
    EXPECT_TRUE(seen().empty());
    // Line settings changed (group 3): reported; other groups not.
    postAndWait(0x10007, 4, 0);
    EXPECT_TRUE(seen().empty());
    postAndWait(0x10007, 3, 0);
    EXPECT_EQ(seen().size(), 1u);
}

TEST_F(ActionUrlTest, TheStartUpTimerSendsThePhoneInformationOnceStartUpHasEnded)
{
    configParser_SetConfigString("AUUCServer", url("/uc/").c_str());
    setKey("AUSetupCompleted", hostPath("/setup"));
    g_bAfterInit = false;
    ASSERT_TRUE(ActionUr_Init());
    // Made while the start-up is still on: event 1 is dropped for good.
    platform::advanceClock(10000);
    waitForJobs();
    EXPECT_TRUE(seen().empty());
    g_bAfterInit = true;
    platform::advanceClock(10000);
    waitForJobs();
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].compare(0, 24, "/uc/KorvaneIPDeskPal.do?"), 0);
    clearSeen();
    platform::advanceClock(30000);
    waitForJobs();
    EXPECT_TRUE(seen().empty()) << "the timer ends at its first tick after start-up";
    // Teardown releases the action URI only: events still go out.
    ActionUr_Final();
    EXPECT_TRUE(ActionUR_SendUrl(1));
    EXPECT_EQ(seen(), std::vector<std::string>{"/setup"});
}

// The keys of the call events used below.
std::string callKeyOf(int event)
{
    static const std::map<int, const char*> keys = {
        {5, "AUOffHook"},   {6, "AUOnHook"},    {13, "AUCallOut"},     {16, "AUEstablished"},
        {17, "AUTerminated"}, {31, "AUHold"},   {32, "AUUnHold"},      {33, "AUMute"},
        {34, "AUUnMute"},   {41, "AURemoteHold"}, {42, "AURemoteUnHold"},
    };
    return keys.at(event);
}

// The paths that begin with the prefix, without it and cut at the first '.'
// or '?' ("/csta/hold.do?..." gives "hold").
std::vector<std::string> namesUnder(const std::vector<std::string>& seen, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::string& path : seen) {
        if (path.compare(0, prefix.size(), prefix) == 0) {
            const std::string rest = path.substr(prefix.size());
            names.push_back(rest.substr(0, rest.find_first_of(".?")));
        }
    }
    return names;
}

// Events raised one right after another reach each receiver in the order
// they were raised, on the event URLs and on the call-control channel.
TEST_F(ActionUrlTest, TheEventsOfACallReachEachReceiverInTheOrderTheyWereRaised)
{
    configParser_SetConfigString("AURemoteIP", url("/csta/").c_str());
    const int call[] = {5, 13, 16, 33, 34, 31, 32, 41, 42, 31, 17, 6};
    std::vector<std::string> raised;
    for (int event : call) {
        setKey(callKeyOf(event), hostPath("/ev/" + std::to_string(event)));
    }
    for (int event : call) {
        EXPECT_TRUE(ActionUR_SendUrlAndData(event, callData()));
        raised.push_back(std::to_string(event));
    }
    const std::vector<std::string> all = seen();
    EXPECT_EQ(namesUnder(all, "/ev/"), raised);
    EXPECT_EQ(namesUnder(all, "/csta/"),
              (std::vector<std::string>{"offHook", "callOut", "established", "mute", "unMute", "hold", "unHold",
                                        "RemoteHold", "RemoteUnHold", "hold", "terminated", "onHook"}));
}

// A slow receiver: the hang-up that follows a hold waits until the hold's
// request has been answered.
TEST_F(ActionUrlTest, AnEventWaitsUntilTheOneBeforeItHasBeenAnswered)
{
    configParser_SetConfigString("AURemoteIP", url("/held/").c_str());
    EXPECT_FALSE(ActionUR_SendUrlAndData(31, callData()));
    EXPECT_FALSE(ActionUR_SendUrlAndData(17, callData()));
    ASSERT_TRUE(platform::pumpUntil([&] { return !paths(server.Requests()).empty(); }, 20000));
    NS_AU::CActionUrl* self = NS_AU::CActionUrl::PeekInstance();
    EXPECT_EQ(self->JobsInFlight(), 1);
    EXPECT_EQ(self->RequestsWaiting(), 1u);
    server.AddFile("release-hold.do", "");
    server.AddFile("release-terminated.do", "");
    EXPECT_EQ(namesUnder(seen(), "/held/"), (std::vector<std::string>{"hold", "terminated"}));
}

// A receiver that does not answer: behind the request in flight at most
// kMaxWaiting wait; each further one drops the oldest waiting, with a log
// line. Once the receiver answers, the newest go out in their order.
TEST_F(ActionUrlTest, AReceiverThatDoesNotAnswerCannotMakeTheQueueGrow)
{
    platform::LogCapture log;
    setKey("AULogOn", url("/held/on?n=$active_user"));
    const size_t extra = 8;
    const size_t count = 1 + NS_AU::CActionUrl::kMaxWaiting + extra;
    for (size_t i = 0; i < count; ++i) {
        ActionUrlData data = lineData();
        data.m_strActiveUser = std::to_string(i);
        EXPECT_TRUE(ActionUR_SendUrlAndData(2, data));
    }
    NS_AU::CActionUrl* self = NS_AU::CActionUrl::PeekInstance();
    EXPECT_EQ(self->JobsInFlight(), 1);
    EXPECT_EQ(self->RequestsWaiting(), NS_AU::CActionUrl::kMaxWaiting);
    size_t dropped = 0;
    for (const auto& line : log.lines()) {
        dropped += line.text.find("the event receiver is behind") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(dropped, extra);
    server.AddFile("release-on", "");
    std::vector<std::string> expected = {"/held/on?n=0"};
    for (size_t i = 1 + extra; i < count; ++i) {
        expected.push_back("/held/on?n=" + std::to_string(i));
    }
    EXPECT_EQ(seen(), expected);
}

// The teardown stops the workers (each finishes the job in hand), then the
// action URL releases its jobs, whose results can no longer be delivered, and
// drops the requests that wait; none of them is sent.
TEST_F(ActionUrlTest, TheTeardownReleasesTheJobsStillOutAndSendsNothingMore)
{
    platform::LogCapture log;
    setKey("AULogOn", url("/held/on"));
    configParser_SetConfigString("AURemoteIP", url("/held/").c_str());
    configParser_SetConfigString("AUUCServer", url("/held/").c_str());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ActionUR_SendUrlAndData(2, lineData()));
        EXPECT_FALSE(ActionUR_SendUrlAndData(i == 0 ? 5 : 6, callData()));
        ActionUR_SendPhoneInfo();
    }
    NS_AU::CActionUrl* self = NS_AU::CActionUrl::PeekInstance();
    std::vector<NS_TA::CNetworkFileAction*> jobs = self->JobsInHand();
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(self->RequestsWaiting(), 3u);
    for (NS_TA::CNetworkFileAction* job : jobs) {
        job->AddRef();
    }
    ASSERT_TRUE(platform::pumpUntil([&] { return paths(server.Requests()).size() == 3; }, 20000));
    for (const char* name : {"release-on", "release-offHook.do", "release-onHook.do", "release-KorvaneIPDeskPal.do"}) {
        server.AddFile(name, "");
    }
    NS_TA::CTaskActionThreadManager::RemoveInstance();
    NS_AU::CActionUrl::ReleaseInstance();
    for (NS_TA::CNetworkFileAction* job : jobs) {
        EXPECT_EQ(job->GetReferCount(), 1) << "only the test's own reference is left";
        job->Release();
    }
    EXPECT_TRUE(log.contains("Action URL: stopped with 3 request(s) in flight (released), 3 waiting (dropped)"))
        << log.all();
    EXPECT_EQ(paths(server.Requests()).size(), 3u);
}

TEST_F(ActionUrlTest, CredentialsInAUrlAreUsedAndNeverLogged)
{
    platform::LogCapture log;
    // "user:secret" as the server's basic-authentication route expects it.
    setKey("AULogOn", "http://user:secret@127.0.0.1:" + std::to_string(server.Port()) + "/auth/dXNlcjpzZWNyZXQ=/a");
    EXPECT_TRUE(ActionUR_SendUrlAndData(2, lineData()));
    waitForJobs();
    const std::vector<std::string> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("Basic dXNlcjpzZWNyZXQ="), std::string::npos) << requests.back();
    EXPECT_FALSE(log.contains("secret")) << log.all();
}

}  // namespace
