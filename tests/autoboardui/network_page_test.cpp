// The wizard's network page: rows of the sub-pages, validation texts, what is
// saved through the network settings and the network-changed flag.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "DlgZeroNetwork.h"
#include "DlgZeroNetworkIPMode.h"
#include "DlgZeroNetworkWANPort.h"
#include "DlgZeroNetworkX_Mode.h"
#include "DlgZeroNetwork_VLAN.h"
#include "DlgZeroNetwork_VPN.h"
#include "config/configParser.h"
#include "screen_test.h"
#include "ui/framework.h"
#include "ui/msgbox.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NetworkPageTest : public phonetest::ScreenTest {
protected:
    void SetUp() override
    {
        root.write("/config/system/device.ini", "[net]\nnetwork_mode = 0\nips_in_use = 10.0.0.7\n");
        platform::ui::setMessageBoxResponder([this](const platform::ui::MessageBoxInfo& box) {
            boxes.push_back(box.title + ": " + box.text);
            return MSGBOX_RESULT_OK;
        });
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
    }
    void TearDown() override
    {
        platform::setConfigWriteObserver({});
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
    }

    // The page as the wizard shows it; writes are recorded from here on.
    void Open()
    {
        page.reset(new CDlgZeroNetwork(nullptr));
        page->show();
        QApplication::setActiveWindow(page.get());
        page->Init();
        platform::setConfigWriteObserver([this](const std::string& key, const std::string& value, bool changed) {
            if (changed) {
                writes[key] = value;
            }
        });
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> out;
        for (const QWidgetPair& row : page->Rows()) {
            out.push_back(row.first.toStdString());
        }
        return out;
    }
    static void Choose(QComboBox* box, const char* text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text;
        box->setCurrentIndex(index);
    }
public:
    template <class Case>
    bool RunStatic(CDlgZeroNetworkWANPort* (NetworkPageTest::*wan)() const, const Case& c)
    {
        boxes.clear();
        writes.clear();
        Open();
        CDlgZeroNetworkWANPort* w = (this->*wan)();
        Choose(w->TypeBox(), "Static IP");
        QLineEdit* edits[] = {w->AddressEdit(), w->MaskEdit(), w->GatewayEdit(), w->PrimaryDnsEdit(),
                              w->SecondaryDnsEdit()};
        const char* texts[] = {c.ip, c.mask, c.gateway, c.dns1, c.dns2};
        for (int i = 0; i < 5; ++i) {
            edits[i]->setText(QString::fromUtf8(texts[i]));
        }
        const bool valid = *c.message == '\0';
        EXPECT_EQ(page->SaveNetworkData(), valid);
        if (valid) {
            return true;
        }
        EXPECT_THAT(boxes, ElementsAre(std::string("Warning: ") + c.message));
        EXPECT_THAT(writes, IsEmpty());
        EXPECT_EQ(page->Frame()->GetRowWidget(page->Frame()->GetCurrentIndex()), edits[c.focus]);
        return false;
    }
    CDlgZeroNetworkWANPort* V4() const { return page->IPModePage()->IPv4Page(); }
    CDlgZeroNetworkWANPort* V6() const { return page->IPModePage()->IPv6Page(); }
    bool Flag() const { return GetNetworkChangeObjectInstance()->GetNetworkChangeFlag(); }

    std::unique_ptr<CDlgZeroNetwork> page;
    std::map<std::string, std::string> writes;
    std::vector<std::string> boxes;
};

TEST_F(NetworkPageTest, UnchangedPageSavesNothingAndClearsTheFlag)
{
    configParser_SetConfigInt("NetworkWanType", 2);
    configParser_SetConfigString("NetworkWanStaticIp", "bad address");
    Open();
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_FALSE(Flag());
    EXPECT_THAT(writes, IsEmpty());
    EXPECT_THAT(boxes, IsEmpty());  // nothing is checked either
}

TEST_F(NetworkPageTest, ChangingOnlyTheModeSavesItAndRaisesTheFlag)
{
    Open();
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv4 WAN Type", "WAN Port VLAN", "802.1x Mode", "VPN Active"));
    Choose(page->IPModePage()->ModeBox(), "IPv6");
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv6 WAN Type", "WAN Port VLAN", "802.1x Mode", "VPN Active"));
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_TRUE(Flag());
    EXPECT_EQ(configParser_GetConfigInt("NetworkIPAddressMode"), 1);
}

