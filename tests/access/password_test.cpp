// Password check against a password file made by Debian's htpasswd
// (apache2-utils) during the test.
#include <gtest/gtest.h>

#include <crypt.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommonUnits/Access/FilePassword.h"
#include "CommonUnits/Access/HashCost.h"
#include "CommonUnits/Access/UserPassword.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "test_root.h"

extern char** environ;

namespace {

// Runs htpasswd with the arguments; true when it succeeded.
bool htpasswd(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string program = "htpasswd";
    argv.push_back(&program[0]);
    std::vector<std::string> copy = args;
    for (std::string& a : copy) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "htpasswd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class PasswordTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        file = root.file("/config/data/htpasswd");
        root.write("/config/data/htpasswd", "");
        // One user per scheme htpasswd writes.
        // htpasswd's own work factors: bcrypt cost 5, 5000 SHA rounds.
        ASSERT_TRUE(htpasswd({"-b", "-B", file, "admin", "Adm1n pass"}))
            << "htpasswd (Debian package apache2-utils) is needed";
        ASSERT_TRUE(htpasswd({"-b", "-d", file, "var", "v4rPass"}));
        ASSERT_TRUE(htpasswd({"-b", "-5", file, "user", "us\xc3\xa9r:pw"}));
        ASSERT_TRUE(htpasswd({"-b", "-2", file, "boss", "B0ss"}));
        ASSERT_TRUE(htpasswd({"-b", "-m", file, "md5", "md5pass"}));
        ASSERT_TRUE(htpasswd({"-b", "-s", file, "sha1", "sha1pass"}));
    }

    std::string file;
};

struct PasswordCase {
    const char* user;
    std::string password;
    bool expected;
};

TEST_F(PasswordTest, RolesAndUsersAgainstTheFile)
{
    const PasswordCase cases[] = {
        {"admin", "Adm1n pass", true},  // bcrypt
        {"admin", "Adm1n Pass", false},
        {"admin", "", false},
        {"var", "v4rPass", true},  // traditional DES
        {"var", "v4rPas", false},
        {"user", "us\xc3\xa9r:pw", true},  // SHA-512
        {"user", "us\xc3\xa9r", false},
        {"boss", "B0ss", true},  // SHA-256, a user name that is no role
        {"boss", std::string("B0ss\0x", 6), false},
        {"nobody", "B0ss", false},
        {"", "", false},
        {"md5", "md5pass", true},    // Apache MD5, htpasswd's default
        {"md5", "md5pas", false},
        {"md5", "md5passs", false},
        {"sha1", "sha1pass", true},  // unsalted SHA-1
        {"sha1", "Sha1pass", false},
    };
    platform::LogCapture log;
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        EXPECT_EQ(CommonUnits_IsPasswordMatched(c.user, c.password), c.expected);
    }
    for (const PasswordCase& c : cases) {
        if (c.password.size() > 3) {
            EXPECT_FALSE(log.contains(c.password)) << c.password;
        }
    }
}

TEST_F(PasswordTest, RolesAreCheckedUnderTheirConfiguredNames)
{
    configParser_SetConfigString("UserNameAdmin", "boss");
    EXPECT_TRUE(CommonUnits_IsPasswordMatched("admin", "B0ss"));
    EXPECT_FALSE(CommonUnits_IsPasswordMatched("admin", "Adm1n pass"));
    // The stored name itself still works.
    EXPECT_TRUE(CommonUnits_IsPasswordMatched("boss", "B0ss"));

    configParser_SetConfigString("UserNameAdmin", "");
    EXPECT_TRUE(CommonUnits_IsPasswordMatched("admin", "Adm1n pass"));
    configParser_SetConfigString("UserNameVar", "user");
    EXPECT_TRUE(CommonUnits_IsPasswordMatched("var", "us\xc3\xa9r:pw"));
}

