// User modes and item levels, the password change on a real password file,
// and the phone lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <crypt.h>
#include <cinttypes>
#include <signal.h>
#include <sys/resource.h>

#include "CommonUnits/Access/FilePassword.h"
#include "Setting/Access/PasswordController.h"
#include "Setting/Access/UserModeController.h"
#include "Setting/setting_testing.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "setting_fixture.h"

namespace {

using settingtest::SettingTest;

// Menu levels come from this file, while the item tests below store their levels under the item's
// own name in the configuration. The level test gives both places the same strings.
const char* const kLevelFile = "/config/user/WebItemsLevel.cfg";

// The controller is one shared instance whose mode would outlive a test, so TearDown resets the
// mode before the base fixture goes down.
class UserModeTest : public SettingTest {
protected:
    void TearDown() override
    {
        setting_testing::ResetUserMode();
        SettingTest::TearDown();
    }
    CUserModeController* modes() { return CUserModeController::GetInstance(); }
};

TEST_F(UserModeTest, StartModeFollowsTheLevelSwitch)
{
    // A stored 1 starts in the user mode. A stored 2 starts in the admin mode just as the unset
    // switch does, so the switch is compared with 1 and not merely tested for non-zero.
    const struct {
        int stored;
        bool set;
        UserMode start;
    } cases[] = {{1, true, USER_MODE_USER}, {2, true, USER_MODE_ADMIN}, {0, false, USER_MODE_ADMIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Both resets are needed for each row: the first drops the mode the previous row settled
        // on, the second erases the switch that row left behind, without which the last row would
        // not really be unset.
        setting_testing::ResetUserMode();
        platform::configResetToFactory();
        if (c.set) {
            configParser_SetConfigInt("AdvancedVarEnabled", c.stored);
        }
        EXPECT_EQ(modes()->GetUserMode(), c.start);
        // Later changes of the switch leave the mode alone.
        configParser_SetConfigInt("AdvancedVarEnabled", c.stored == 1 ? 0 : 1);
        EXPECT_EQ(modes()->GetUserMode(), c.start);
    }
}

TEST_F(UserModeTest, OnlyTheThreeModesAreTaken)
{
    platform::LogCapture log;
    modes()->SetUserMode(USER_MODE_VAR);
    EXPECT_EQ(modes()->GetUserMode(), USER_MODE_VAR);
    char address[32];
    // The log prints the controller's address as bare hexadecimal digits. The expected text is
    // built with the same digits at run time, since the address differs from run to run.
    snprintf(address, sizeof(address), "%" PRIxPTR, reinterpret_cast<uintptr_t>(modes()));
    EXPECT_TRUE(log.contains(std::string("CUserModeController::SetUserMode [1], this = ") + address));
    // The accepted numbers are 0 to 2, so -1 and 3 are the nearest ones outside. The mode stays at
    // USER_MODE_VAR, which is no start mode in the table above, so a refusal that fell back to a
    // start mode would show up here.
    for (int bad : {7, -1, 3}) {
        modes()->SetUserMode(static_cast<UserMode>(bad));
        EXPECT_EQ(modes()->GetUserMode(), USER_MODE_VAR) << bad;
        EXPECT_TRUE(log.contains("CUserModeController::SetUserMode [" + std::to_string(bad) + "] refused")) << bad;
    }
    modes()->SetUserMode(USER_MODE_USER);
    EXPECT_EQ(modes()->GetUserMode(), USER_MODE_USER);
}

TEST_F(UserModeTest, LevelStringsAgainstTheModes)
{
    configParser_SetConfigInt("AdvancedVarEnabled", 1);
    // The file holds the same strings the loop stores in the configuration. level_missing is left
    // out of both, to show what an item without any level gets.
    root.write(kLevelFile,
               "[GUI]\nlevel_12 = 12\nlevel_02 = 02\nlevel_9 = 9\nlevel_empty =\nlevel_x = x\nlevel_21 = 21\n"
               "level_11 = 11\n");
    // Per mode 0, 1, 2: read-only, shown, menu shown.
    const struct {
        // In the two-digit rows the first digit is the lowest mode that shows the item: "12" is
        // hidden in mode 0 and shown from mode 1 on. The second digit makes no difference in these
        // rows: "11" and "12" are both writable in mode 2 alone. A single "9" shows the item in
        // mode 2 but its menu in no mode. Empty, unreadable and absent levels restrict nothing.
        const char* level;
        const char* name;
        bool readOnly[3];
        bool shown[3];
        bool menuShown[3];
    } cases[] = {
        {"12", "level_12", {true, true, false}, {false, true, true}, {false, true, true}},
        {"02", "level_02", {true, true, false}, {true, true, true}, {true, true, true}},
        {"9", "level_9", {true, true, false}, {false, false, true}, {false, false, false}},
        {"", "level_empty", {false, false, false}, {true, true, true}, {true, true, true}},
        {"x", "level_x", {false, false, false}, {true, true, true}, {true, true, true}},
        {"21", "level_21", {true, true, false}, {false, false, true}, {false, false, true}},
        {"11", "level_11", {true, true, false}, {false, true, true}, {false, true, true}},
        {nullptr, "level_missing", {false, false, false}, {true, true, true}, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.level != nullptr) {
            configParser_SetConfigString(c.name, c.level);
        }
        // The stored string stays the same while the mode moves, so a difference between the three
        // passes comes from the mode alone.
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(mode);
            modes()->SetUserMode(static_cast<UserMode>(mode));
            EXPECT_EQ(modes()->ISConfigReadOnly(c.name), c.readOnly[mode]);
            EXPECT_EQ(modes()->ShouldConfigItemShow(c.name), c.shown[mode]);
            EXPECT_EQ(modes()->ShouldMenuShow(c.name), c.menuShown[mode]);
        }
    }

    // Levels off: everything shown and writable, whatever the strings say.
    configParser_SetConfigInt("AdvancedVarEnabled", 0);
    // With the switch on, the menu of level_9 is hidden in all three modes, so the answers below
    // can come from nothing but the switch.
    modes()->SetUserMode(USER_MODE_USER);
    EXPECT_FALSE(modes()->ISConfigReadOnly("level_12"));
    EXPECT_TRUE(modes()->ShouldConfigItemShow("level_9"));
    EXPECT_TRUE(modes()->ShouldMenuShow("level_9"));
    // An empty item is shown and writable.
    configParser_SetConfigInt("AdvancedVarEnabled", 1);
    EXPECT_FALSE(modes()->ISConfigReadOnly(""));
    EXPECT_TRUE(modes()->ShouldConfigItemShow(""));
    EXPECT_TRUE(modes()->ShouldMenuShow(""));
}

TEST_F(UserModeTest, AMissingOrDamagedMenuLevelFileShowsEverything)
{
    configParser_SetConfigInt("AdvancedVarEnabled", 1);
    modes()->SetUserMode(USER_MODE_USER);
    EXPECT_TRUE(modes()->ShouldMenuShow("status"));
    // The text starts with a NUL byte. The string is therefore built with an explicit length,
    // which keeps that byte and leaves out the terminator of the literal; built from the pointer
    // alone it would be empty.
    const char damaged[] = "\x00\xff[GUI\nstatus = 9\n\x7f\x01";
    root.write(kLevelFile, std::string(damaged, sizeof(damaged) - 1));
    EXPECT_TRUE(modes()->ShouldMenuShow("other"));
    root.write(kLevelFile, "[GUI]\nstatus = 9\n");
    EXPECT_FALSE(modes()->ShouldMenuShow("status")) << "the file is read again at each query";
}

// ---- password

class PasswordTest : public SettingTest {
protected:
    void TearDown() override
    {
        NS_SETTING::CSetPasswordController::ReleaseInstance();
        SettingTest::TearDown();
    }
    // The setting string picks both the scheme and the salt, so equal arguments give equal hashes.
    // crypt_r wants its work area zeroed before the first call and may return null for a setting
    // it does not take; that becomes an empty hash, which no password matches.
    static std::string hash(const char* password, const char* setting)
    {
        struct crypt_data data = {};
        const char* out = crypt_r(password, setting, &data);
        return out != nullptr ? out : "";
    }
    // One comment line, one user with a further field and one without, under two different
    // schemes. The salts are constant, so the text is the same on each call and can be compared
    // byte for byte after a change.
    std::string fileText()
    {
        return "# users of the phone\nadmin:" + hash("old-pw", "$6$abcdefgh$") + ":Administrator\n" +
               "user:" + hash("user-pw", "$5$saltsalt$") + "\n";
    }
    // Takes the controller's path for a password change: the old password is checked and the new
    // one stored in one call, and the result says whether the file was changed.
    bool change(const std::string& user, const char* oldPw, const char* newPw)
    {
        PasswordData data;
        data.m_strOldPassword = oldPw;
        data.m_strNewPassword = newPw;
        return NS_SETTING::CSetPasswordController::GetInstance()->SetPassword(user, data);
    }
    const char* kFile = "/config/data/htpasswd";
};

TEST_F(PasswordTest, RightOldPasswordChangesOnlyThatUser)
{
    const std::string before = fileText();
    root.write(kFile, before);
    ASSERT_TRUE(change("admin", "old-pw", "new-pw"));
    const std::string after = root.read(kFile);
    // Opened after the change, so it judges what has reached the disk and not what the controller
    // may still hold.
    filePassword file(kFile);
    EXPECT_TRUE(file.IsRightUserPassword("admin", "new-pw"));
    EXPECT_FALSE(file.IsRightUserPassword("admin", "old-pw"));
    EXPECT_TRUE(file.IsRightUserPassword("user", "user-pw"));
    // The comment, the other user and the further field stay; the new hash is
    // salted afresh in the user's scheme.
    EXPECT_THAT(after, testing::StartsWith("# users of the phone\nadmin:$6$"));
    // The line of the other user can be predicted, because its salt is known. The new admin hash
    // cannot, so the checks around this one look at its scheme prefix and at the absence of the
    // old salt.
    EXPECT_THAT(after, testing::HasSubstr(":Administrator\nuser:" + hash("user-pw", "$5$saltsalt$") + "\n"));
    EXPECT_EQ(after.find("abcdefgh"), std::string::npos);
    EXPECT_EQ(after.find("new-pw"), std::string::npos) << "no password in the clear";
}

TEST_F(PasswordTest, WrongPasswordsAndMissingFilesChangeNothing)
{
    const std::string before = fileText();
    root.write(kFile, before);
    // Three ways to fail before anything is written: a wrong old password, a user the file does
    // not list, and an empty name with an empty password, which must not pass as a match.
    EXPECT_FALSE(change("admin", "wrong", "new-pw"));
    EXPECT_FALSE(change("nobody", "old-pw", "new-pw"));
    EXPECT_FALSE(change("", "", "new-pw"));
    EXPECT_EQ(root.read(kFile), before);
    // A new password the file cannot hold.
    EXPECT_FALSE(change("admin", "old-pw", "two\nlines"));
    EXPECT_EQ(root.read(kFile), before);

    // Names the file could not hold back.
    filePassword file(kFile);
    // Each name would break the line format: a leading # turns the entry into a comment, a colon
    // ends the name early, a newline splits the entry in two, and an empty name leaves nothing to
    // look up.
    for (const char* name : {"#admin", "ad:min", "ad\nmin", ""}) {
        EXPECT_FALSE(file.SetUserPassword(name, "new-pw")) << name;
    }

    std::remove(root.file(kFile).c_str());
    EXPECT_FALSE(change("admin", "old-pw", "new-pw"));
    EXPECT_FALSE(root.exists(kFile)) << "nothing created";
    // A file never read is never written over.
    filePassword missing(kFile);
    EXPECT_FALSE(missing.SetUserPassword("admin", "new-pw"));
    // The count of 9 keeps the leading NUL, which would otherwise end the string at once. None of
    // these lines names admin, so the change has to fail on damaged content as well.
    root.write(kFile, std::string("\x00\xff\x01:\n:::\n", 9));
    EXPECT_FALSE(change("admin", "old-pw", "new-pw"));
}

TEST_F(PasswordTest, AFileThatCannotBeSavedIsReportedAndKept)
{
    const std::string before = fileText();
    root.write(kFile, before);
    // The disk takes no more than a few bytes (the folder cannot be made
    // unwritable for a test that runs as root).
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the code under test can report.
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    // Just the soft limit is lowered, so the old value can be put back without privileges. 16
    // bytes are fewer than the comment line alone takes, so no complete copy of the file can be
    // written.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process and
    // would also hit a report file of the test run. The limit is lifted before the signal handler
    // is restored, so no write can meet the limit with the default action in force.
    const bool changed = change("admin", "old-pw", "new-pw");
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(root.read(kFile), before);
    filePassword file(kFile);
    EXPECT_TRUE(file.IsRightUserPassword("admin", "old-pw"));
}

TEST_F(PasswordTest, AChangeKeepsTheWorkFactorAndLeavesMd5)
{
    // Both MD5 forms move to $6$, whereas rounds=10000 and the bcrypt cost of 10 must reappear in
    // the new hash. A bcrypt setting needs 22 salt characters, hence the longer string in the last
    // row.
    const struct {
        std::string hash;  // of "secret"
        const char* scheme;  // of the new hash
    } cases[] = {
        // As htpasswd -m writes it (salt "rTjTLzSk").
        {"$apr1$rTjTLzSk$EGq06sUlzv10neQAfK55o/", "$6$"},
        {hash("secret", "$1$rTjTLzSk$"), "$6$"},
        {hash("secret", "$6$rounds=10000$abcdefgh$"), "$6$rounds=10000$"},
        {hash("secret", "$2b$10$abcdefghijklmnopqrstuu"), "$2b$10$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash);
        root.write(kFile, "web:" + c.hash + "\n");
        ASSERT_TRUE(change("web", "secret", "fresh"));
        const std::string after = root.read(kFile);
        EXPECT_THAT(after, testing::StartsWith(std::string("web:") + c.scheme));
        // Both old salts are looked for in each row. The second search also covers the bcrypt row,
        // whose salt begins with the same eight letters.
        EXPECT_EQ(after.find("rTjTLzSk"), std::string::npos);
        EXPECT_EQ(after.find("abcdefgh"), std::string::npos);
        filePassword file(kFile);
        EXPECT_TRUE(file.IsRightUserPassword("web", "fresh"));
    }
}

// ---- phone lock

TEST_F(SettingTest, PhoneLockReadsOneToFourAndAnnouncesEverySet)
{
    NS_SETTING::CPhoneLockController* lock = NS_SETTING::CPhoneLockController::GetInstance();
    // 1 to 4 are the lock types; 5 and -1 lie just outside the off-to-4 range and read as off
    // instead of failing the call.
    const struct {
        int stored;
        PhoneLockType type;
    } cases[] = {{0, PHONE_LOCK_OFF}, {1, PHONE_LOCK_1}, {4, PHONE_LOCK_4}, {5, PHONE_LOCK_OFF}, {-1, PHONE_LOCK_OFF}};
    for (const auto& c : cases) {
        configParser_SetConfigInt("PhoneLock", c.stored);
        PhoneLockData data;
        ASSERT_TRUE(lock->GetPhoneLockData(&data));
        EXPECT_EQ(data.m_eType, c.type) << c.stored;
    }
    EXPECT_FALSE(lock->GetPhoneLockData(nullptr));

    PhoneLockData data;
    data.m_eType = PHONE_LOCK_3;
    lock->SetPhoneLockData(data);
    lock->SetPhoneLockData(data);
    EXPECT_EQ(configParser_GetConfigInt("PhoneLock"), 3);
    const auto sent = notes(1517);
    ASSERT_EQ(sent.size(), 2u) << "also when unchanged";
    for (const auto& n : sent) {
        EXPECT_FALSE(n.flag);
        EXPECT_EQ(n.wParam, 0u);
        EXPECT_EQ(n.lParam, 3);
    }
    // After MyFinal a set is silent: the count stays at the two announcements made before.
    lock->MyFinal();
    lock->SetPhoneLockData(data);
    EXPECT_EQ(notes(1517).size(), 2u);
    // This test runs on the plain fixture, so it releases the controller itself; the next user
    // then gets a new instance in place of the finished one.
    NS_SETTING::CPhoneLockController::ReleaseInstance();
}

}  // namespace