TEST_F(NetworkPageTest, BothModesShowIPv4RowsThenIPv6RowsAndATypeChangeSelectsItsFirstRow)
{
    Open();
    Choose(page->IPModePage()->ModeBox(), "IPv4 & IPv6");
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv4 WAN Type", "IPv6 WAN Type", "WAN Port VLAN", "802.1x Mode",
                                      "VPN Active"));
    Choose(V6()->TypeBox(), "Static IP");
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv4 WAN Type", "IPv6 WAN Type", "IPv6 IP", "IPv6 IP Prefix",
                                      "IPv6 Default Gateway", "IPv6 Pri.DNS", "IPv6 Sec.DNS", "WAN Port VLAN",
                                      "802.1x Mode", "VPN Active"));
    EXPECT_EQ(page->Frame()->GetCurrentIndex(), 2);
    // A VLAN relayout selects the first VLAN row, wherever the focus was.
    page->Frame()->SelectIndex(0);
    Choose(page->VlanPage()->SwitchBox(), "Enabled");
    EXPECT_EQ(page->Frame()->GetCurrentIndex(), 8);
    EXPECT_EQ(page->Frame()->GetRowTitle(9).toStdString(), "VID Number");
}

TEST_F(NetworkPageTest, UpAndDownMoveTheSelectedRowAndFocus)
{
    Open();
    Choose(V4()->TypeBox(), "Static IP");
    page->Frame()->SelectIndex(1);
    QTest::keyClick(V4()->TypeBox(), Qt::Key_Down);
    EXPECT_EQ(page->Frame()->GetCurrentIndex(), 2);
    EXPECT_TRUE(V4()->AddressEdit()->hasFocus());
    EXPECT_EQ(V4()->TypeBox()->currentText().toStdString(), "Static IP");  // the box did not step
    QTest::keyClick(V4()->AddressEdit(), Qt::Key_Up);
    EXPECT_EQ(page->Frame()->GetCurrentIndex(), 1);
}

struct StaticCase {
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* dns1;
    const char* dns2;
    const char* message;  // "" valid
    int focus;            // edit: 0 address, 1 mask, 2 gateway, 3 dns1, 4 dns2
};

// Types the case into the static rows of the page and saves: a valid case is
// saved, an invalid one names its text, focuses its edit and writes nothing.
// True when the case was valid and saved.
bool RunStaticCase(NetworkPageTest& test, CDlgZeroNetworkWANPort* (NetworkPageTest::*wan)() const,
                   const StaticCase& c);

TEST_F(NetworkPageTest, StaticIPv4IsCheckedInOrderAndNothingIsWrittenOnError)
{
    const StaticCase cases[] = {
        {"10.0.0.300", "255.255.255.0", "10.0.0.1", "", "", "IP address is invalid!", 0},
        {"10.0.0.5 ", "255.255.255.0", "10.0.0.1", "", "", "IP address is invalid!", 0},
        {"10.0.0.7", "255.255.255.0", "10.0.0.1", "", "", "IP address has been used!", 0},
        {"10.0.0.5", "255.0.255.0", "10.0.0.1", "", "", "Subnet mask is invalid!", 1},
        {"10.0.0.5", "255.255.255.0", "255.255.255.0x", "", "", "Gateway is invalid!", 2},
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "dns", "", "Pri.DNS is invalid!", 3},
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "8.8.8.8", "ü", "Sec.DNS is invalid!", 4},
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "", "  ", "", -1},
    };
    for (const StaticCase& c : cases) {
        if (RunStaticCase(*this, &NetworkPageTest::V4, c)) {
            EXPECT_EQ(configParser_GetConfigString("NetworkWanStaticIp"), c.ip);
            EXPECT_EQ(configParser_GetConfigInt("NetworkWanType"), 2);
            EXPECT_TRUE(Flag());
        }
    }
}

TEST_F(NetworkPageTest, StaticIPv6ChecksAndTheirTexts)
{
    const StaticCase cases[] = {
        {"2001:db8::zz", "64", "2001:db8::1", "", "", "IP address is invalid!", 0},
        {"2001:db8::5", "129", "2001:db8::1", "", "", "IPv6 Prefix is invalid!", 1},
        {"2001:db8::5", "64", "10.0.0.1", "", "", "Gateway is invalid!", 2},
        {"2001:db8::5", "64", "2001:db8::1", "2001:db8::x", "", "Pri.DNS is invalid!", 3},
        {"2001:db8::5", "64", "2001:db8::1", " ", "", "", -1},
    };
    root.write("/config/system/device.ini", "[net]\nnetwork_mode = 1\n");
    for (const StaticCase& c : cases) {
        if (RunStaticCase(*this, &NetworkPageTest::V6, c)) {
            EXPECT_EQ(configParser_GetConfigString("NetworkIPv6Prefix"), "64");
            EXPECT_EQ(configParser_GetConfigInt("NetworkIPv6WANType"), 1);
        }
    }
}

