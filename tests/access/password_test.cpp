// Password check against a password file made by Debian's htpasswd
// (apache2-utils) during the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "CommonUnits/FilePassword.h"
#include "CommonUnits/UserPassword.h"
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
        {"md5", "md5pass", false},   // Apache MD5: not supported
        {"sha1", "sha1pass", false}, // unsalted SHA-1: not supported
    };
    platform::LogCapture log;
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        EXPECT_EQ(CommonUnits_IsPasswordMatched(c.user, c.password), c.expected);
    }
    EXPECT_TRUE(log.contains("the hash of md5 is Apache MD5 ($apr1$)"));
    EXPECT_TRUE(log.contains("the hash of sha1 is unsalted SHA-1 ({SHA})"));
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

}  // namespace
