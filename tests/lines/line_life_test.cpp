// One line's life: the SIP client's reports and what each one leaves behind
// (state, notifications, action URLs, the line-state file).
#include <gtest/gtest.h>

#include <type_traits>

#include <unistd.h>

#include <functional>

#include <string>
#include <vector>

#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "config/configParser.h"
#include "lines_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"

namespace {

using linestest::LinesTest;
using linestest::Note;

// Marks line 0's DND and forward kinds as controlled by the server.
void serverControlsLine0()
{
    CDNDMng::GetInstance()->SetSyncStatus(0, 1);
    // The three forward kinds are bits of one mask, so a single call marks them all.
    CFWDMng::GetInstance()->SetSyncStatus(0, FWD_TYPE_ALWAYS | FWD_TYPE_BUSY | FWD_TYPE_NO_ANSWER, 1);
}

// Whether the server still controls any of line 0's DND and forward kinds.
bool serverControlsAnyOfLine0()
{
    // Each forward kind is asked for separately, so a single kind still under the server's control
    // is enough to make the result true.
    return dnd_IsDNDSync(0) != 0 || fwd_IsForwardSync(0, FWD_TYPE_ALWAYS) != 0 ||
           fwd_IsForwardSync(0, FWD_TYPE_BUSY) != 0 || fwd_IsForwardSync(0, FWD_TYPE_NO_ANSWER) != 0;
}

const unsigned kDef = ACCOUNT_DEFAULT_CHANGED;
const unsigned kState = ACCOUNT_STATUS_CHANGED;
const unsigned kVoice = ACCOUNT_VOICE_MAIL_CHANGED;
const char* const kLogOn = "ActionUR_SendUrlAndData(2, sip:100@sip.example.net, 100, sip.example.net)";
const char* const kLogOff = "ActionUR_SendUrlAndData(3, sip:100@sip.example.net, 100, sip.example.net)";
const char* const kFailed = "ActionUR_SendUrlAndData(4, sip:100@sip.example.net, 100, sip.example.net)";

// One row of the table below: a report, and what must be seen after it. Rows build on each other,
// as each starts from the state the row before left behind; moving or removing one changes what
// the next must expect.
struct Step {
    const char* what;
    // The state the SIP client reports, which can differ from the one stored: 2 ends up as
    // LS_DEFAULT with the cable in and as LS_REGISTER_FAILED with it out.
    int reported;
    bool cable;
    int state;
    std::vector<Note> notes;
    std::vector<std::string> urls;
    const char* stateFile;
};

// Drives one line through its reports and checks the state, notifications, action URLs and state
// file together after each, so that a change to one of them can't silently shift another.
TEST_F(LinesTest, LifeOfOneLineAsTableOfReports)
{
    writeLine(0);
    // With false, what was recorded while loading is kept for the checks below; after a plain
    // start() the notes begin empty.
    start(false);
    EXPECT_EQ(state(0), LS_REGISTERING);
    EXPECT_EQ(lineNotes(), (std::vector<Note>{{kState, 0, LS_REGISTERING}}));
    ASSERT_EQ(posted("app_sipClient0").size(), 1u);  // asked for its registration
    // Loading a line in the registering state posts 0x40002 to that line's own client thread.
    EXPECT_EQ(posted("app_sipClient0")[0].id, 0x40002u);
    EXPECT_EQ(stateFile(), "4");

    // In a state note the third value is the state the line is leaving, not the new one. In the
    // first row the line goes from registering to registered to default, so the notes carry
    // LS_REGISTERING and then LS_REGISTERED, while the file ends at 5. The second row has no
    // default-line note, because the line was the default before and after. In the fourth the
    // state doesn't change, so the state note and the URL are missing, yet the voice-mail note
    // still comes.
    const std::vector<Step> steps = {
        {"registered: logs on and becomes the default line", 2, true, LS_DEFAULT,
         {{kState, 0, LS_REGISTERING}, {kState, 0, LS_REGISTERED}, {kDef, 0, 0}}, {kLogOn}, "5"},
        {"registered again: drops to 2 and is promoted back, no log-on", 2, true, LS_DEFAULT,
         {{kState, 0, LS_DEFAULT}, {kState, 0, LS_REGISTERED}}, {}, "5"},
        {"failed: default cleared, voice mail reset", 3, true, LS_REGISTER_FAILED,
         {{kState, 0, LS_DEFAULT}, {kDef, 0, 0}, {kVoice, 0, 0}}, {kFailed}, "3"},
        {"same state again: nothing announced", 3, true, LS_REGISTER_FAILED, {{kVoice, 0, 0}}, {}, "3"},
        {"unregistered (enabled line): no log-off", 0, true, LS_DISABLE,
         {{kState, 0, LS_REGISTER_FAILED}, {kVoice, 0, 0}}, {}, "0"},
        {"registered while the cable is out: stored as failed", 2, false, LS_REGISTER_FAILED,
         {{kState, 0, LS_DISABLE}, {kVoice, 0, 0}}, {kFailed}, "3"},
        {"registered", 2, true, LS_DEFAULT,
         {{kState, 0, LS_REGISTER_FAILED}, {kState, 0, LS_REGISTERED}, {kDef, 0, 0}}, {kLogOn}, "5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Drops the notes and URLs of the previous row, which would otherwise be counted in this
        // one.
        clearSeen();
        // Set again for every row, because the report takes it back; set just once, the last check
        // of the loop would prove nothing after the first row.
        serverControlsLine0();
        // Must come before the report: the cable is looked at when the report is handled, and
        // turns a reported 2 into a failure.
        setNetwork(true, s.cable);
        report(0, s.reported);
        EXPECT_EQ(state(0), s.state);
        EXPECT_EQ(lineNotes(), s.notes);
        EXPECT_EQ(actionUrls(), s.urls);
        EXPECT_EQ(stateFile(), s.stateFile);
        // Every report of an enabled line hands DND and forward back to the phone.
        EXPECT_FALSE(serverControlsAnyOfLine0());
    }
}

// The counterpart of the table above. A disabled line answers a reported 0 with the log-off URL,
// which an enabled line does not send, and a reported 2 neither registers it nor sends anything.
TEST_F(LinesTest, DisabledLineKeepsItsStateAndOnlyLogsOff)
{
    writeLine(0);
    setLine(0, "AccountEnable", 0);
    start(false);
    EXPECT_EQ(state(0), LS_DISABLE);
    EXPECT_EQ(lineNotes(), (std::vector<Note>{{kState, 0, LS_DISABLE}}));
    EXPECT_TRUE(posted("app_sipClient0").empty());  // a line in state 0 is not refreshed

    clearSeen();
    serverControlsLine0();
    report(0, 0);
    EXPECT_EQ(actionUrls(), (std::vector<std::string>{kLogOff}));
    report(0, 2);
    EXPECT_EQ(state(0), LS_DISABLE);
    // Nothing was cleared since the first report, so a size of 1 means that the second one added
    // no URL.
    EXPECT_EQ(actionUrls().size(), 1u);
    // Unlike an enabled line, a disabled one leaves DND and forward under the server's control.
    EXPECT_TRUE(serverControlsAnyOfLine0());
}

// Feeds one line a series of failure texts. The order matters, since each check also shows what is
// kept from the report before.
TEST_F(LinesTest, FailureReasonOfAReport)
{
    writeLine(0);
    start();
    CAccount* line = mgr()->GetAccountByAccountId(0);
    ASSERT_NE(line, nullptr);
    // Set to true first, so that the false seen after the failed report is that report's doing.
    line->SetSyncSubscribeResult(true);

    const std::string forbidden = "<info failid=\"403\" failreason=\"Forbidden\"/>";
    report(0, 3, &forbidden);
    EXPECT_EQ(line->GetRegisterFailId(), 403);
    EXPECT_EQ(line->GetRegisterFailInfo(), "Forbidden");
    EXPECT_FALSE(line->GetSyncSubscribeResult());

    // Not the expected text: the id stays, the reason goes.
    const std::string other = "timeout";
    report(0, 3, &other);
    // Still the 403 of the report before: text that cannot be parsed doesn't reset the id.
    EXPECT_EQ(line->GetRegisterFailId(), 403);
    EXPECT_EQ(line->GetRegisterFailInfo(), "");

    // The reason is cut to 255 characters: of the 300 sent, the first 255 are kept, and the id in
    // front of them is still read.
    const std::string longReason = "<info failid=\"500\" failreason=\"" + std::string(300, 'x') + "\"/>";
    report(0, 3, &longReason);
    EXPECT_EQ(line->GetRegisterFailId(), 500);
    EXPECT_EQ(line->GetRegisterFailInfo(), std::string(255, 'x'));

    // Without any text both values are reset. This differs from the unparsable text above, which
    // left the id alone.
    report(0, 3);
    EXPECT_EQ(line->GetRegisterFailId(), 0);
    EXPECT_EQ(line->GetRegisterFailInfo(), "");

    // A block without a terminating NUL is read within its size only.
    const char unterminated[] = {'<', 'i', 'n'};
    // The size passed is 3, the characters themselves, as the array has no NUL after them; the
    // reader has to stop there.
    post(0x10006, 0, 3, unterminated, sizeof(unterminated));
    EXPECT_EQ(line->GetRegisterFailInfo(), "");
}

TEST_F(LinesTest, ReportsForUnknownLinesAreIgnored)
{
    writeLine(0);
    start();
    report(4, 2);
    report(-2, 2);
    EXPECT_TRUE(lineNotes().empty());
    EXPECT_EQ(state(0), LS_REGISTERING);
}

// A direct-IP line has no server to register with, so loading puts it straight into LS_REGISTERED,
// with no request to its client thread and no state note.
TEST_F(LinesTest, DirectIPLineIsRegisteredAtOnceAndSilent)
{
    writeLine(0);
    writeLine(1);
    setLine(1, "AccountDirectIP", 1);
    start(false);
    EXPECT_EQ(state(1), LS_REGISTERED);
    for (const Note& n : lineNotes()) {
        EXPECT_NE(n.wParam, 1) << n;
    }
    EXPECT_TRUE(posted("app_sipClient1").empty());
    EXPECT_EQ(mgr()->GetDirectIPAccount(), mgr()->GetAccountByAccountId(1));

    // Hidden while direct-IP calls are off, but still listed.
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    EXPECT_EQ(mgr()->GetAccountByAccountId(1), nullptr);
    EXPECT_EQ(mgr()->GetDirectIPAccount(), nullptr);
    // The look-ups by id and by kind now give null, but the record stays in the list: 2 lines in
    // all, and 1 when direct-IP lines are left out.
    EXPECT_EQ(mgr()->GetAccountNum(false), 2);
    EXPECT_EQ(mgr()->GetAccountNum(true), 1);
}

TEST_F(LinesTest, LoadedSettingsOfALine)
{
    writeLine(0, "0.0.0.0", "backup.example.net");
    // No server in the file at all, so the host set in the store on the next line is used.
    writeLine(1, nullptr, nullptr);
    setLine(1, "AccountSIPServerHost", "store.example.net");
    writeLine(2);
    setLine(2, "AccountUserName", "");
    configParser_SetConfigInt("CorrectAccount", 1);
    writeLine(3);
    setLine(3, "AccountSIPServerType", 2);
    setLine(3, "AccountEnableACD", 1);
    setLine(3, "AccountBalanceEnable", 1);
    setLine(3, "AccountPassword", "secret");
    configParser_SetConfigInt("GetBalanceEnable", 1);
    start(false);

    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetServerName(), "backup.example.net");
    EXPECT_EQ(mgr()->GetAccountByAccountId(1)->GetServerName(), "store.example.net");
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetLineThreadName(), "app_sipClient0");
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetConfigPath(), "/config/user/voip/sipAccount0.cfg");

    // An enabled line without a user name is switched off, once.
    EXPECT_EQ(state(2), LS_DISABLE);
    // The switch-off is written back to the store and not just kept on the record, so a later load
    // finds the line disabled.
    EXPECT_EQ(configParser_GetConfigInt(configParser_GetAccountConfigName("AccountEnable", 2).c_str()), 0);

    // Server type 2 needs "BSFTActive"; without it no feature-key sync.
    EXPECT_EQ(mgr()->GetAccountByAccountId(3)->GetServerType(), 0);
    // The line asks for ACD and for server type 2, yet nothing is synced while its type is held at
    // 0.
    EXPECT_TRUE(platform::journal::entriesStartingWith("ACD_Sync_On").empty());
    EXPECT_TRUE(mgr()->GetAccountByAccountId(3)->GetBalanceSwtich());
    // Held as the data model's shared-text strings.
    static_assert(std::is_same<decltype(mgr()->GetAccountByAccountId(3)->GetPasswd()),
                               QEL_StringHelper::chReferenceStringT<char>>::value,
                  "the password is a chReferenceStringT<char>");
    // Checked at compile time: decltype looks at the getter's return type without calling it, so
    // no line has to exist for it.
    static_assert(std::is_same<decltype(mgr()->GetAccountByAccountId(3)->GetBalanceLink()),
                               QEL_StringHelper::chReferenceStringT<char>>::value,
                  "the balance link is a chReferenceStringT<char>");
    EXPECT_STREQ(mgr()->GetAccountByAccountId(3)->GetPasswd(), "secret");

    configParser_SetConfigInt("BSFTActive", 1);
    // Turning the setting on is not enough by itself, since the server type is worked out on
    // loading. The reload brings back the 2 that the store held all along, and with it a single
    // ACD sync.
    post(0x10007, 3, 3);
    EXPECT_EQ(mgr()->GetAccountByAccountId(3)->GetServerType(), 2);
    EXPECT_EQ(platform::journal::entriesStartingWith("ACD_Sync_On").size(), 1u);
    EXPECT_EQ(configParser_GetConfigInt("BroadsoftFeatureKeySync"), 1);
}

