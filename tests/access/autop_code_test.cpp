// Auto-provision dial codes: the enter code, the configured codes from
// /config/system/autop_code.cfg, and what reaches the provisioning agent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Account/AccountManager.h"
#include "CommonUnits/Access/AutoPCodeParser.h"
#include "IdleScreen/idlescreen_api.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "test_root.h"

namespace {

// Feeds dialled digits to the code parser and checks its answers: 1 for a whole code, 0 for the
// beginning of one, -1 when nothing fits. Besides the fixed enter code, codes come from this file,
// which load() writes and Init() reads. The parser and the account manager are shared instances,
// so the fixture releases their state around each test. The last test follows a match further, to
// the message that LaunchAutoProvision sends to provAgent.
const char* const kFile = "/config/system/autop_code.cfg";

class AutopCodeTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        // No codes and no match left by an earlier test.
        parser()->Release();
        // With the codes released this lookup finds nothing, and a failed lookup drops the match
        // kept from before.
        parser()->MatchAutoPCodePrefix("#");
    }
    void TearDown() override
    {
        CAccountManager::GetInstance()->UninitializeObject();
        // Runs what the account shutdown may have queued, so that it does not reach the next test.
        platform::runUntilIdle();
        parser()->Release();
    }

    static CAutoPCodePaser* parser() { return GetParserInstance(); }

    // Starts the line accounts; with registered true, line 0 is usable.
    void startLines(bool registered)
    {
        root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
        root.write("/config/user/voip/sipAccount0.cfg", "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        if (registered) {
            msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 0, LS_REGISTERED);
            platform::runUntilIdle();
        }
        // A fatal assertion returns from this helper only; the calling test is marked as failed
        // but goes on.
        ASSERT_EQ(CAccountManager::GetInstance()->GetUsableAccountCount() != 0, registered);
    }

    void load(const std::string& text)
    {
        root.write(kFile, text);
        // Init() reads the file, so it must come after the write. It replaces the codes loaded
        // before.
        parser()->Init();
    }

    // Builds one section of the file. Without a server the key is left out altogether: section(4,
    // "#55") gives the header [autoprovision4] and the line code = #55.
    static std::string section(int n, const std::string& code, const std::string& server = std::string())
    {
        std::string s = "[autoprovision" + std::to_string(n) + "]\ncode = " + code + "\n";
        if (!server.empty()) {
            s += "server_address = " + server + "\n";
        }
        return s;
    }
};

TEST_F(AutopCodeTest, EnterCodeWorksWithAndWithoutLines)
{
    // The enter code is **731**. Its beginnings give 0, one digit more gives -1, and so do empty
    // digits, which do not count as a beginning.
    struct {
        const char* digits;
        int expected;
    } cases[] = {{"", -1},        {"*", 0},          {"**7", 0},  {"**731*", 0}, {"**731**", 1},
                 {"**731**1", -1}, {"**732", -1},    {"7", -1},   {"#", -1}};
    for (bool registered : {false, true}) {
        startLines(registered);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.digits) + (registered ? " with a usable line" : " without lines"));
            EXPECT_EQ(parser()->MatchAutoProvisionPrefix(c.digits), c.expected);
        }
        EXPECT_FALSE(parser()->IsEnterByCfgCode());
        // Shuts the accounts down so that the second round starts them anew with a registered
        // line.
        CAccountManager::GetInstance()->UninitializeObject();
    }
}

