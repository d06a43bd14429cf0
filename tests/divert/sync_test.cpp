// What forward and DND report outward after each kind of change: server
// feature documents, feature codes and action-URL events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "CommonUnits/commonunits_status.h"
#include "config/configParser.h"
#include "divert_fixture.h"
#include "platform/log_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using divtest::DivertTest;

using Texts = std::vector<std::string>;

// One event for each line id 0 to 5 (lines 4 and 5 do not exist: no address).
Texts EveryLine(int event, const std::string& target = "")
{
    Texts out;
    for (int line = 0; line < 6; ++line) {
        std::string text = std::to_string(event) + " ";
        text += line < 4 ? "sip:10" + std::to_string(line) + "@sip.example.net" : "";
        if (!target.empty()) {
            text += " " + target;
        }
        out.push_back(text);
    }
    return out;
}

class SyncTest : public DivertTest {
protected:
    // Documents of lines 0 to 3, one text per line: "0:always=true,2000".
    static Texts docs()
    {
        // Grouped by line, not by time: the order between two lines cannot be read from the
        // result.
        Texts out;
        for (int line = 0; line < 4; ++line) {
            for (const std::string& d : syncDocs(line)) {
                out.push_back(std::to_string(line) + ":" + d);
            }
        }
        return out;
    }
    static Texts codes()
    {
        // Feature codes travel as calls to a SIP address, so the invites of each line are what
        // shows them. The line number in front tells which line dialled.
        Texts out;
        for (int line = 0; line < 4; ++line) {
            for (const std::string& i : invites(line)) {
                out.push_back(std::to_string(line) + ":" + i);
            }
        }
        return out;
    }
};

TEST_F(SyncTest, PhoneWideKeyPressReportsOnceCodeAndEveryLine)
{
    set("AlwaysForwardTarget", "2000");
    set("AlwaysForwardOnCode", "*72");
    set("AlwaysForwardOffCode", "*73");
    start();
    EXPECT_EQ(fwd_OnProgrammableKeyPress(), 1);
    EXPECT_EQ(codes(), Texts{"0:sip:*722000@sip.example.net"}) << "once, on the first line that can send it";
    // The document goes out for each of the four lines, unlike the code, although they share one
    // phone-wide record.
    EXPECT_EQ(docs(), (Texts{"0:always=true,2000", "1:always=true,2000", "2:always=true,2000",
                             "3:always=true,2000"}));
    EXPECT_EQ(events(), EveryLine(20, "2000"));

    clearSeen();
    // The key press has already sent and cleared the pending event, so this call finds nothing to
    // send. It still returns 1, which therefore does not prove that anything went out.
    EXPECT_EQ(fwd()->SendSyncStatus(FWD_SYNC_ACTION_URL, FWD_ALL_ACCOUNTS, 0), 1);
    EXPECT_THAT(events(), IsEmpty()) << "nothing pending any more";

    EXPECT_EQ(fwd_OnProgrammableKeyPress(), 1);
    // The off code is dialled as it stands, while the on code has the target appended: *72 and
    // 2000 become *722000.
    EXPECT_EQ(codes(), Texts{"0:sip:*73@sip.example.net"});
    EXPECT_EQ(docs(), (Texts{"0:always=false,2000", "1:always=false,2000", "2:always=false,2000",
                             "3:always=false,2000"}));
    EXPECT_EQ(events(), EveryLine(21, "2000"));
}

TEST_F(SyncTest, PerLineDndReportsItsLineOnly)
{
    set("DndMode", 1);
    writeUserIni("[DNDAccount1]\nDND_On_Code=*78\nDND_Off_Code=*79\n");
    start();
    EXPECT_EQ(dnd_On(1), 1);
    EXPECT_EQ(events(), Texts{"18 sip:101@sip.example.net"});
    EXPECT_EQ(docs(), Texts{"1:dnd=true"});
    EXPECT_EQ(codes(), Texts{"1:sip:*78@sip.example.net"});
    clearSeen();
    EXPECT_EQ(dnd_Off(1), 1);
    EXPECT_EQ(events(), Texts{"19 sip:101@sip.example.net"});
    EXPECT_EQ(codes(), Texts{"1:sip:*79@sip.example.net"});
}

