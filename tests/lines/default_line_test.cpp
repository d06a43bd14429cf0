// Default line: election among several lines, network loss, the settings
// screens' choice, and reload and erase of the default line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configParser.h"
#include "lines_fixture.h"
#include "platform/journal.h"

namespace {

using linestest::LinesTest;
using linestest::Note;

const unsigned kDef = ACCOUNT_DEFAULT_CHANGED;
const unsigned kState = ACCOUNT_STATUS_CHANGED;
const unsigned kVoice = ACCOUNT_VOICE_MAIL_CHANGED;

class DefaultLineTest : public LinesTest {
protected:
    // Lines 0 to 2, line 1 configured as the default.
    void SetUp() override
    {
        LinesTest::SetUp();
        for (int id = 0; id < 3; ++id) {
            writeLine(id);
        }
        configParser_SetConfigInt("DefaultAccountID", 1);
        start();
    }
    int defaultId()
    {
        CAccount* d = mgr()->GetDefaultAccount();
        return d != nullptr ? d->GetAccountId() : -1;
    }
    // Exactly one line in state 5, and it is the default line.
    void expectOneDefault()
    {
        int fives = 0;
        for (int id = 0; id < 7; ++id) {
            if (state(id) == LS_DEFAULT) {
                ++fives;
                EXPECT_EQ(id, defaultId());
            }
        }
        EXPECT_EQ(fives, mgr()->GetDefaultAccount() != nullptr ? 1 : 0);
    }
};

TEST_F(DefaultLineTest, ConfiguredLineWinsWhenItRegisters)
{
    EXPECT_EQ(mgr()->GetDefaultAccountID(), 1);
    report(0, 2);
    EXPECT_EQ(defaultId(), 0);  // the configured line is not usable yet
    EXPECT_EQ(mgr()->GetDefaultAccountID(), 0);
    report(2, 2);
    EXPECT_EQ(defaultId(), 0);
    EXPECT_EQ(state(2), LS_REGISTERED);

    clearSeen();
    report(1, 2);
    EXPECT_EQ(defaultId(), 1);
    EXPECT_EQ(state(0), LS_REGISTERED);
    EXPECT_EQ(lineNotes(), (std::vector<Note>{{kState, 1, LS_REGISTERING},
                                              {kState, 0, LS_DEFAULT},
                                              {kState, 1, LS_REGISTERED},
                                              {kDef, 0, 0}}));
    expectOneDefault();

    // The default fails: the first usable line takes over.
    clearSeen();
    report(1, 3);
    EXPECT_EQ(defaultId(), 0);
    EXPECT_EQ(lineNotes(), (std::vector<Note>{{kState, 1, LS_DEFAULT},
                                              {kState, 0, LS_REGISTERED},
                                              {kDef, 0, 0},
                                              {kVoice, 0, 0}}));
    expectOneDefault();
    EXPECT_EQ(mgr()->GetUsableAccountCount(), 2);
    std::list<CAccount> valid;
    EXPECT_TRUE(mgr()->GetValidAccountList(valid));
    EXPECT_EQ(valid.size(), 2u);
}

TEST_F(DefaultLineTest, NetworkLossAndReturn)
{
    report(0, 2);
    report(1, 2);
    EXPECT_EQ(mgr()->GetUsableAccountCount(), 2);

    clearSeen();
    setNetwork(false, true);
    post(0x2001, 0, 0);
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(state(id), LS_REGISTER_FAILED) << id;
    }
    EXPECT_EQ(mgr()->GetDefaultAccount(), nullptr);
    std::vector<Note> notes = lineNotes();
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[notes.size() - 2], (Note{kDef, 0, 0}));
    EXPECT_EQ(notes.back(), (Note{kVoice, 0, 0}));
    EXPECT_EQ(mgr()->GetUsableAccountCount(), 0);  // not the count from before the loss
    EXPECT_EQ(mgr()->GetDefaultAccountID(), 0);

    // Back: every normal line is asked to report again.
    clearSeen();
    setNetwork(true, true);
    post(0x2002, 0, 0);
    for (int id = 0; id < 3; ++id) {
        std::vector<platform::RecordedMessage> sent = posted("app_sipClient" + std::to_string(id));
        ASSERT_EQ(sent.size(), 1u) << id;
        EXPECT_EQ(sent[0].id, 0x40002u);
        EXPECT_EQ(sent[0].wParam, static_cast<QEL_WPARAM>(id));
    }
}

TEST_F(DefaultLineTest, SavedChoice)
{
    report(0, 2);
    report(2, 2);
    clearSeen();
    mgr()->SaveDefaultAccount(2);
    EXPECT_EQ(configParser_GetConfigInt("DefaultAccountID"), 2);
    EXPECT_EQ(defaultId(), 2);
    EXPECT_EQ(mgr()->GetDefaultAccountID(), 2);
    expectOneDefault();

    // Already remembered: stored, nothing else.
    clearSeen();
    mgr()->SaveDefaultAccount(2);
    EXPECT_TRUE(lineNotes().empty());

    // A line that cannot be default yet: the default is cleared until the
    // next report, the choice is remembered all the same.
    clearSeen();
    mgr()->SaveDefaultAccount(1);
    EXPECT_EQ(mgr()->GetDefaultAccount(), nullptr);
    EXPECT_EQ(platform::notificationCount(kDef), 1);
    EXPECT_EQ(mgr()->GetDefaultAccountID(), 1);
    report(1, 2);
    EXPECT_EQ(defaultId(), 1);
    expectOneDefault();
}