// These getters read the store when they are called: each setLine below shows in the next call on
// the same record, without a reload. The checks depend on the values set before them, so their
// order counts.
TEST_F(LinesTest, PerLineGetters)
{
    writeLine(0);
    start();
    CAccount* line = mgr()->GetAccountByAccountId(0);
    ASSERT_NE(line, nullptr);

    setLine(0, "AccountAutoAnswerTimeout", 0);
    EXPECT_EQ(line->GetAutoAnswerTime(), 0);  // switched off
    setLine(0, "AccountAutoAnswerSwitch", 1);
    // Switched on with a timeout of 0, the line still waits 100 ms; other timeouts are seconds
    // turned into milliseconds, 3 giving 3000.
    EXPECT_EQ(line->GetAutoAnswerTime(), 100);
    setLine(0, "AccountAutoAnswerTimeout", 3);
    EXPECT_EQ(line->GetAutoAnswerTime(), 3000);
    // 5000000 seconds would be 5000000000 ms, more than a 32-bit int can hold, so the getter has
    // to limit the result.
    setLine(0, "AccountAutoAnswerTimeout", 5000000);
    EXPECT_GT(line->GetAutoAnswerTime(), 0);  // no overflow

    EXPECT_EQ(line->GetDefaultCallMode(), 1);  // -1 in the store
    setLine(0, "AccountCallMode", 2);
    EXPECT_EQ(line->GetDefaultCallMode(), 2);

    EXPECT_EQ(line->GetDisplayName(), "100");
    // The label falls back step by step: its own text, then the display name, then the user name.
    // With nothing set it is "100", then "Alice", then "Desk" once it has its own.
    EXPECT_EQ(line->GetLabel(), "100");
    setLine(0, "AccountDisplayName", "Alice");
    EXPECT_EQ(line->GetLabel(), "Alice");
    setLine(0, "AccountLabel", "Desk");
    EXPECT_EQ(line->GetLabel(), "Desk");
    setLine(0, "AccountLabel", "");
    setLine(0, "AccountUserName", "");
    // The store still holds "Alice" as the display name, but without a user name the getter gives
    // an empty text, and the label, now empty itself, follows it.
    EXPECT_EQ(line->GetDisplayName(), "");
    EXPECT_EQ(line->GetLabel(), "");

    setLine(0, "AccountGPickupCode", "*8");
    setLine(0, "AccountDPickupCode", "*97");
    EXPECT_EQ(line->GetPickupCode(0), "*8");
    EXPECT_EQ(line->GetPickupCode(1), "*97");
    // Kind 0 is the group code and 1 the directed one; another kind gives an empty text, not one
    // of the two codes.
    EXPECT_EQ(line->GetPickupCode(2), "");
    setLine(0, "AccountTransport", 2);
    EXPECT_TRUE(line->IsTLSEncrypt());

    // A record loaded on its own, outside the manager. The PSTN line needs no file, hence the null
    // path, and its names, call mode and DTMF type are fixed values, not settings from the store.
    CAccount pstn;
    EXPECT_TRUE(pstn.LoadAccountFromConfig(nullptr, PSTN_ACCOUNT_ID));
    EXPECT_EQ(pstn.GetAccountState(), LS_REGISTERED);
    EXPECT_EQ(pstn.GetLineThreadName(), "app_PSTN");
    EXPECT_TRUE(pstn.IsSpecialAccount());
    EXPECT_TRUE(pstn.IsAccountEnable());
    EXPECT_EQ(pstn.GetUserName(), "PSTN");
    EXPECT_EQ(pstn.GetLabel(), "PSTN");
    EXPECT_EQ(pstn.GetServerName(), "PSTN");
    EXPECT_EQ(pstn.GetDefaultCallMode(), 3);
    EXPECT_EQ(pstn.GetDTMFType(), 2);
    EXPECT_FALSE(pstn.IsTLSEncrypt());
}