// htpasswd's default scheme (Apache MD5) and its SHA-1 lines, over password
// lengths around the digests' block sizes.
TEST_F(PasswordTest, DefaultAndShaLinesOfEveryLength)
{
    root.write("/config/data/htpasswd", "");
    const size_t lengths[] = {0, 1, 7, 8, 15, 16, 17, 31, 33, 55, 56, 64, 100};
    auto passwordOf = [](size_t n) {
        std::string pw;
        for (size_t i = 0; i < n; ++i) {
            pw += static_cast<char>('!' + (i * 7) % 90);
        }
        return pw;
    };
    for (size_t n : lengths) {
        const std::string pw = passwordOf(n);
        ASSERT_TRUE(htpasswd({"-b", file, "m" + std::to_string(n), pw})) << n;  // the default scheme
        ASSERT_TRUE(htpasswd({"-b", "-s", file, "s" + std::to_string(n), pw})) << n;
    }
    ASSERT_NE(root.read("/config/data/htpasswd").find("m16:$apr1$"), std::string::npos);
    filePassword pw("/config/data/htpasswd");
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        const std::string right = passwordOf(n);
        for (const char* scheme : {"m", "s"}) {
            const std::string user = scheme + std::to_string(n);
            EXPECT_NE(pw.IsRightUserPassword(user, right), 0) << user;
            EXPECT_EQ(pw.IsRightUserPassword(user, right + "x"), 0) << user;
            if (n > 0) {
                EXPECT_EQ(pw.IsRightUserPassword(user, right.substr(0, n - 1)), 0) << user;
            }
        }
    }
}

TEST_F(PasswordTest, FileFormatDetails)
{
    // Comments, blank lines, CRLF line ends, damaged lines and a repeated
    // name (its first line counts) around the lines htpasswd wrote.
    std::string made = root.read("/config/data/htpasswd");
    root.write("/config/data/htpasswd", "# users\r\n\r\nno colon here\r\n:nohash\r\nempty:\r\n" + made +
                                            "var:AT3gcoJHmieLk\r\n");
    filePassword pw("/config/data/htpasswd");
    ASSERT_TRUE(pw.IsLoaded());
    EXPECT_EQ(pw.GetUserCount(), 8u);
    EXPECT_NE(pw.IsRightUserPassword("var", "v4rPass"), 0);
    EXPECT_EQ(pw.IsRightUserPassword("empty", ""), 0);
    EXPECT_NE(pw.IsRightUserPassword("admin", "Adm1n pass"), 0);
}

TEST_F(PasswordTest, MissingFileMatchesNothing)
{
    std::remove(file.c_str());
    filePassword pw("/config/data/htpasswd");
    EXPECT_FALSE(pw.IsLoaded());
    EXPECT_FALSE(CommonUnits_IsPasswordMatched("admin", "Adm1n pass"));
}