TEST_F(DefaultLineTest, ReloadOfTheDefaultLineKeepsAValidReference)
{
    report(1, 2);
    ASSERT_EQ(defaultId(), 1);

    // A setting of the default line changes: the new record stays the default
    // while it waits for its report, then is promoted again (no 2120).
    setLine(1, "AccountLabel", "Front desk");
    clearSeen();
    post(0x10007, 3, 1);
    CAccount* d = mgr()->GetDefaultAccount();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, mgr()->GetAccountByAccountId(1));
    EXPECT_EQ(d->GetAccountState(), LS_REGISTERING);
    EXPECT_EQ(d->GetLabel(), "Front desk");
    ASSERT_EQ(posted("app_sipClient1").size(), 1u);
    report(1, 2);
    EXPECT_EQ(defaultId(), 1);
    EXPECT_EQ(platform::notificationCount(kDef), 0);
    expectOneDefault();

    // The default line is switched off: its new record is the remembered
    // default again until the next report chooses a usable line.
    report(0, 2);
    setLine(1, "AccountEnable", 0);
    clearSeen();
    post(0x10007, 3, 1);
    EXPECT_EQ(mgr()->GetDefaultAccount(), mgr()->GetAccountByAccountId(1));
    report(0, 2);
    EXPECT_EQ(defaultId(), 0);
    EXPECT_EQ(platform::notificationCount(kDef), 1);
    expectOneDefault();

    // Its file goes bad: the line leaves the list; nothing points at it.
    report(2, 2);
    mgr()->SaveDefaultAccount(2);
    ASSERT_EQ(defaultId(), 2);
    root.write("/config/user/voip/sipAccount2.cfg", std::string("[sipserver1]\0\x01\x02", 16));
    post(0x10007, 3, 2);
    EXPECT_EQ(mgr()->GetAccountByAccountId(2), nullptr);
    EXPECT_EQ(mgr()->GetDefaultAccount(), nullptr);
    report(0, 2);  // reads the default line's state
    EXPECT_EQ(defaultId(), 0);
    expectOneDefault();

    // Another line reloaded while line 0 is the default: the default stays.
    post(0x10007, 3, 1);
    EXPECT_EQ(defaultId(), 0);
}

TEST_F(DefaultLineTest, ReloadOfTheRememberedLineMakesItTheDefault)
{
    report(0, 2);
    mgr()->SaveDefaultAccount(2);  // not usable yet: no default line
    ASSERT_EQ(mgr()->GetDefaultAccount(), nullptr);
    ASSERT_EQ(mgr()->GetDefaultAccountID(), 2);

    // Reloading the remembered line makes its new record the default; its
    // report puts it in the default state (it already is the default line,
    // so no 2120).
    post(0x10007, 3, 2);
    EXPECT_EQ(mgr()->GetDefaultAccount(), mgr()->GetAccountByAccountId(2));
    ASSERT_NE(mgr()->GetDefaultAccount(), nullptr);
    clearSeen();
    report(2, 2);
    EXPECT_EQ(defaultId(), 2);
    EXPECT_EQ(state(2), LS_DEFAULT);
    EXPECT_EQ(platform::notificationCount(kDef), 0);
    expectOneDefault();
}

TEST_F(DefaultLineTest, EraseOfTheDefaultLine)
{
    report(0, 2);
    report(1, 2);
    ASSERT_EQ(defaultId(), 1);
    clearSeen();
    mgr()->EraseAccountById(1);
    EXPECT_EQ(mgr()->GetAccountNum(false), 2);
    EXPECT_EQ(defaultId(), 0);
    EXPECT_EQ(platform::notificationCount(kDef), 1);
    expectOneDefault();
    report(0, 2);
    expectOneDefault();

    // Hot-desking log-out: every line of 0 to 5 goes; the default with them.
    clearSeen();
    mgr()->EraseAllAccount();
    EXPECT_EQ(mgr()->GetAccountNum(false), 0);
    EXPECT_EQ(mgr()->GetDefaultAccount(), nullptr);
    EXPECT_EQ(mgr()->GetDefaultAccountID(), 0);
    EXPECT_EQ(platform::notificationCount(kDef), 1);
    EXPECT_EQ(mgr()->GetUsableAccountCount(), 0);
    report(0, 2);  // no line: ignored
    EXPECT_EQ(mgr()->GetDefaultAccount(), nullptr);
}

TEST_F(DefaultLineTest, SetDefaultAccountTakesTheListRecord)
{
    report(0, 2);
    report(2, 2);
    std::list<CAccount> copies;
    mgr()->GetAccountList(copies, true);
    ASSERT_EQ(copies.size(), 3u);
    CAccount& copyOf2 = copies.back();
    EXPECT_TRUE(mgr()->SetDefaultAccount(&copyOf2));
    EXPECT_EQ(mgr()->GetDefaultAccount(), mgr()->GetAccountByAccountId(2));
    expectOneDefault();
}

}  // namespace