// The dump printed on loading must be useful without giving the password away. The three positive
// checks matter as much as the last one: they show that the dump was written and captured, without
// which a missing password would mean nothing.
TEST_F(LinesTest, LogDumpLeavesThePasswordOut)
{
    writeLine(0);
    setLine(0, "AccountPassword", "Top$ecret");
    platform::LogCapture log;
    start();
    EXPECT_TRUE(log.contains("$$$$$$$$PrintAccoutInfo$$$$$$$$"));
    EXPECT_TRUE(log.contains("Account Name[100]"));
    EXPECT_TRUE(log.contains("Server Name[sip.example.net]"));
    EXPECT_FALSE(log.contains("Top$ecret"));
}

}  // namespace

namespace {

// The look-ups keep the values they test on the record: a value changed in
// the store is seen by the next look-up, with or without the change message,
// and a reloaded line is found under its new name.
TEST_F(LinesTest, LookUpsFollowTheStoreAndReloads)
{
    writeLine(0);
    writeLine(1);
    start(false);
    CAccount* zero = mgr()->GetAccountByAccountId(0);
    ASSERT_NE(zero, nullptr);
    const std::string server = zero->GetServerName();
    EXPECT_EQ(mgr()->GetAccountBySIPName("100", server.c_str()), zero);

    setLine(0, "AccountUserName", "200");
    // A null server means any server, so the old name has to fail by itself here.
    EXPECT_EQ(mgr()->GetAccountBySIPName("100", nullptr), nullptr);
    EXPECT_EQ(mgr()->GetAccountBySIPName("200", server.c_str()), zero);
    // The full name is the user name and server joined by an @, so it follows the new user name
    // too.
    EXPECT_EQ(mgr()->GetAccountByFullName(("200@" + server).c_str()), zero);

    setLine(0, "AccountUserName", "300");
    post(CONFIG_MSG_BCAST_CHANGED, 3, 0);  // the line is loaded again
    CAccount* reloaded = mgr()->GetAccountByAccountId(0);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(mgr()->GetAccountBySIPName("300", nullptr), reloaded);
    EXPECT_EQ(mgr()->GetAccountBySIPName("200", nullptr), nullptr);

    // Line 1 turned into a direct-IP line: hidden by id while direct-IP
    // calls are off, back when they are on again.
    CAccount* one = mgr()->GetAccountByAccountId(1);
    // The pointer is taken while the line is still an ordinary one, so that the same record can be
    // recognised after it was hidden and shown again.
    ASSERT_NE(one, nullptr);
    setLine(1, "AccountDirectIP", 1);
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    EXPECT_EQ(mgr()->GetAccountByAccountId(1), nullptr);
    configParser_SetConfigInt("EnableDirectIPCall", 1);
    EXPECT_EQ(mgr()->GetAccountByAccountId(1), one);
    EXPECT_EQ(mgr()->GetAccountByAccountId(5), nullptr);
    // Ids without a line, whether in the normal range like 5 or negative like -7, give null.
    EXPECT_EQ(mgr()->GetAccountByAccountId(-7), nullptr);
}

// A pointer to a line stays usable whatever becomes of the line: a reload
// keeps the record; a line that leaves the list leaves its record disabled
// and out of every look-up; the same record comes back with the line.
TEST_F(LinesTest, ALineRecordOutlivesReloadsAndRemovals)
{
    writeLine(0);
    writeLine(1);
    start(false);
    report(1, 2);
    CAccount* one = mgr()->GetAccountByAccountId(1);
    ASSERT_NE(one, nullptr);
    // Kept to put the line back after each case, since two of them destroy or delete the file.
    const std::string file = root.read("/config/user/voip/sipAccount1.cfg");
    struct Case {
        const char* what;
        std::function<void()> remove;
    };
    // Three ways for a line to leave the list. In the second the length is given because of the
    // NUL inside: 12 characters of section name, 3 control bytes and the literal's own ending NUL
    // make 16.
    const std::vector<Case> cases = {
        {"erased", [this] { mgr()->EraseAccountById(1); }},
        {"damaged file",
         [this] {
             root.write("/config/user/voip/sipAccount1.cfg", std::string("[sipserver1]\0\x01\x02", 16));
             post(CONFIG_MSG_BCAST_CHANGED, 3, 1);
         }},
        {"every line loaded again without it",
         [this] {
             ::unlink(root.file("/config/user/voip/sipAccount1.cfg").c_str());
             mgr()->LoadAllLineAccount();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.remove();
        EXPECT_EQ(mgr()->GetAccountByAccountId(1), nullptr);
        EXPECT_EQ(mgr()->GetAccountBySIPName("101", nullptr), nullptr);
        EXPECT_EQ(mgr()->GetAccountNum(false), 1);
        // Read through the old pointer: the record is still there, but disabled, so code that
        // holds it finds an unusable line and not freed memory.
        EXPECT_EQ(one->GetAccountState(), LS_DISABLE);
        // A record outside the list must not become the default line, even when a caller still
        // holds it.
        EXPECT_FALSE(mgr()->SetDefaultAccount(one));
        EXPECT_EQ(one->GetAccountId(), 1);
        root.write("/config/user/voip/sipAccount1.cfg", file);
        post(CONFIG_MSG_BCAST_CHANGED, 3, 1);
        // The returning line takes up its old record at the same address, so pointers from before
        // the removal are valid for it again.
        EXPECT_EQ(mgr()->GetAccountByAccountId(1), one);
        // Makes the line usable again, so that the next case starts from the same state as the
        // first.
        report(1, 2);
        EXPECT_TRUE(one->IsAccountUsable());
    }
    // Reloaded while listed: the same record, the new settings.
    setLine(1, "AccountLabel", "Desk");
    post(CONFIG_MSG_BCAST_CHANGED, 3, 1);
    EXPECT_EQ(mgr()->GetAccountByAccountId(1), one);
    EXPECT_EQ(one->GetLabel(), "Desk");
    // The reload also starts registration over: the line was usable a moment ago and is now
    // waiting for its client's report.
    EXPECT_EQ(one->GetAccountState(), LS_REGISTERING);
}

}  // namespace