TEST_F(SyncTest, ServerStateIsAnsweredOnlyByActionUrl)
{
    set("DndMode", 1);
    start();
    EXPECT_EQ(fwd_SyncForwardData(2, FWD_TYPE_BUSY, 1, "2001", 0), 1);
    EXPECT_EQ(events(), EveryLine(22, "2001")) << "phone-wide: every line id";
    EXPECT_THAT(docs(), IsEmpty());
    EXPECT_THAT(codes(), IsEmpty());
    EXPECT_EQ(dnd_SyncDNDData(2, 1), 1);
    EXPECT_EQ(dnd_IsDNDSync(2), 1);
    EXPECT_EQ(dnd_IsDNDSync(1), 0);
    EXPECT_EQ(dnd_SyncDNDData(2, 1), 0) << "nothing changed";
    // Nothing was cleared in between, so the list still starts with the forward events. The
    // repeated DND state added none.
    EXPECT_EQ(events(), [] {
        Texts t = EveryLine(22, "2001");
        t.push_back("18 sip:102@sip.example.net");
        return t;
    }());
    EXPECT_THAT(docs(), IsEmpty());
    // Takes the mark back without needing a change of the DND state itself.
    EXPECT_EQ(dnd_ResetSyncStatus(2), 1);
    EXPECT_EQ(dnd_IsDNDSync(2), 0);
}

TEST_F(SyncTest, ServerStateWhileTheFeatureIsInactive)
{
    set("DndForbidden", 1);
    set("ForwardForbidden", 1);
    start();
    platform::LogCapture log;
    // The 0 means that the state was refused, yet an answer is sent so that the server learns that
    // DND is off on the phone.
    EXPECT_EQ(dnd_SyncDNDData(2, 1), 0);
    EXPECT_TRUE(log.contains("DND: Sync DND Data [On=1] when disabled !\n"));
    EXPECT_EQ(docs(), Texts{"2:dnd=false"}) << "the phone's own state goes back, forced";
    EXPECT_EQ(dnd_SyncDNDData(2, 0), 0);
    // Still the one document of the call before, since the list was not cleared.
    EXPECT_EQ(docs().size(), 1u) << "an off is not answered";

    clearSeen();
    // Forward does not force its answer as DND does: it sends pending kinds, and none is pending
    // here.
    EXPECT_EQ(fwd_SyncForwardData(2, FWD_TYPE_BUSY, 1, "2001", 0), 0);
    EXPECT_TRUE(log.contains("FWD: Sync Forward Data [TYPE=2, ON=1] On FWD Disabled !\n"));
    EXPECT_THAT(docs(), IsEmpty()) << "no forward kind changed since the reference point";
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_EQ(fwd_IsForwardSync(2, FWD_TYPE_BUSY), 0);
}

TEST_F(SyncTest, OffIsReportedAfterAServerOn)
{
    start();  // phone-wide, always forward off
    EXPECT_EQ(fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 1, "2000", 0), 1);
    EXPECT_EQ(events(), EveryLine(20, "2000"));
    clearSeen();
    EXPECT_EQ(fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 0, "2000", 0), 1);
    EXPECT_EQ(events(), EveryLine(21, "2000"));
    clearSeen();
    // The 1 stands for the new target 2001 in the record. Always was off before and after, and an
    // event needs a switch on or off.
    EXPECT_EQ(fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 0, "2001", 0), 1);
    EXPECT_THAT(events(), IsEmpty()) << "the state did not change";
}

