// Multicast paging: listen groups from real MulticastPage.cfg files, pages
// raised by the paging library on its own thread, priorities, the wait list
// and pages sent.
#include <gmock/gmock.h>

#include <cstring>

#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Paging/MulticastPage.h"
#include "call_flow.h"
#include "paging/paging.h"
#include "platform/log_capture.h"
#include "qel/thread.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives the paging singleton from three sides: slot files re-read on a posted settings change,
// events raised on the library's thread and pumped through the main queue, and direct calls.
// Results are read back from the platform journal, the listen and wait lists, the session list and
// the log. The singleton and the paging library outlive a single test, so set-up and tear-down
// both reset them. A raised event has no effect until the main queue is pumped, and a changed
// setting is followed by a settings message before its effect is checked.
class PagingTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        platform::paging::reset();
        CallFlowTest::SetUp();
        root.write("/config/system/device.ini",
                   "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\nwan_ip = 10.0.0.2\n");
        dnd_OffAll();
        clearSeen();
    }
    void TearDown() override
    {
        dnd_OffAll();
        CallFlowTest::TearDown();
        // The instance is shared by the whole test program, so a page left waiting here would be
        // counted by the next test's GetWaitCount.
        CMulticastPage::GetInstance().ClearWaitList();
        CMulticastPage::GetInstance().ClearPageList();
        platform::paging::reset();
    }

    CMulticastPage& page() { return CMulticastPage::GetInstance(); }
    // Writes the slots ("" leaves a slot out) and re-reads them as a change of
    // the paging settings does.
    void writeSlots(const std::vector<std::pair<int, std::string>>& slots, bool reread = true)
    {
        std::string text;
        for (const auto& slot : slots) {
            text += "[ListenAddress" + std::to_string(slot.first) + "]\nIPAddress = " + slot.second + "\n";
        }
        root.write("/config/user/MulticastPage.cfg", text);
        if (reread) {
            // 42 is the wParam that leads to a re-read; the port test also posts 41 and expects
            // nothing to be read.
            post(CONFIG_MSG_BCAST_CHANGED, 42, 0);
        }
    }
    std::vector<std::string> listenCalls()
    {
        std::vector<std::string> out;
        for (const std::string& e : platform::journal::entries()) {
            if (e.rfind("paging_add_listen(", 0) == 0 || e.rfind("paging_remove_listen(", 0) == 0) {
                // "paging_add_listen(in=1 ... group=G:P ...)" -> "add G:P"
                const size_t g = e.find("group=");
                const std::string group = e.substr(g + 6, e.find(' ', g) - g - 6);
                // "paging_" is seven characters long, so index 7 is the first letter of "add" or
                // "remove".
                out.push_back((e[7] == 'a' ? "add " : "remove ") + group);
            }
        }
        return out;
    }
    std::vector<std::string> listened()
    {
        std::vector<std::string> out;
        for (const RECPage_Info* entry : page().GetListenList()) {
            out.push_back(std::to_string(entry->iIndex) + " " + entry->strAddress + " " + entry->strLabel);
        }
        return out;
    }
    static PAGING_PARAM_T record(const char* group, int port, const char* sender = "10.0.0.9")
    {
        PAGING_PARAM_T r;
        // Fields not set below, codec_name among them, then read as zero or empty instead of stack
        // bytes.
        std::memset(&r, 0, sizeof(r));
        std::snprintf(r.remoteIp, sizeof(r.remoteIp), "%s", group);
        r.udpPort = port;
        std::snprintf(r.request_ip_address, sizeof(r.request_ip_address), "%s", sender);
        r.payload = 0;
        return r;
    }
    // A page raised by the library's thread, then the main queue pumped.
    void pageArrives(const PAGING_PARAM_T& r, bool start = true)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the pump below is
        // skipped but the test goes on.
        ASSERT_TRUE(platform::paging::raiseEvent(start ? PAGING_EVENT_START : PAGING_EVENT_STOP, r));
        platform::runUntilIdle();
    }
};

