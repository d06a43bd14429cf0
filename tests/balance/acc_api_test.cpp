// Exported line functions: ids, states, pickup and park codes.
#include <gtest/gtest.h>

#include <string>

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "test_root.h"

namespace {

class AccApiTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
        for (int id : {0, 1, 3}) {
            root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                       "[sipserver1]\nserver = sip" + std::to_string(id) + ".example.net\nport = 5060\n");
            setLine(id, "AccountEnable", "1");
            setLine(id, "AccountUserName", std::to_string(100 + id));
        }
        setLine(3, "AccountDirectIP", "1");
        setLine(1, "AccountDPickupCode", "*97");
        setLine(1, "BLFRetrieveCallPark", "*88");
        configParser_SetConfigString("DPickupCode", "*11");
        configParser_SetConfigString("GPickupCode", "*12");
        // The accounts are built from the files and settings above, so those must be written
        // first.
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 1, 2);
        platform::runUntilIdle();
    }
    static void setLine(int id, const char* key, const std::string& value)
    {
        configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
    }
};

TEST_F(AccApiTest, LinesAndStates)
{
    // This counts the lines the phone offers, not the three set up here.
    EXPECT_EQ(acc_AccountNum(), 6);
    EXPECT_EQ(acc_GetAccountByAccountID(1), CAccountManager::GetInstance()->GetAccountByAccountId(1));
    EXPECT_EQ(acc_GetAccountByAccountID(2), nullptr);
    EXPECT_EQ(acc_GetState(1), 5) << "registered and default";
    EXPECT_EQ(acc_GetState(0), static_cast<int>(CAccountManager::GetInstance()->GetAccountByAccountId(0)->GetAccountState()));
    EXPECT_EQ(acc_GetState(2), -1);
    EXPECT_EQ(acc_GetAccountIDByName("101", "sip1.example.net"), 1);
    EXPECT_EQ(acc_GetAccountIDByName("101", nullptr), 1);
    EXPECT_EQ(acc_GetAccountIDByName("101", "sip0.example.net"), -1);
    EXPECT_EQ(acc_GetAccountIDByName("999", nullptr), -1);
    EXPECT_EQ(acc_GetDefaultAccountID(), CAccountManager::GetInstance()->GetDefaultAccountID());

    // A direct-IP line is hidden while direct-IP calls are off.
    EXPECT_NE(acc_GetState(3), -1);
    // No message is posted: the setting is read again on the next call.
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    EXPECT_EQ(acc_GetState(3), -1);
    EXPECT_EQ(acc_GetAccountByAccountID(3), nullptr);
}

TEST_F(AccApiTest, PickupAndParkCodes)
{
    struct Case {
        int line, type;
        const char* code;
    };
    // Type 1 is the direct code and type 0 the group code. A line without its own code, a line
    // without an account and even line -1 get the phone-wide code, while type 2 gives an empty
    // string.
    for (const Case& c : {Case{1, 1, "*97"},  // the line's own code wins
                          Case{1, 0, "*12"},  // no own group code: the phone-wide one
                          Case{0, 1, "*11"}, Case{2, 1, "*11"}, Case{2, 0, "*12"}, Case{1, 2, ""}, Case{2, 2, ""},
                          Case{-1, 1, "*11"}}) {
        EXPECT_EQ(acc_GetPickupCodeByType(c.line, c.type), c.code) << c.line << "/" << c.type;
    }
    // The old text shows that a line without a park code clears the caller's string.
    std::string code = "old";
    acc_GetRetrieveCallParkedCode(1, code);
    EXPECT_EQ(code, "*88");
    acc_GetRetrieveCallParkedCode(0, code);
    EXPECT_EQ(code, "");
}

}  // namespace
