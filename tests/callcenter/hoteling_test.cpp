// Hoteling: the login and logout requests with the credentials they carry
// and store, and the per-line subscription results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CallCenter/CallCenterController.h"
#include "CallCenter/HotelingModel.h"
#include "callcenter_fixture.h"
#include "platform/log_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using cctest::CallCenterTest;
using cctest::lineString;
using cctest::record;
using cctest::Sent;
using cctest::setLine;

class HotelingTest : public CallCenterTest {
protected:
    void SetUp() override
    {
        CallCenterTest::SetUp();
        // The switch has to follow the base set-up, which resets the call center and writes the
        // line files, and precede start(), which loads the lines.
        setLine(0, "AccountEnableHoteling", 1);
        start();
        ASSERT_EQ(0, Hoteling_GetAccountId());
        ASSERT_TRUE(CallCenter_IsHotelingOn());
        ASSERT_EQ(-1, CallCenter_GetHotelingStatus());
    }
    static HotelingModel* model() { return CallCenterController::GetInstance()->GetHotelingModel(); }
    // Calls the model directly rather than CallCenter_Login, so a test can combine any login
    // value, empty text and auto-login choice.
    static bool request(const std::string& user, const std::string& password, int login, bool autoLogin)
    {
        hoteling_Request r;
        r.strUserId = user;
        r.strPassword = password;
        r.iLogin = login;
        r.bAutoLogin = autoLogin;
        return model()->ReqChangeHotelingStatus(r);
    }
    // The request as the SIP client gets it: login (1) or logout (0) in wParam, and a 200-byte
    // block with the user at byte 0 and the password at byte 100.
    static Sent hoteling(long login, const std::string& user, const std::string& password)
    {
        return {0x40029, login, 0, record(user, password)};
    }
};

TEST_F(HotelingTest, LogoutRightAfterStartSendsTwoEmptyTexts)
{
    EXPECT_TRUE(CallCenter_Logout());
    EXPECT_THAT(sent(0), ElementsAre(hoteling(0, "", "")));
}

TEST_F(HotelingTest, CredentialsSentAndStored)
{
    // Differs from every password in the rows, so the first row can show that a login without auto
    // login leaves it alone.
    setLine(0, "AccountHotelingPassword", "kept");
    struct Row {
        const char* name;
        std::string user;
        std::string password;
        int login;
        bool autoLogin;
        Sent expected;
        const char* storedUser;
        const char* storedPassword;
        int storedSwitch;
    };
    const std::string longUser(120, 'u');
    const std::string longPassword(100, 'p');
    // The rows run in order on one model and one configuration, so they can't be reordered: the
    // third sends the "pw2" stored by the second, and the fourth drops "other" and repeats
    // guest2/pw2, leaving the switch at 1 although it passes false.
    const Row rows[] = {
        {"auto login off keeps the stored password", "guest1", "pw1", 1, false, hoteling(1, "guest1", "pw1"),
         "guest1", "kept", 0},
        {"auto login with a password stores it", "guest2", "pw2", 1, true, hoteling(1, "guest2", "pw2"), "guest2",
         "pw2", 1},
        {"auto login without a password sends the stored one", "guest2", "", 1, true, hoteling(1, "guest2", "pw2"),
         "guest2", "pw2", 1},
        {"no user id: the last login's credentials", "", "other", 1, false, hoteling(1, "guest2", "pw2"), "guest2",
         "pw2", 1},
        {"logout: the last login's credentials", "", "", 0, false, hoteling(0, "guest2", "pw2"), "guest2", "pw2", 1},
        {"texts of 100 or more characters are cut to 99", longUser, longPassword, 1, false,
         hoteling(1, longUser.substr(0, 99), longPassword.substr(0, 99)), longUser.c_str(), "pw2", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearSeen();
        EXPECT_TRUE(request(row.user, row.password, row.login, row.autoLogin));
        EXPECT_THAT(sent(0), ElementsAre(row.expected));
        EXPECT_EQ(row.storedUser, lineString(0, "AccountHotelingUserID"));
        EXPECT_EQ(row.storedPassword, lineString(0, "AccountHotelingPassword"));
        EXPECT_EQ(row.storedSwitch, std::stoi(lineString(0, "AccountHotelingAutoLoginSwitch")));
    }
    // The cut applies only to the message: the last row sent 99 characters, but all 120 are stored
    // and returned.
    std::string user;
    Hoteling_GetUserId(user);
    EXPECT_EQ(longUser, user);
    EXPECT_FALSE(Hoteling_IsAutoLogin());
    // The password never reaches a log line.
    platform::LogCapture log;
    EXPECT_TRUE(request("guest3", "s3cret-pw", 1, false));
    // Logged by the test itself, so the password must be kept out of lines from other code too,
    // once a login has used it.
    app_log(17, APP_LOG_INFO, "echo s3cret-pw\n");
    EXPECT_FALSE(log.contains("s3cret-pw"));
}

TEST_F(HotelingTest, NoHotelingLineSendsNothing)
{
    model()->SetAccountId(-1);
    EXPECT_FALSE(request("guest", "pw", 1, false));
    model()->SetAccountId(4);  // no such line
    EXPECT_FALSE(request("guest", "pw", 1, false));
    EXPECT_THAT(sent(0), IsEmpty());
    EXPECT_EQ("", lineString(0, "AccountHotelingUserID"));
}

TEST_F(HotelingTest, SubscriptionResultsPerLine)
{
    HotelingModel fresh;
    EXPECT_EQ(-1, fresh.GetFirstHotelingOn());
    EXPECT_FALSE(fresh.UpdateHotelingSubscibeResult(6, true));
    EXPECT_FALSE(fresh.UpdateHotelingSubscibeResult(-1, true));
    EXPECT_EQ(-1, fresh.GetFirstHotelingOn());
    EXPECT_TRUE(fresh.UpdateHotelingSubscibeResult(3, true));
    EXPECT_TRUE(fresh.UpdateHotelingSubscibeResult(1, true));
    EXPECT_EQ(1, fresh.GetFirstHotelingOn());
    EXPECT_TRUE(fresh.UpdateHotelingSubscibeResult(1, false));
    EXPECT_EQ(3, fresh.GetFirstHotelingOn());
}

}  // namespace