TEST_F(AutopCodeTest, ConfiguredCodesMatchByPrefixInFileOrder)
{
    startLines(false);
    load(section(1, "*123", "https://prov1.example.net") + section(2, "*12", "https://prov2.example.net") +
         section(4, "#55") + section(50, "*50#", "https://prov50.example.net") +
         section(51, "*51#", "https://prov51.example.net") + section(0, "*0#", "https://prov0.example.net"));
    // Six sections are written, but 51 and 0 lie outside the range 1 to 50, which leaves 1, 2, 4
    // and 50.
    EXPECT_EQ(parser()->GetCodeCount(), 4u);

    // The first code that begins with the digits decides. "*12" is the whole code of section 2,
    // yet the answer is 0, because "*123" of section 1 is reached first and is still incomplete.
    // Section 2 therefore cannot be entered while section 1 is there.
    struct {
        const char* digits;
        int expected;
        const char* server;  // matched data after a whole match
    } cases[] = {
        {"*", 0, nullptr},
        {"*12", 0, nullptr},  // section 1 begins with it and comes first
        {"*123", 1, "https://prov1.example.net"},
        {"*1234", -1, nullptr},
        {"#5", 0, nullptr},
        {"#55", 1, ""},  // no server address: still a match, with an empty address
        {"*50#", 1, "https://prov50.example.net"},
        {"*51#", -1, nullptr},  // beyond the fifty sections
        {"*0#", -1, nullptr},
        {"9", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(parser()->MatchAutoProvisionPrefix(c.digits), c.expected);
        EXPECT_EQ(parser()->IsEnterByCfgCode(), c.expected == 1);
        // The record is available only after a whole match. A beginning or a miss gives null, so
        // the record of the case before does not linger.
        const autop_info* info = parser()->GetMatchedAutopData();
        if (c.server != nullptr) {
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(info->server_address, c.server);
        } else {
            EXPECT_EQ(info, nullptr);
        }
    }

    // The enter code clears the flag of an earlier configured code.
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*123"), 1);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("**731**"), 1);
    EXPECT_FALSE(parser()->IsEnterByCfgCode());
}

TEST_F(AutopCodeTest, ConfiguredCodesNeedAPhoneWithoutUsableLines)
{
    startLines(true);
    load(section(1, "*123", "https://prov1.example.net"));
    // With a usable line, configured codes are skipped, and not even a beginning such as "*1"
    // gives 0. The code is in the file and loaded, as the last check of this test shows.
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*123"), -1);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*1"), -1);
    EXPECT_FALSE(parser()->IsEnterByCfgCode());
    // The configured codes alone still answer.
    EXPECT_EQ(parser()->MatchAutoPCodePrefix("*123"), 1);
}

TEST_F(AutopCodeTest, FiftyOneConfiguredCodesLoadFifty)
{
    startLines(false);
    std::string text;
    // Written from 51 down to 1, so section 51 stands first in the file. It is still the one left
    // out: the limit goes by section number, not by position.
    for (int n = 51; n >= 1; --n) {
        text += section(n, "*" + std::to_string(n) + "#", "server" + std::to_string(n));
    }
    load(text);
    EXPECT_EQ(parser()->GetCodeCount(), 50u);
    // The closing # keeps the codes apart; without it "*1" would also be the beginning of "*10" to
    // "*19".
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*1#"), 1);
    EXPECT_STREQ(parser()->GetMatchedAutopData()->server_address, "server1");
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*50#"), 1);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*51#"), -1);

    // Loading again replaces the codes and forgets the match.
    load(section(3, "*3#"));
    EXPECT_EQ(parser()->GetCodeCount(), 1u);
    EXPECT_EQ(parser()->GetMatchedAutopData(), nullptr);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*1#"), -1);
}

TEST_F(AutopCodeTest, DamagedOrMissingFile)
{
    startLines(false);
    // Longer than the 100 bytes of the password field, which keeps 99 characters and a NUL.
    const std::string longPassword(150, 'p');
    std::string text = std::string("\x01\x02garbage without equals\n") +
                       "[autoprovision1\ncode = *9#\n" +                               // broken header
                       "[autoprovision2]\ncode =\nserver_address = ignored\n" +        // empty code
                       "[autoprovision3]\nserver_address = no code here\n" +           // no code
                       "[autoprovision4]\ncode = *4#\npassword = " + longPassword +   // too long
                       "\nuser\n= value\n" +                                         // lines without key
                       "[autoprovision5]\ncode = *5#\nserver_address = half";
    // The length is given because the text starts with a NUL, which would otherwise end the string
    // at once.
    text += std::string("\0\xff", 2) + "written";                                    // binary bytes
    load(text);
    // Only sections 4 and 5 count. A header without its closing bracket, an empty code and a
    // missing code each cost their own section, not the ones after it.
    EXPECT_EQ(parser()->GetCodeCount(), 2u);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*9#"), -1);
    ASSERT_EQ(parser()->MatchAutoProvisionPrefix("*4#"), 1);
    const autop_info* info = parser()->GetMatchedAutopData();
    EXPECT_EQ(std::string(info->password), longPassword.substr(0, 99));
    // The line "user" has no equals sign and sets nothing.
    EXPECT_STREQ(info->user, "");
    ASSERT_EQ(parser()->MatchAutoProvisionPrefix("*5#"), 1);
    // The address ends at the NUL; the bytes after it are not part of the value.
    EXPECT_STREQ(parser()->GetMatchedAutopData()->server_address, "half");

    std::remove(root.file(kFile).c_str());
    parser()->Init();
    // A missing file leaves no codes, not the ones loaded before. The enter code does not depend
    // on the file and goes on working.
    EXPECT_EQ(parser()->GetCodeCount(), 0u);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("*4#"), -1);
    EXPECT_EQ(parser()->MatchAutoProvisionPrefix("**731**"), 1);
}

