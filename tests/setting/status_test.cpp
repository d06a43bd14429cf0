// The status page's facts: product, WAN addresses, line states and the two
// product notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Account/AccountManager.h"
#include "Setting/Status/StatusController.h"
#include "config/configParser.h"
#include "setting_fixture.h"

namespace {

using NS_SETTING::CStatusController;
using settingtest::SettingTest;

// Reaches the status page's facts in two ways: through the shared controller, which the base
// fixture releases, and through a model of its own for the product texts. Both work on the same
// stored configuration.
class StatusTest : public SettingTest {
protected:
    CStatusController* status() { return CStatusController::GetInstance(); }
    NS_SETTING::CStatusModel model;
};

TEST_F(StatusTest, ProductFactsComeCleaned)
{
    setDevice("", "[hw]\nversion = 2.1.0.0\ntype = DP46\n");
    const struct {
        const char* stored;
        const char* cleaned;
    } ids[] = {{"CST-12:34 56", "123456"}, {"C-ST", ""}, {"CSTCST7", "7"}, {"", ""}, {"AB-CD", "ABCD"}};
    // Separators go before the letters CST are removed, which is why C-ST ends up empty, and each
    // CST goes, so CSTCST7 leaves 7. In the first case the dash, colon and space vanish as well,
    // leaving 123456.
    for (const auto& c : ids) {
        configParser_SetConfigString("PhoneProductId", c.stored);
        EXPECT_EQ(model.GetProductId(), c.cleaned) << c.stored;
    }

    const struct {
        const char* stored;
        const char* shown;
    } names[] = {{" \t DP48 Pro \r\n", "DP48 Pro"}, {"   ", "DP46"}, {"", "DP46"}};
    // Blanks, tabs and line ends are trimmed from both ends while the inner space stays. If
    // nothing is left, the type in the device file's [hw] section, DP46, takes over.
    for (const auto& c : names) {
        configParser_SetConfigString("ProductName", c.stored);
        EXPECT_EQ(model.GetModel(), c.shown) << '"' << c.stored << '"';
    }

    configParser_SetConfigString("ProductName", "DP48");
    configParser_SetConfigString("PhoneFirmware", "48.1.0.7");
    configParser_SetConfigString("PhoneProductId", "CST-12:34 56");
    PhoneStatusData data;
    ASSERT_TRUE(status()->GetPhoneStatusData(&data));
    EXPECT_EQ(data.m_strModel, "DP48");
    EXPECT_EQ(data.m_strHardWare, "2.1.0.0");
    EXPECT_EQ(data.m_strFirmware, "48.1.0.7");
    EXPECT_EQ(data.m_strProductId, "123456");
    // setDevice wrote the address as 001565A1B2C3; it is shown in pairs joined by dashes.
    EXPECT_EQ(data.m_strMac, "00-15-65-A1-B2-C3");
}

TEST_F(StatusTest, ModelAndProductIdAnnounceTheirTextOnEveryCall)
{
    model.SetModel("DP48");
    model.SetModel("DP48");
    model.SetProductId("CST-1");
    EXPECT_EQ(configParser_GetConfigString("ProductName"), "DP48");
    // The setter stores and announces the id as given; the cleaning tested above happens on
    // reading.
    EXPECT_EQ(configParser_GetConfigString("PhoneProductId"), "CST-1");
    const auto modelNotes = notes(810);
    // The same model was set twice, and both calls must notify, so there is no check for an
    // unchanged value.
    ASSERT_EQ(modelNotes.size(), 2u);
    for (const auto& n : modelNotes) {
        EXPECT_FALSE(n.flag);
        EXPECT_EQ(n.wParam, 0u);
        EXPECT_EQ(n.lParam, 0);
        // The length 5 takes in the literal's closing NUL, which is part of the notification's
        // data; CST-1 below likewise needs 6.
        EXPECT_EQ(std::string(n.data.begin(), n.data.end()), std::string("DP48", 5));
    }
    const auto idNotes = notes(813);
    ASSERT_EQ(idNotes.size(), 1u);
    EXPECT_EQ(std::string(idNotes[0].data.begin(), idNotes[0].data.end()), std::string("CST-1", 6));
    // An empty text still carries its NUL.
    model.SetModel("");
    ASSERT_EQ(notes(810).size(), 3u);
    EXPECT_EQ(notes(810)[2].data, std::vector<unsigned char>(1, 0));
}

TEST_F(StatusTest, NetworkStatusFollowsTheAddressMode)
{
    const std::string addresses =
        "wan_ip = 192.168.1.20\nwan_netmask = 255.255.255.0\nwan_gateway = 192.168.1.1\n"
        "wan_dns1 = 192.168.1.2\nwan_dns2 = 192.168.1.3\n"
        "wan_ipv6 = 2001:db8::20\nwan_ipv6_prefix = 64\nwan_ipv6_netmask = ffff:ffff:ffff:ffff::\n"
        "wan_ipv6_gateway = 2001:db8::1\nwan_ipv6_dns1 = 2001:db8::2\nwan_ipv6_dns2 = 2001:db8::3\n";
    // Mode 1 shows the IPv6 addresses and derives the type from ipv6_type, where 1 is shown as 2
    // and 0 stays 0. Modes 0 and 2 show the IPv4 addresses and take wan_type, where 1 and 2 stay
    // as they are. Other values, such as wan_type 3 or ipv6_type 2, are shown as -1.
    const struct {
        int mode;
        int wanType;
        int ipv6Type;
        int shownType;
        bool ipv6;
    } cases[] = {
        {0, 2, 1, 2, false}, {0, 3, 1, -1, false}, {2, 1, 0, 1, false}, {2, -1, 0, -1, false},
        {1, 3, 1, 2, true},  {1, 0, 0, 0, true},   {1, 0, 2, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " type " + std::to_string(c.wanType) + "/" +
                     std::to_string(c.ipv6Type));
        setDevice(addresses + "network_mode = " + std::to_string(c.mode) + "\nwan_type = " +
                  std::to_string(c.wanType) + "\nipv6_type = " + std::to_string(c.ipv6Type) + "\n");
        // A new record for each case, so the empty prefix expected for IPv4 can't be hidden by a
        // 64 left from an IPv6 case.
        PhoneNetworkStatusData data;
        ASSERT_TRUE(status()->GetPhoneNetworkStatus(&data));
        EXPECT_EQ(data.m_iWanType, c.shownType);
        const std::vector<std::string> seen = {data.m_strIP,         data.m_strNetmask,      data.m_strGateway,
                                               data.m_strPrimaryDNS, data.m_strSecondaryDNS, data.m_strPrefix};
        // The prefix length is appended to the address and the gateway, not to the DNS servers or
        // the netmask.
        const std::vector<std::string> ipv6 = {"2001:db8::20/64", "ffff:ffff:ffff:ffff::", "2001:db8::1/64",
                                               "2001:db8::2",     "2001:db8::3",           "64"};
        const std::vector<std::string> ipv4 = {"192.168.1.20", "255.255.255.0", "192.168.1.1",
                                               "192.168.1.2",  "192.168.1.3",   ""};
        EXPECT_EQ(seen, c.ipv6 ? ipv6 : ipv4);
    }
    EXPECT_FALSE(status()->GetPhoneNetworkStatus(nullptr));
    EXPECT_FALSE(status()->GetPhoneIPv6NetworkStatus(nullptr));
    // The network getters do without the model.
    status()->MyFinal();
    PhoneNetworkStatusData data;
    EXPECT_TRUE(status()->GetPhoneIPv4NetworkStatus(&data));
}

TEST_F(StatusTest, UnknownAddressesStayEmptyAndLongOnesAreCut)
{
    setDevice("network_mode = 1\nipv6_type = 1\n");
    PhoneNetworkStatusData data;
    ASSERT_TRUE(status()->GetPhoneNetworkStatus(&data));
    // Address and prefix length are joined by a slash even when both are missing, so only the
    // slash remains; the netmask has nothing appended and stays empty.
    EXPECT_EQ(data.m_strIP, "/");
    EXPECT_EQ(data.m_strGateway, "/");
    EXPECT_EQ(data.m_strNetmask, "");

    const std::string longAddress(300, 'a');
    setDevice("network_mode = 1\nwan_ipv6 = " + longAddress + "\nwan_ipv6_prefix = 64\n");
    ASSERT_TRUE(status()->GetPhoneNetworkStatus(&data));
    // The limit of 255 characters applies to the joined text: 300 letters plus /64 leave 255
    // letters, and the prefix length is cut off too.
    EXPECT_EQ(data.m_strIP, longAddress.substr(0, 255));
}

TEST_F(StatusTest, LineStatesAreAppendedInLineOrder)
{
    for (int id : {1, 0}) {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(),
                                     std::to_string(100 + id).c_str());
    }
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountDisplayName", 1).c_str(), "Front desk");
    // The accounts are set up only after their files and settings are in place, and the loop then
    // runs until no work is left.
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    // Line 1 registers (and becomes the default line).
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 1, 2);
    platform::runUntilIdle();

    std::list<CAccount> lines;
    CAccountManager::GetInstance()->GetAccountList(lines, true);
    ASSERT_GE(lines.size(), 2u);
    AccountStatusListData list;
    ASSERT_TRUE(status()->GetPhoneAccountStatus(&list));
    ASSERT_EQ(list.m_listStatus.size(), lines.size());
    // Walks both lists in step, which the size check above makes safe to do, and compares each
    // entry with the account manager's own answer before the fixed values below.
    auto line = lines.begin();
    for (const AccountStatusData& s : list.m_listStatus) {
        EXPECT_EQ(s.m_strName, line->GetDisplayName());
        EXPECT_EQ(s.m_iState, line->GetAccountState());
        ++line;
    }
    EXPECT_EQ(list.m_listStatus.front().m_strName, "100");
    EXPECT_EQ(std::next(list.m_listStatus.begin())->m_strName, "Front desk");
    EXPECT_EQ(list.m_listStatus.front().m_iState, 4) << "still loading";
    EXPECT_EQ(std::next(list.m_listStatus.begin())->m_iState, 5) << "registered, the default line";

    // The same list is passed again without being emptied, so two lines, for example, would now
    // give four entries. A caller that wants a fresh list has to clear it first.
    ASSERT_TRUE(status()->GetPhoneAccountStatus(&list));
    EXPECT_EQ(list.m_listStatus.size(), 2 * lines.size()) << "the list is not cleared first";
    EXPECT_FALSE(status()->GetPhoneAccountStatus(nullptr));
    // The test started the account manager itself, so it also shuts it down and lets the remaining
    // messages run out before the fixture is torn down.
    CAccountManager::GetInstance()->UninitializeObject();
    platform::runUntilIdle();
}

}  // namespace