bool RunStaticCase(NetworkPageTest& test, CDlgZeroNetworkWANPort* (NetworkPageTest::*wan)() const,
                   const StaticCase& c)
{
    SCOPED_TRACE(c.ip + std::string(" / ") + c.message);
    return test.RunStatic(wan, c);
}

TEST_F(NetworkPageTest, PppoeNeedsAUserAndSwitchesTheStoredWanVlanOff)
{
    configParser_SetConfigInt("VlanWanSwitch", 1);
    configParser_SetConfigInt("VlanWanVid", 20);
    configParser_SetConfigInt("VlanPcSwitch", 1);
    Open();
    Choose(V4()->TypeBox(), "PPPoE");
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv4 WAN Type", "PPPoE User", "PPPoE PWD", "WAN Port VLAN",
                                      "VID Number", "Priority", "802.1x Mode", "VPN Active"));
    EXPECT_EQ(V4()->PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(page->SaveNetworkData());
    EXPECT_THAT(boxes, ElementsAre("Warning: User name is invalid!"));
    EXPECT_THAT(writes, IsEmpty());

    V4()->UserEdit()->setText("  alice ");
    EXPECT_TRUE(page->SaveNetworkData());  // an empty password is accepted
    EXPECT_EQ(configParser_GetConfigString("NetworkPppoeUser"), "alice");
    EXPECT_EQ(configParser_GetConfigInt("NetworkWanType"), 1);
    EXPECT_EQ(configParser_GetConfigInt("VlanWanSwitch"), 0);
    EXPECT_EQ(configParser_GetConfigInt("VlanWanVid"), 20);
    EXPECT_EQ(configParser_GetConfigInt("VlanPcSwitch"), 1);
    EXPECT_TRUE(Flag());
}

TEST_F(NetworkPageTest, SwitchingVlanOnWithPppoeIsRefusedBeforeAnythingIsWritten)
{
    Open();
    Choose(V4()->TypeBox(), "PPPoE");
    V4()->UserEdit()->setText("alice");
    Choose(page->VlanPage()->SwitchBox(), "Enabled");
    page->VlanPage()->VidEdit()->setText("100");
    EXPECT_FALSE(page->SaveNetworkData());
    EXPECT_THAT(boxes, ElementsAre("Note: VLAN unsupported in PPPoE!"));
    EXPECT_THAT(writes, IsEmpty());
    EXPECT_FALSE(Flag());
}