TEST_F(AutopCodeTest, ProvisioningAgentGetsTheRecordByteForByte)
{
    startLines(false);
    load("[autoprovision7]\ncode = *77\nuser = provuser\npassword = S3cr3t-Pw\nserver_address = "
         "https://prov.example.net/cfg\nName = Office\nAES = 0123456789abcdef0123456789abcdef\n"
         "MAC_AES = fedcba9876543210\n");
    platform::LogCapture log;
    ASSERT_EQ(parser()->MatchAutoProvisionPrefix("*77"), 1);
    NS_IDLESCREEN::CIdleScreenController::GetInstance()->LaunchAutoProvision();
    std::vector<platform::RecordedMessage> sent = platform::remoteMessages("provAgent");
    // One launch sends one message. Its wParam is 2 when a record from the file goes along and 0
    // for the enter code, which carries no data.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 0xb0001u);
    EXPECT_EQ(sent[0].wParam, 2u);
    EXPECT_EQ(sent[0].lParam, 0);
    // The sum of the field sizes checked below: 100 + 100 + 256 + 100 + 32 + 32. The receiver gets
    // raw bytes, so a changed field size or order shifts the fields behind it.
    ASSERT_EQ(sent[0].data.size(), 620u);

    // Each field at its offset, NUL-terminated, the rest of the field zero.
    const struct {
        size_t offset;
        size_t size;
        const char* text;
    } fields[] = {{0, 100, "provuser"},
                  {100, 100, "S3cr3t-Pw"},
                  {200, 256, "https://prov.example.net/cfg"},
                  {456, 100, "Office"},
                  {556, 32, "0123456789abcdef0123456789abcde"},  // 31 characters fit
                  {588, 32, "fedcba9876543210"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.offset);
        // Filled with zeros to the full field size before the text is copied in, so the comparison
        // covers the padding too and leftover bytes after the text would fail.
        std::string expected(f.size, '\0');
        memcpy(&expected[0], f.text, strlen(f.text));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0].data[f.offset]), f.size), expected);
    }
    EXPECT_TRUE(log.contains("auto provision by code, address = https://prov.example.net/cfg"));

    // The enter code starts provisioning without server data.
    platform::clearRemoteMessages();
    ASSERT_EQ(parser()->MatchAutoProvisionPrefix("**731**"), 1);
    NS_IDLESCREEN::CIdleScreenController::GetInstance()->LaunchAutoProvision();
    sent = platform::remoteMessages("provAgent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 0u);
    EXPECT_TRUE(sent[0].data.empty());

    // A configured code whose data is gone (codes reloaded) sends nothing.
    platform::clearRemoteMessages();
    ASSERT_EQ(parser()->MatchAutoProvisionPrefix("*77"), 1);
    // Loading the same file again still drops the matched record, and the digits would have to be
    // dialled anew.
    parser()->Init();
    NS_IDLESCREEN::CIdleScreenController::GetInstance()->LaunchAutoProvision();
    EXPECT_TRUE(platform::remoteMessages("provAgent").empty());

    // No credential of the record ever reached a log line.
    for (const char* secret : {"provuser", "S3cr3t-Pw", "0123456789abcdef", "fedcba9876543210"}) {
        // The capture was opened before the first match, so it covers all three launches and the
        // reload. The key is searched by its first 16 characters, so a shortened key in the log
        // would be found as well.
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

}  // namespace