TEST_F(SyncTest, NoCodesWhileStartingThenOnRegistrationChanges)
{
    set("ForwardMode", 1);
    writeUserIni("[Account3]\nAF_Enable=1\nAF_Target=2000\nAF_On_Code=*72\n");
    // What goes out during start-up is checked below, so the test runs the initialisation and
    // drains the queue itself.
    fwd_dnd_Init();
    platform::runUntilIdle();
    EXPECT_THAT(codes(), IsEmpty()) << "every record is marked, but start-up sends no codes";
    EXPECT_THAT(docs(), testing::Contains("3:always=true,2000"));
    EXPECT_THAT(events(), testing::Contains("20 sip:103@sip.example.net 2000"));

    const struct {
        const char* what;
        int state;
        Texts codes;
    } steps[] = {
        {"registered to failed: left, but the line cannot send", 3, {}},
        {"failed to registered: entered, the code goes", 2, {"3:sip:*722000@sip.example.net"}},
        {"registered again: the code was sent already", 3, {}},
        {"back", 2, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The codes are compared per step, so the invite of the second row must not linger into
        // the last two rows, where the mark is already used up.
        clearSeen();
        report(3, s.state);
        EXPECT_EQ(codes(), s.codes);
        EXPECT_THAT(docs(), IsEmpty());
        EXPECT_THAT(events(), IsEmpty());
    }
    // Both states registered: no transition. Line 16 is never looked at.
    QEL_MsgQueueHelper::msgObject both(2121, 3, 5);
    // Called directly to see the results, which differ: without a transition forward returns -1
    // while DND returns 1.
    EXPECT_EQ(fwd()->OnAccountChange(both), -1);
    EXPECT_EQ(dnd()->OnAccountChange(both), 1);
    QEL_MsgQueueHelper::msgObject line16(2121, 16, 3);
    EXPECT_EQ(fwd()->OnAccountChange(line16), -1);
    EXPECT_EQ(dnd()->OnAccountChange(line16), 0);
    EXPECT_THAT(codes(), IsEmpty());
}

TEST_F(SyncTest, ModeChangeSwitchesTheOldModeOffFirst)
{
    set("AlwaysForwardSwitch", 1);
    set("AlwaysForwardTarget", "2000");
    set("AlwaysForwardOffCode", "*73");
    start();
    set("ForwardMode", 1);
    writeUserIni("[Account1]\nBF_Enable=1\nBF_Target=2001\n");
    configChange(1);
    EXPECT_EQ(events(), [] {
        Texts t = EveryLine(21, "2000");
        t.push_back("22 sip:101@sip.example.net 2001");
        return t;
    }());
    EXPECT_EQ(codes(), Texts{"0:sip:*73@sip.example.net"});
    EXPECT_EQ(configParser_GetConfigInt("AlwaysForwardSwitch"), 1) << "the phone-wide store keeps its values";
    EXPECT_EQ(forward(1), "always=0, busy=1,2001 noans=0,,5");
    EXPECT_EQ(forward(0), "always=0, busy=0, noans=0,,5");
}

}  // namespace

namespace {

using divtest::DivertTest;

class MessagesTest : public DivertTest {};

TEST_F(MessagesTest, DefaultLineChangeAndGroupsNotServed)
{
    set("ForwardMode", 1);
    set("DndMode", 1);
    writeUserIni("[Account1]\nAF_Enable=1\nAF_Target=2000\n[DNDAccount1]\nDND=1\n");
    start();
    EXPECT_EQ(statuses(), std::vector<int>{}) << "line 0 is the default line";
    // Saving alone is not enough: the change is announced next, and the queue has to run before
    // the status icons are updated.
    CAccountManager::GetInstance()->SaveDefaultAccount(1);
    CAccountManager::GetInstance()->NotifyDefaultAccountChanged();
    platform::runUntilIdle();
    EXPECT_THAT(statuses(), testing::UnorderedElementsAre(PHONE_STATUS_DND, PHONE_STATUS_FORWARD));
    EXPECT_EQ(fwd_IsForwardOn(-1, FWD_TYPE_ALWAYS), 1);
    EXPECT_THAT(events(), IsEmpty()) << "nothing is reported for a new default line";

    const std::string before = userIni();
    // Groups that neither feature serves: both handlers return -1 and leave the file and the
    // events untouched.
    for (int group : {0, 2, 99}) {
        SCOPED_TRACE(group);
        QEL_MsgQueueHelper::msgObject msg(0x10007, static_cast<QEL_WPARAM>(group), 0);
        EXPECT_EQ(fwd()->OnConfigChange(msg), -1);
        EXPECT_EQ(dnd()->OnConfigChange(msg), -1);
    }
    QEL_MsgQueueHelper::msgObject other(0x2001, 0, 0);
    EXPECT_EQ(dnd()->OnAccountChange(other), -1);
    EXPECT_EQ(userIni(), before);
    EXPECT_THAT(events(), IsEmpty());

    // Forward forbidden: its groups are not served.
    set("ForwardForbidden", 1);
    // Makes the forbidden setting take effect. After it even the reload group 1, which forward
    // serves otherwise, is turned down with -1.
    configChange(28);
    QEL_MsgQueueHelper::msgObject reload(0x10007, 1, 0);
    EXPECT_EQ(fwd()->OnConfigChange(reload), -1);
    EXPECT_THAT(statuses(), testing::ElementsAre(PHONE_STATUS_DND));
}

}  // namespace