TEST_F(PagingTest, OnlyValidGroupsAreListenedTo)
{
    // Slots 1 to 8 each break one rule: no port, port above 65535, first octet below 224, first
    // octet above 239, three octets, port 0, a letter in the port, an overlong address. Slots 9
    // and 10 are valid, the latter with the highest port, and get default labels made from their
    // slot numbers.
    writeSlots({{1, "224.0.0.1"},
                {2, "224.0.1.1:65536"},
                {3, "223.255.0.1:5003"},
                {4, "240.0.0.1:5004"},
                {5, "224.0.0:5005"},
                {6, "239.1.1.1:0"},
                {7, "239.1.1.1:12a"},
                {8, std::string(300, '2') + ":5008"},
                {9, "239.1.1.9:5009"},
                {10, "224.0.0.10:65535"}});
    EXPECT_THAT(listenCalls(), ElementsAre("add 239.1.1.9:5009", "add 224.0.0.10:65535"));
    EXPECT_THAT(listened(), ElementsAre("9 239.1.1.9:5009 Paging9", "10 224.0.0.10:65535 Paging10"));
    // Only the last text is valid. The twenty-digit port does not fit even in 64 bits, so a parser
    // that wraps on overflow could take it for a usable port.
    for (const char* text : {"", ":5000", "239.1.1.1:", "239.1.1.1:99999999999999999999", "239.1.1.1:5000"}) {
        EXPECT_EQ(CMulticastPage::BeMulticastIP(text), std::string(text) == "239.1.1.1:5000") << text;
    }
}

TEST_F(PagingTest, OnePortBelongsToTheLowestSlotThatNamesIt)
{
    // Written directly because writeSlots has no way to give a Label.
    root.write("/config/user/MulticastPage.cfg",
               "[ListenAddress2]\nIPAddress = 224.1.1.2:6000\nLabel = Floor\n"
               "[ListenAddress5]\nIPAddress = 224.1.1.5:6000\n");
    post(CONFIG_MSG_BCAST_CHANGED, 42, 0);
    EXPECT_THAT(listened(), ElementsAre("2 224.1.1.2:6000 Floor"));
    EXPECT_THAT(listenCalls(), ElementsAre("add 224.1.1.2:6000"));

    // Slot 2 cleared: in the same re-read slot 5's group takes the port.
    platform::journal::clear();
    writeSlots({{5, "224.1.1.5:6000"}});
    EXPECT_THAT(listened(), ElementsAre("5 224.1.1.5:6000 Paging5"));
    // ElementsAre checks order too: the old group must let go of port 6000 before the new one
    // takes it.
    EXPECT_THAT(listenCalls(), ElementsAre("remove 224.1.1.2:6000", "add 224.1.1.5:6000"));

    // Slot 2 names the port again: the listen moves to slot 2's group.
    platform::journal::clear();
    writeSlots({{2, "224.1.1.2:6000"}, {5, "224.1.1.5:6000"}});
    EXPECT_THAT(listened(), ElementsAre("2 224.1.1.2:6000 Paging2"));
    EXPECT_THAT(listenCalls(), ElementsAre("remove 224.1.1.5:6000", "add 224.1.1.2:6000"));

    // Another wParam of the settings change reads nothing.
    platform::journal::clear();
    // The file is emptied without a re-read, so if message 41 did read it, a remove of slot 2's
    // group would appear in the journal.
    writeSlots({}, false);
    post(CONFIG_MSG_BCAST_CHANGED, 41, 0);
    EXPECT_THAT(listenCalls(), IsEmpty());
}

TEST_F(PagingTest, NetworkLossDropsEveryListenAndItsReturnReadsThemAgain)
{
    writeSlots({{1, "224.1.1.1:6001"}, {3, "224.1.1.3:6003"}});
    platform::journal::clear();
    setNetwork(false, true);
    post(0x2001, 0, 0);
    EXPECT_THAT(listenCalls(), ElementsAre("remove 224.1.1.1:6001", "remove 224.1.1.3:6003"));
    EXPECT_THAT(listened(), IsEmpty());
    // Without network nothing is read, nothing sent and no page taken.
    writeSlots({{1, "224.1.1.1:6001"}});
    EXPECT_THAT(listened(), IsEmpty());
    EXPECT_FALSE(talkLogic_CallPagingOut("All", "224.1.1.1:6001", nullptr));
    EXPECT_FALSE(page().ReceiveCallInPage(nullptr));
    // 2 is the answer for no network; elsewhere 0 means the page is taken and 1 that it is not
    // taken now.
    EXPECT_EQ(page().CheckRecvCondition(1), 2);

    platform::journal::clear();
    root.write("/config/system/device.ini",
               "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\nwan_ip = 10.0.0.2\n");
    post(0x2002, 0, 0);
    // Slot 3 does not come back, because the file was rewritten with slot 1 alone while the
    // network was down.
    EXPECT_THAT(listenCalls(), ElementsAre("add 224.1.1.1:6001"));
}