TEST_F(PasswordTest, EncryptedTextInBlocksOfEight)
{
    struct Case {
        const char* text;
        size_t size;
    };
    const Case cases[] = {{"", 13}, {nullptr, 13}, {"12345678", 13}, {"123456789", 26},
                          {"1234567890123456", 26}, {"12345678901234567", 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        const std::string out = CommonUnits_EncryptedText(c.text, "ab");
        ASSERT_EQ(out.size(), c.size);
        for (size_t i = 0; i < out.size(); i += 13) {
            EXPECT_EQ(out.compare(i, 2, "ab"), 0) << out;
        }
    }
    EXPECT_EQ(CommonUnits_EncryptedText(nullptr, "ab"), CommonUnits_EncryptedText("", "ab"));

    // Each block is the traditional crypt of its eight characters: the second
    // block of a text is the text's tail on its own, and a one-block result is
    // a hash the password file accepts.
    const std::string two = CommonUnits_EncryptedText("abcdefghXYZ", "ab");
    EXPECT_EQ(two.substr(0, 13), CommonUnits_EncryptedText("abcdefgh", "ab"));
    EXPECT_EQ(two.substr(13), CommonUnits_EncryptedText("XYZ", "ab"));
    root.write("/config/data/htpasswd", "enc:" + CommonUnits_EncryptedText("v4rPass", "Zq") + "\n");
    EXPECT_TRUE(CommonUnits_IsPasswordMatched("enc", "v4rPass"));
    EXPECT_FALSE(CommonUnits_IsPasswordMatched("enc", "v4rPast"));

    // An earlier result as the salt gives that result again.
    const std::string first = CommonUnits_EncryptedText("a longer secret text", nullptr);
    ASSERT_EQ(first.size(), 39u);
    EXPECT_EQ(CommonUnits_EncryptedText("a longer secret text", first.c_str()), first);

    // Missing salt characters are drawn at random from the salt alphabet, and
    // every block of one call uses the same two.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./";
    for (const char* salt : {"", "x"}) {
        const std::string out = CommonUnits_EncryptedText("0123456789abcdefXY", salt);
        ASSERT_EQ(out.size(), 39u) << salt;
        EXPECT_EQ(out.compare(0, strlen(salt), salt), 0) << out;
        EXPECT_NE(alphabet.find(out[0]), std::string::npos) << out;
        EXPECT_NE(alphabet.find(out[1]), std::string::npos) << out;
        EXPECT_EQ(out.compare(13, 2, out, 0, 2), 0) << out;
        EXPECT_EQ(out.compare(26, 2, out, 0, 2), 0) << out;
    }

    // A salt the traditional scheme cannot use gives no text, not a part of one.
    EXPECT_EQ(CommonUnits_EncryptedText("12345678", "$1$abc"), "");
}

// ---- work factors

std::string gensalt(const char* prefix, unsigned long count)
{
    char out[CRYPT_GENSALT_OUTPUT_SIZE];
    return crypt_gensalt_rn(prefix, count, nullptr, 0, out, sizeof(out)) != nullptr ? out : "";
}

// The hash a new password gets in place of `old`.
std::string replacementOf(phonetest::TestRoot& root, const std::string& old)
{
    root.write("/config/data/htpasswd", "u:" + old + "\n");
    filePassword before("/config/data/htpasswd");
    if (!before.SetUserPassword("u", "fresh pw") || !before.SaveToFile("/config/data/htpasswd")) {
        return "";
    }
    filePassword after("/config/data/htpasswd");
    EXPECT_NE(after.IsRightUserPassword("u", "fresh pw"), 0);
    const std::string text = root.read("/config/data/htpasswd");
    return text.substr(2, text.size() - 3);
}

// Scheme, factor and salt of a hash (bcrypt has no '$' before its digest).
std::string settingOf(const std::string& hash)
{
    return hash.compare(0, 2, "$2") == 0 ? hash.substr(0, 29) : hash.substr(0, hash.rfind('$'));
}

size_t linesWith(const platform::LogCapture& log, const std::string& fragment)
{
    size_t n = 0;
    for (const auto& line : log.lines()) {
        n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return n;
}

TEST_F(PasswordTest, ANewHashKeepsTheWorkFactorWithinItsBounds)
{
    const struct {
        std::string old;
        const char* prefix;  // of the new hash
    } cases[] = {
        {gensalt("$2b$", 11) + "0123456789012345678901234567890", "$2b$11$"},
        {"$2y$04$abcdefghijklmnopqrstuu0123456789012345678901234567890", "$2y$05$"},  // up to the default
        {"$2a$31$abcdefghijklmnopqrstuu0123456789012345678901234567890", "$2a$12$"},  // down to the bound
        {"$6$rounds=10000$saltsalt$hash", "$6$rounds=10000$"},
        {"$6$rounds=99999999$saltsalt$hash", "$6$rounds=1000000$"},
        {"$5$rounds=20000$saltsalt$hash", "$6$rounds=20000$"},
        {gensalt("$y$", 7) + "$hash", "$y$jBT$"},
        {"$y$j9T..$abcdefghijklmnop$hash", "$y$j9T..$"},  // parameters as they are (p = 2)
        {gensalt("$y$", 1) + "$hash", "$y$j9T$"},
        {gensalt("$y$", 11) + "$hash", "$y$jCT$"},
        {gensalt("$gy$", 6) + "$hash", "$gy$jAT$"},
        {gensalt("$7$", 8) + "$hash", "$7$DU..../...."},
        {gensalt("$7$", 10) + "$hash", "$7$DU..../...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        const std::string made = replacementOf(root, c.old);
        EXPECT_EQ(made.compare(0, strlen(c.prefix), c.prefix), 0) << made;
        EXPECT_NE(settingOf(made), settingOf(c.old)) << "a fresh salt";
    }
    // Weaker schemes, and SHA-512 crypt at or below its default, get the
    // default SHA-512 crypt.
    for (const std::string& old : {std::string("$6$rounds=4000$saltsalt$hash"), std::string("$6$saltsalt$hash"),
                                   std::string("$5$saltsalt$hash"), std::string("$apr1$rTjTLzSk$EGq06sUlzv10neQAfK55o/"),
                                   std::string("$1$saltsalt$hash"), std::string("AT3gcoJHmieLk"),
                                   std::string("{SHA}0DPiKuNIrrVmD8IUCuw1hQxNqZc="), std::string("$md5,rounds=9$salt$"),
                                   std::string("$sha1$20000$saltsalt$hash"), std::string("_J9..salthashhashhash"),
                                   std::string("$3$$8846f7eaee8fb117ad06bdd830b7586c"),
                                   std::string("$2x$10$abcdefghijklmnopqrstuu0123456789012345678901234567890"),
                                   std::string("plain text")}) {
        SCOPED_TRACE(old);
        const std::string made = replacementOf(root, old);
        EXPECT_EQ(made.compare(0, 3, "$6$"), 0) << made;
        EXPECT_EQ(made.find("rounds="), std::string::npos) << made;
    }
}

TEST_F(PasswordTest, ACostlyHashIsNotCheckedAndIsLogged)
{
    // Each scheme's hash at its bound and one step above it, as crypt reads
    // them.
    const struct {
        std::string atBound;
        std::string above;
    } bounds[] = {
        {gensalt("$2b$", 12), gensalt("$2b$", 13)},
        {"$6$rounds=1000000$salt$", "$6$rounds=1000001$salt$"},
        {"$5$rounds=800000$salt$", "$5$rounds=800001$salt$"},
        {gensalt("$y$", 8), gensalt("$y$", 9)},
        {"$y$jBT..$salt$", "$y$jCT..$salt$"},  // p = 2
        {"$y$jBT/.$salt$", "$y$jCT/.$salt$"},  // t = 1
        {gensalt("$gy$", 8), gensalt("$gy$", 9)},
        {gensalt("$7$", 8), gensalt("$7$", 9)},
        {"$sha1$300000$salt$", "$sha1$300001$salt$"},
        {"$md5,rounds=250000$salt$", "$md5,rounds=250001$salt$"},
        {"_UKW7salt", "_VKW7salt"},  // 2500000 and one more
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.atBound);
        EXPECT_TRUE(hashcost::WithinBound(b.atBound, nullptr));
        std::string what;
        EXPECT_FALSE(hashcost::WithinBound(b.above, &what));
        EXPECT_FALSE(what.empty());
    }
    // The system crypt's own defaults (what mkpasswd writes) lie within.
    for (const char* prefix : {"$2b$", "$2y$", "$6$", "$5$", "$y$", "$gy$", "$7$", "$sha1", "$md5", "_"}) {
        EXPECT_TRUE(hashcost::WithinBound(gensalt(prefix, 0), nullptr)) << prefix;
    }

    // Hashes above a bound, or whose factor cannot be read, never match and
    // are not handed to crypt (which would run for seconds, or weeks).
    const char* costly[] = {
        "$2y$31$abcdefghijklmnopqrstuu0123456789012345678901234567890",
        "$6$rounds=20000000$saltsalt$hash",
        "$5$rounds=999999999$saltsalt$hash",
        "$y$jFT$abcdefghijklmnop$hash",
        "$7$FU..../....salt$hash",
        "$sha1$-1$saltsalt$hash",  // read by crypt as four thousand million
        "$sha1$4294967295$saltsalt$hash",
        "$md5,rounds=99999999$salt$",
        "_zzzzsalthashhashhash",
        "$6$rounds=+9$saltsalt$hash",
        "$y$jFT.$abcdefghijklmnop$hash",
    };
    std::string text;
    for (size_t i = 0; i < sizeof(costly) / sizeof(costly[0]); ++i) {
        text += "slow" + std::to_string(i) + ":" + costly[i] + "\n";
    }
    root.write("/config/data/htpasswd", text);
    filePassword pw("/config/data/htpasswd");
    for (size_t i = 0; i < sizeof(costly) / sizeof(costly[0]); ++i) {
        SCOPED_TRACE(costly[i]);
        const std::string user = "slow" + std::to_string(i);
        platform::LogCapture log;
        EXPECT_EQ(pw.IsRightUserPassword(user, "password"), 0);
        EXPECT_EQ(linesWith(log, "the hash of " + user + " asks for"), 1u);
    }
}

}  // namespace
