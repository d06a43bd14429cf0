// Line files: which are read, which are left out and why.
#include <gtest/gtest.h>

#include <string>

#include "config/configParser.h"
#include "lines_fixture.h"
#include "platform/log_capture.h"

namespace {

using linestest::LinesTest;

// With no file to load the manager still comes up, with an empty list: the count is 0, the
// usable-line look-up gives null rather than a placeholder, and "all disabled" holds for a list
// without entries.
TEST_F(LinesTest, NoLineFile)
{
    // Opened before start(), because the message looked for below is logged while the lines load.
    platform::LogCapture log;
    start();
    EXPECT_EQ(mgr()->GetAccountNum(false), 0);
    EXPECT_TRUE(log.contains("Can't find any account file, please check it!"));
    EXPECT_EQ(mgr()->GetUsableAccount(false), nullptr);
    EXPECT_TRUE(mgr()->IsAllAccountDisable());
}

// Twelve files are offered and ids 0 to 6 survive. They are written from 11 down to 0, so the
// ascending order checked below has to come from the manager and not from the order in which the
// files appeared.
TEST_F(LinesTest, MoreThanSevenLineFiles)
{
    for (int id = 11; id >= 0; --id) {
        writeLine(id);
    }
    // Names that only look like line files.
    root.write("/config/user/voip/sipAccount01.cfg", "[sipserver1]\nserver = other.example.net\n");
    root.write("/config/user/voip/sipAccountX.cfg", "[sipserver1]\nserver = other.example.net\n");
    root.write("/config/user/voip/sipAccount3.cfg.bak", "[sipserver1]\nserver = other.example.net\n");
    platform::LogCapture log;
    start();

    std::list<CAccount> lines;
    mgr()->GetAccountList(lines, false);
    ASSERT_EQ(lines.size(), 7u);
    int expected = 0;
    for (const CAccount& line : lines) {
        EXPECT_EQ(line.GetAccountId(), expected++);
        EXPECT_EQ(line.GetServerName(), "sip.example.net");
    }
    EXPECT_TRUE(log.contains("Ignore the line file sipAccount01.cfg"));
    EXPECT_TRUE(log.contains("Ignore the line file sipAccountX.cfg"));
    EXPECT_EQ(mgr()->GetMaxAccountNum(false), 7);
    EXPECT_EQ(mgr()->GetMaxAccountNum(true), 6);

    // Line ids past 6 are never loaded, not even by a reload.
    post(0x10007, 3, 9);
    EXPECT_EQ(mgr()->GetAccountNum(false), 7);
    EXPECT_TRUE(log.contains("[Account] Ignore the account. Id[9]"));
}

TEST_F(LinesTest, LinesPastSixAreLeftOutWhateverTheirCount)
{
    writeLine(0);
    writeLine(7);
    writeLine(8);
    platform::LogCapture log;
    start();
    EXPECT_EQ(mgr()->GetAccountNum(false), 1);
    EXPECT_TRUE(log.contains("[Account] Ignore the account. Id[7]"));
    EXPECT_TRUE(log.contains("[Account] Ignore the account. Id[8]"));
}

// One kind of damage to a line file. The text in what also becomes the test's name, so it has to
// stay unique once its spaces are replaced.
struct DamageCase {
    const char* what;
    // A std::string and not a C string, since the binary case holds NUL bytes in the middle.
    std::string content;
    const char* logged = nullptr;  // a further log line it gives
};

class DamagedLineFileTest : public LinesTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLineFileTest, LineLeftOutOthersLoaded)
{
    writeLine(0);
    writeLine(1);
    writeLine(2);
    root.write("/config/user/voip/sipAccount1.cfg", GetParam().content);
    platform::LogCapture log;
    start();
    EXPECT_EQ(mgr()->GetAccountNum(false), 2);
    EXPECT_NE(mgr()->GetAccountByAccountId(0), nullptr);
    EXPECT_EQ(mgr()->GetAccountByAccountId(1), nullptr);
    EXPECT_NE(mgr()->GetAccountByAccountId(2), nullptr);
    EXPECT_TRUE(log.contains("Line file /config/user/voip/sipAccount1.cfg is damaged")) << log.all();
    if (GetParam().logged != nullptr) {
        EXPECT_TRUE(log.contains(GetParam().logged)) << log.all();
    }
    EXPECT_TRUE(posted("app_sipClient1").empty());
    // Ids 0 to n-1 of the n normal lines: line 2 is past them.
    EXPECT_EQ(stateFile(), "4,");
}

// The binary case passes its length, 11, because construction from a bare literal would stop at
// the first NUL; its literal is split after \x7f so that the E is not read as another hex digit.
// The last case holds 16 * 1024 * 1024 = 16777216 dashes, so the text before them already pushes
// the file over the bound.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLineFileTest,
    ::testing::Values(DamageCase{"binary", std::string("\x7f" "ELF\0\0\0\x01\x02\xff\xfe", 11)},
                      DamageCase{"truncated section", "[sipserver1]\nserver = a.example.net\n[sipser"},
                      DamageCase{"garbage line", "[sipserver1]\nserver = a.example.net\n%%%%%%\n"},
                      // Well-formed, but over the ini reader's bound: never read whole.
                      DamageCase{"over the size bound",
                                 "[sipserver1]\nserver = a.example.net\n;" + std::string(16 * 1024 * 1024, '-') + "\n",
                                 "ini: /config/user/voip/sipAccount1.cfg cannot be read (larger than 16777216 bytes)"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        std::string name = info.param.what;
        // Test names may not hold spaces: "over the size bound" becomes "over_the_size_bound".
        for (char& c : name) {
            if (c == ' ') {
                c = '_';
            }
        }
        return name;
    });

TEST_F(LinesTest, LineFileWithoutServerSectionsOrWithBomIsFine)
{
    writeLine(0, nullptr);
    setLine(0, "AccountSIPServerHost", "store.example.net");
    root.write("/config/user/voip/sipAccount1.cfg", "\xEF\xBB\xBF; written on a desktop\n\n[other]\nkey = 1\n");
    setLine(1, "AccountEnable", 1);
    start();
    EXPECT_EQ(mgr()->GetAccountNum(false), 2);
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetServerName(), "store.example.net");
}

TEST_F(LinesTest, ReloadFromTheStoreWhenTheLineHasNoFile)
{
    writeLine(0);
    start();
    setLine(3, "AccountEnable", 1);
    setLine(3, "AccountUserName", "300");
    setLine(3, "AccountSIPServerHost", "store.example.net");
    post(0x10007, 3, 3);
    ASSERT_NE(mgr()->GetAccountByAccountId(3), nullptr);
    EXPECT_EQ(mgr()->GetAccountByAccountId(3)->GetServerName(), "store.example.net");
    EXPECT_EQ(mgr()->GetAccountNum(false), 2);

    // The PSTN line joins through a reload of line -2 and sorts first.
    post(0x10007, 3, static_cast<QEL_LPARAM>(PSTN_ACCOUNT_ID));
    std::list<CAccount> lines;
    mgr()->GetAccountList(lines, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().GetAccountId(), PSTN_ACCOUNT_ID);
    // Three lines are listed, but with true the PSTN line is left out of the count.
    EXPECT_EQ(mgr()->GetAccountNum(true), 2);
}

}  // namespace