TEST_F(PagingTest, PagesFromTheLibraryThreadReachTheMainQueueAsCopies)
{
    writeSlots({{4, "224.1.1.4:6004"}});
    // Do Not Disturb keeps the page in the wait list without a session, so its arrival and its
    // removal can both be counted.
    dnd_OnAll();
    ASSERT_NE(dnd_IsDNDOn(-1), 0);
    platform::LogCapture log;
    const PAGING_PARAM_T r = record("224.1.1.4", 6004);
    // Raised directly rather than through pageArrives, which would pump the queue before the count
    // below could be checked.
    ASSERT_TRUE(platform::paging::raiseEvent(PAGING_EVENT_START, r));
    // Nothing ran on the library's thread but the post.
    EXPECT_EQ(page().GetWaitCount(), 0u);
    platform::runUntilIdle();
    EXPECT_TRUE(log.contains("PHONE_MSG_LISTEN_MULTICAST [1][0]"));
    EXPECT_TRUE(log.contains("Refuese incoming call(DND)."));
    EXPECT_EQ(page().GetWaitCount(), 1u);

    // A stop for the waiting page takes it out of the list (no session holds it).
    pageArrives(r, false);
    EXPECT_TRUE(log.contains("PHONE_MSG_LISTEN_MULTICAST [0][0]"));
    EXPECT_TRUE(log.contains("[TALK]::Paging: ERROR--CallID[4]"));
    EXPECT_EQ(page().GetWaitCount(), 0u);
}

TEST_F(PagingTest, RefusedAndBrokenPagesLeaveNoTrace)
{
    writeSlots({{1, "224.1.1.1:6001"}});
    platform::LogCapture log;
    pageArrives(record("224.1.1.1", 6001, "10.0.0.2"));  // this phone's own page
    EXPECT_TRUE(log.contains("Multicast Paging Call From Oneself!"));
    pageArrives(record("224.9.9.9", 6001));  // a group not listened to
    EXPECT_TRUE(log.contains("CMulticastPage: Invalid Paging Priority !"));
    // Short and missing records.
    const PAGING_PARAM_T r = record("224.1.1.1", 6001);
    // Passes only the first 100 bytes of a record, and the next post passes none; neither may
    // reach the wait list or start a stream.
    post(0x30023, 1, 0, &r, 100);
    post(0x30023, 1, 0);
    EXPECT_TRUE(log.contains("short record [100]"));
    EXPECT_EQ(page().GetWaitCount(), 0u);
    EXPECT_TRUE(sessions().GetSessionList().empty());
    EXPECT_TRUE(platform::journal::entriesStartingWith("paging_start").empty());
}

TEST_F(PagingTest, ReceivePriorityAndCallWaitingDecideOverAnOrdinaryCall)
{
    struct Case {
        int receivePriority;
        int callWaiting;
        int pagePriority;
        int expected;
    } cases[] = {
        {3, 1, 3, 0}, {3, 1, 4, 1}, {3, 1, 1, 0}, {11, 1, 1, 1}, {-1, 1, 1, 1}, {10, 1, 10, 0}, {10, 0, 1, 1},
    };
    // A call has to be in progress, since without one every page is taken whatever the settings.
    ASSERT_EQ(incomingCall(0, 71), 1);
    // A lower number is a higher priority. With ReceivePriority 3, pages 1 and 3 are taken and 4
    // is not; 11 and -1 refuse even page 1, and so does call waiting switched off.
    for (const Case& c : cases) {
        configParser_SetConfigInt("ReceivePriority", c.receivePriority);
        configParser_SetConfigInt("CallWaitingSwitch", c.callWaiting);
        post(CONFIG_MSG_BCAST_CHANGED, 42, 0);
        EXPECT_EQ(page().CheckRecvCondition(c.pagePriority), c.expected)
            << c.receivePriority << " " << c.callWaiting << " " << c.pagePriority;
    }
    // Nothing in progress: every page is taken.
    endAllCalls();
    // Call waiting is still off from the last case, which shows that it counts only against a call
    // in progress.
    EXPECT_EQ(page().CheckRecvCondition(10), 0);
}