TEST_F(NetworkPageTest, VlanChecksAndSwitchingOffStoresTheDefaults)
{
    const struct {
        const char* vid;
        const char* priority;
        const char* message;
    } cases[] = {
        {"4095", "0", "VID number should be 1-4094!"}, {"0", "0", "VID number should be 1-4094!"},
        {"", "0", "VID nubmer is invalid!"},           {"12a", "0", "VID nubmer is invalid!"},
        {"10", "8", "Priority should be 0-7!"},        {"10", "", "Priority is invalid!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        Open();
        Choose(page->VlanPage()->SwitchBox(), "Enabled");
        page->VlanPage()->VidEdit()->setText(c.vid);
        page->VlanPage()->PriorityEdit()->setText(c.priority);
        EXPECT_FALSE(page->SaveNetworkData());
        EXPECT_THAT(boxes, ElementsAre(std::string("Warning: ") + c.message));
        EXPECT_THAT(writes, IsEmpty());
    }

    configParser_SetConfigInt("VlanWanSwitch", 1);
    configParser_SetConfigInt("VlanWanVid", 300);
    configParser_SetConfigInt("VlanWanPriority", 5);
    configParser_SetConfigInt("VlanPcVid", 7);
    Open();
    Choose(page->VlanPage()->SwitchBox(), "Disabled");
    EXPECT_EQ(page->VlanPage()->VidEdit()->text().toStdString(), "1");
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_EQ(configParser_GetConfigInt("VlanWanSwitch"), 0);
    EXPECT_EQ(configParser_GetConfigInt("VlanWanVid"), 1);
    EXPECT_EQ(configParser_GetConfigInt("VlanWanPriority"), 0);
    EXPECT_EQ(configParser_GetConfigInt("VlanPcVid"), 7);
}

TEST_F(NetworkPageTest, StoredVlanOffWithOddNumbersIsNoChange)
{
    configParser_SetConfigInt("VlanWanSwitch", 0);
    configParser_SetConfigInt("VlanWanVid", 0);
    Open();
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_FALSE(Flag());
    EXPECT_THAT(writes, IsEmpty());
}

TEST_F(NetworkPageTest, Dot1xRowsByModeAndItsChecks)
{
    Open();
    CDlgZeroNetworkX_Mode* x = page->X_ModePage();
    x->IdentityEdit()->setText("edited");
    EXPECT_FALSE(x->IsStatusChanged());  // off before and off now
    Choose(x->ModeBox(), "EAP-TLS");
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv4 WAN Type", "WAN Port VLAN", "802.1x Mode", "Identity",
                                      "Password", "VPN Active"));
    EXPECT_EQ(page->Frame()->GetCurrentIndex(), 3);
    EXPECT_EQ(x->PasswordEdit()->echoMode(), QLineEdit::Password);

    x->IdentityEdit()->setText(QString::fromUtf8("jürgen"));
    EXPECT_FALSE(page->SaveNetworkData());
    EXPECT_THAT(boxes, ElementsAre("Warning: Identity is invalid!"));
    x->IdentityEdit()->clear();
    x->PasswordEdit()->clear();
    EXPECT_TRUE(page->SaveNetworkData());  // empty fields pass
    EXPECT_EQ(configParser_GetConfigInt("Network802_1XMode"), 2);

    x->IdentityEdit()->setText("phone7");
    x->PasswordEdit()->setText("s3cret pass");
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_EQ(configParser_GetConfigString("Network802_1XIdentity"), "phone7");
    EXPECT_EQ(configParser_GetConfigString("Network802_1XMD5Passwd"), "s3cret pass");
}

TEST_F(NetworkPageTest, VpnNeedsItsConfigFile)
{
    Open();
    Choose(page->VpnPage()->SwitchBox(), "Enabled");
    EXPECT_FALSE(page->SaveNetworkData());
    EXPECT_THAT(boxes, ElementsAre("Warning: Please upload VPN config file firstly!"));
    EXPECT_THAT(writes, IsEmpty());
    root.write("/config/openvpn/vpn.cnf", "client\n");
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_EQ(configParser_GetConfigInt("VpnSwitch"), 1);
    EXPECT_TRUE(Flag());
}

TEST_F(NetworkPageTest, UnknownStoredTypeIsKeptUntilTheUserPicksOne)
{
    configParser_SetConfigInt("NetworkWanType", 7);
    Open();
    EXPECT_EQ(V4()->TypeBox()->currentText().toStdString(), "DHCP");
    EXPECT_FALSE(page->IsStatusChanged());
    Choose(V4()->TypeBox(), "Static IP");
    Choose(V4()->TypeBox(), "DHCP");
    EXPECT_TRUE(page->SaveNetworkData());
    EXPECT_EQ(configParser_GetConfigInt("NetworkWanType"), 0);
}

TEST_F(NetworkPageTest, TypedAddressesSurviveTypeSwitches)
{
    Open();
    Choose(V4()->TypeBox(), "Static IP");
    V4()->AddressEdit()->setText("10.0.0.9");
    Choose(V4()->TypeBox(), "DHCP");
    EXPECT_THAT(Titles(), ElementsAre("IP Mode", "IPv4 WAN Type", "WAN Port VLAN", "802.1x Mode", "VPN Active"));
    EXPECT_FALSE(V4()->AddressEdit()->isVisible());
    Choose(V4()->TypeBox(), "Static IP");
    EXPECT_EQ(V4()->AddressEdit()->text().toStdString(), "10.0.0.9");
    EXPECT_TRUE(V4()->AddressEdit()->isVisible());
}

TEST_F(NetworkPageTest, AnyTypedTextIsRejectedWithoutWriting)
{
    const char* inputs[] = {"", "   ", "ａｂｃ", "1.2.3.4.5", "999999999999999999999", "\xe2\x80\x8b"};
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        boxes.clear();
        Open();
        Choose(V4()->TypeBox(), "Static IP");
        for (QLineEdit* edit : {V4()->AddressEdit(), V4()->MaskEdit(), V4()->GatewayEdit()}) {
            edit->setText(QString::fromUtf8(text));
        }
        EXPECT_FALSE(page->SaveNetworkData());
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_THAT(writes, IsEmpty());
    }
}

}  // namespace
