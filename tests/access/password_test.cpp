// Password check against a password file made by Debian's htpasswd
// (apache2-utils) during the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommonUnits/Access/FilePassword.h"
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
        ASSERT_TRUE(htpasswd({"-b", "-B", "-C", "4", file, "admin", "Adm1n pass"}))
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

}  // namespace