TEST_F(PagingTest, DoNotDisturbKeepsPagesWaitingUntilItGoesOff)
{
    writeSlots({{2, "224.1.1.2:6002"}, {3, "224.1.1.3:6003"}});
    dnd_OnAll();
    pageArrives(record("224.1.1.2", 6002));
    pageArrives(record("224.1.1.3", 6003));
    EXPECT_EQ(page().GetWaitCount(), 2u);
    EXPECT_TRUE(sessions().GetSessionList().empty());
    // Still under DND, a restart puts both back in the list, oldest first.
    talkLogic_RestartWaitPaging();
    EXPECT_EQ(page().GetWaitCount(), 2u);
    dnd_OffAll();
    platform::runUntilIdle();
    // The page for slot 2 came first and now plays; its session is found by the slot number as
    // call ID.
    EXPECT_EQ(page().GetWaitCount(), 1u);  // the second waits behind the first
    ASSERT_NE(sessionOfCall(2), nullptr);
    EXPECT_EQ(sessionOfCall(2)->GetCallInfo()->m_tRemoteInfo.m_strDisplayName, "Paging2");
}

TEST_F(PagingTest, RtpPortsWrapAndEachPageTakesTwo)
{
    configParser_SetConfigInt("MinRTPPort", 20000);
    configParser_SetConfigInt("MaxRTPPort", 20002);
    CMulticastPage::InitInfo();
    EXPECT_EQ(page().GetRtpPort(), 20000);
    EXPECT_EQ(page().GetRtpPort(), 20002);
    // Ports step by two, leaving the odd one for RTCP. After 20002 the next would be 20004, beyond
    // the maximum, so it returns to 20000.
    EXPECT_EQ(page().GetRtpPort(), 20000);

    CMulticastPage::InitInfo();
    VOICE_PARAM block;
    PAGING_PARAM_T r = record("224.1.1.1", 6001);
    r.payload = 18;
    // Takes two ports from the range, 20000 for the local side and 20002 for the remote, so the
    // second call below wraps back to 20000.
    page().SetVoiceParam(&block, &r);
    EXPECT_EQ(block.iAudioLocalPort, 20000);
    EXPECT_EQ(block.iAudioLocalRtcpPort, 20001);
    EXPECT_EQ(block.iAudioRemotePort, 20002);
    EXPECT_EQ(block.iAudioRemoteRtcpPort, 20003);
    // The voice engine's remote end is loopback, not the multicast group named in the record.
    EXPECT_STREQ(block.szAudioRemoteIP, "127.0.0.1");
    EXPECT_STREQ(block.szLocalIP, "10.0.0.2");
    EXPECT_STREQ(r.codec_name, "G729");  // filled from the payload type
    EXPECT_STREQ(block.szAudioEncName, "G729");
    EXPECT_EQ(block.iAudioDecPayload, 18);
    EXPECT_EQ(block.iDtmfPayload, 101);
    page().SetVoiceParam(&block, &r);
    EXPECT_EQ(block.iAudioLocalPort, 20000);
}

TEST_F(PagingTest, CodecTableBothWaysAndALongSendCodecStaysTerminated)
{
    const std::pair<const char*, int> table[] = {{"PCMU", 0},     {"PCMA", 8},      {"G729", 18},  {"G722", 9},
                                                 {"G726-16", 112}, {"G726-24", 102}, {"G726-32", 2}, {"G726-40", 104},
                                                 {"G723_53", 4},  {"iLBC_13_3", 97}};
    for (const auto& row : table) {
        EXPECT_EQ(CMulticastPage::GetCodecIDByName(row.first), row.second);
        EXPECT_STREQ(CMulticastPage::GetCodecNameByID(row.second), row.first);
    }
    // Unknown and null names fall back to 9, and unknown payload 96 falls back to G722, the same
    // codec.
    EXPECT_EQ(CMulticastPage::GetCodecIDByName("opus"), 9);
    EXPECT_EQ(CMulticastPage::GetCodecIDByName(nullptr), 9);
    EXPECT_STREQ(CMulticastPage::GetCodecNameByID(96), "G722");

    configParser_SetConfigString("PayloadType", "PCMU-with-a-very-long-name");
    post(CONFIG_MSG_BCAST_CHANGED, 42, 0);
    CCallInfo info;
    info.m_tRemoteInfo.m_strNumber = "224.1.1.1:6001";
    page().SetPageVoiceParam(&info, nullptr);
    ASSERT_NE(info.m_pPagingParam, nullptr);
    // The 26-character setting is cut to 15 characters plus the terminator in both buffers.
    EXPECT_EQ(std::strlen(info.m_pPagingParam->codec_name), 15u);
    EXPECT_EQ(std::strlen(info.m_tVoiceParam.szAudioEncName), 15u);
    EXPECT_EQ(info.m_pPagingParam->paging_in, 0);
    EXPECT_STREQ(info.m_pPagingParam->remoteIp, "224.1.1.1");
    EXPECT_EQ(info.m_pPagingParam->udpPort, 6001);
    // The paging record's local port is the port the voice engine sends to, which joins the two
    // over loopback.
    EXPECT_EQ(info.m_pPagingParam->local_port, info.m_tVoiceParam.iAudioRemotePort);
    EXPECT_STREQ(info.m_pPagingParam->local_ip_address, "10.0.0.2");
}

TEST_F(PagingTest, PagesSentAreCheckedAndOnlyOneRunsAtATime)
{
    // Refused in turn: an empty address, one outside the multicast range, and a group without a
    // port.
    EXPECT_FALSE(talkLogic_CallPagingOut("All", "", nullptr));
    EXPECT_FALSE(talkLogic_CallPagingOut("All", "10.1.1.1:6001", nullptr));
    EXPECT_FALSE(talkLogic_CallPagingOut("All", "224.1.1.1", nullptr));
    EXPECT_TRUE(sessions().GetSessionList().empty());
    // With an empty name the address itself becomes the display name, as checked below.
    ASSERT_TRUE(talkLogic_CallPagingOut("", "224.1.1.1:6001", nullptr));
    // Refused because the first page is still running, so the journal keeps a single start.
    EXPECT_FALSE(talkLogic_CallPagingOut("Again", "224.1.1.2:6002", nullptr));
    EXPECT_EQ(platform::journal::entriesStartingWith("paging_start(in=0").size(), 1u);
    CSingleSession* sent = sessionOfCall(0);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->GetCallInfo()->m_tRemoteInfo.m_strDisplayName, "224.1.1.1:6001");
    EXPECT_FALSE(voiceEngine().empty());
    // Ending it stops the stream as a page sent.
    platform::journal::clear();
    EXPECT_TRUE(talkLogic_PagingTalkSwitch(0, false));
    EXPECT_EQ(platform::journal::entriesStartingWith("paging_stop(in=0").size(), 1u);
    EXPECT_NE(platform::journal::entriesStartingWith("paging_stop")[0].find("kind=0"), std::string::npos);
}

TEST_F(PagingTest, APageRaisedByTheLibraryPlaysAndEndsWithItsSender)
{
    writeSlots({{2, "224.1.1.2:6002"}});
    clearSeen();
    pageArrives(record("224.1.1.2", 6002));
    CSingleSession* s = sessionOfCall(2);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->BeMulticastPage());
    EXPECT_EQ(platform::journal::entriesStartingWith("paging_start(in=1").size(), 1u);
    EXPECT_FALSE(voiceEngine().empty());
    // The stop carries the same group and port as the start, and the session for slot 2 ends with
    // it.
    pageArrives(record("224.1.1.2", 6002), false);
    EXPECT_EQ(sessionOfCall(2), nullptr);
}

TEST_F(PagingTest, FocusedPagePriorityAndBargeDecideOverAnotherPage)
{
    writeSlots({{1, "224.1.1.1:6001"}, {2, "224.1.1.2:6002"}, {3, "224.1.1.3:6003"}});
    pageArrives(record("224.1.1.2", 6002));
    ASSERT_NE(sessionOfCall(2), nullptr);
    // A page of equal priority is taken over the focused page 2, while the lower priority 3 is
    // not.
    EXPECT_EQ(page().CheckRecvCondition(2), 0);
    EXPECT_EQ(page().CheckRecvCondition(3), 1);
    configParser_SetConfigInt("ReceiveActive", 0);
    post(CONFIG_MSG_BCAST_CHANGED, 42, 0);
    // With ReceiveActive at 0, even the higher priority 1 no longer breaks into the page in focus.
    EXPECT_EQ(page().CheckRecvCondition(1), 1);
}

}  // namespace
