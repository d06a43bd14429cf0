// The wizard's dialog: its pages, soft keys, keys and timers, the status page
// and a walk through the real flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "Autoboard/AutopControl.h"
#include "Autoboard/autoboard_api.h"
#include "Autoboard/autoboard_testing.h"
#include "Autoboard/zero_pages.h"
#include "AutoboardUI/autoboardui_api.h"
#include "DlgAutoboard.h"
#include "DlgZeroNetwork.h"
#include "DlgZeroNetworkIPMode.h"
#include "DlgZeroNetworkWANPort.h"
#include "DlgZeroStatus.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "screen_test.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"
#include "ui/msgbox.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class WizardTest : public phonetest::ScreenTest {
protected:
    void SetUp() override
    {
        autoboard_testing::Reset();
        Autoboard_RegisterDlgClass();
        root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\nnetwork_mode = 0\nwan_ip = 10.0.0.5\n"
                                                "wan_netmask = 255.255.255.0\n");
        platform::ui::setMessageBoxResponder([this](const platform::ui::MessageBoxInfo& box) {
            boxes.push_back(box.title + ": " + box.text);
            return MSGBOX_RESULT_OK;
        });
        platform::ui::setTopWndZero(false);
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
    }
    void TearDown() override
    {
        platform::ui::releaseScreens();
        autoboard_testing::Reset();
        platform::ui::setTopWndZero(false);
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
    }

    CDlgAutoboard* Open(const std::string& page)
    {
        EXPECT_TRUE(Autoboard_OpenDlg(page, false));
        Activate();
        return Dialog();
    }
    // Keys and focus reach the screens as on the phone, where the main
    // window is the active one.
    static void Activate()
    {
        if (CMainWnd* wnd = GetMainWndInstance()) {
            QApplication::setActiveWindow(wnd);
        }
    }
    static CDlgAutoboard* Dialog() { return qobject_cast<CDlgAutoboard*>(UIManager_GetPrivateDlg("CDlgAutoboard")); }
    // Journal lines of the wizard's screens.
    static std::vector<std::string> Screens()
    {
        std::vector<std::string> out;
        for (const std::string& e : platform::journal::entries()) {
            if (e.rfind("Autoboard_", 0) == 0 || e.rfind("BaseUI_CreateSubPage", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    static std::string Page(const std::string& page, bool repaint = false)
    {
        return "Autoboard_OpenDlg(\"" + page + "\", " + (repaint ? "true" : "false") + ")";
    }
    static void Key(CDlgAutoboard* dialog, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog, &press);
    }
    static std::string Keys(const CDlgAutoboard* dialog)
    {
        std::string out;
        for (const CSoftKeyBarData& key : dialog->SoftKeys()) {
            out += key.m_strSoftkeyTitle.toStdString() + "/" + key.m_strSoftkeyAction + " ";
        }
        return out;
    }
    std::vector<std::string> boxes;
};

TEST_F(WizardTest, EveryPageNameHasItsKindTitleTextAndSoftKeys)
{
    const struct {
        const char* name;
        int type;
        const char* title;
        const char* text;  // null: the label is hidden
        const char* keys;
    } pages[] = {
        {zero::kPageNetwork, 1, "Network", nullptr, "Back/back /IME Switch/IMEDELETE Next/next "},
        {zero::kPageUpdating, 2, "Autoboard", "Config Updating", "/ / / / "},
        {zero::kPageUpdateFail, 3, "Autoboard", "Update Skipped", "/ / / OK/Quit "},
        {zero::kPageUpdateFinish, 4, "Autoboard", "Update finish", "/ / / OK/Quit "},
        {zero::kPageNetworkCheck, 5, "Autoboard", "Network Checking...", "/ / / / "},
        {zero::kPageNetworkFail, 6, "Autoboard",
         "Network Unavailable.\nPlease check the network cable \n or contact your administrator.", "/ / / / "},
        {zero::kPageRebooting, 7, "Autoboard", "Network changed. Rebooting", "/ / / / "},
        {zero::kPageRedirectorNote, 8, "", "Sending Provision Requests...", "/ / / Cancel/Cancel "},
        {zero::kPageRedirectorConfig, 9, "Redirector", nullptr, "Submit/submit 123_Dial/IME Delete/IMEDELETE Exit/exit "},
        {zero::kPageRedirectorFailed, 10, "Redirector", "Redirct Updating Failed", "/ / / Exit/exit "},
        {zero::kPageRedirectorFinish, 11, "Redirector", "Update finish", "/ / / OK/Quit "},
        {zero::kPageStatus, 12, "Status", nullptr, "/ / / OK/back "},
        {"zero_nonsense", -1, "Autoboard", "", "/ / / / "},
        {zero::kPageMain, 0, "Autoboard", "Update, ok or cancel?\n10 s", "Cancel/Quit Status/status / OK/next "},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        CDlgAutoboard* dialog = Open(p.name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetPageType(), p.type);
        EXPECT_EQ(dialog->GetTitle().toStdString(), p.title);
        EXPECT_EQ(Keys(dialog), p.keys);
        if (p.text != nullptr) {
            EXPECT_TRUE(dialog->TextLabel()->isVisible());
            EXPECT_EQ(dialog->TextLabel()->text().toStdString(), p.text);
        } else {
            EXPECT_FALSE(dialog->TextLabel()->isVisible());
        }
        EXPECT_EQ(dialog->CredentialsFrame()->isVisible(), p.type == 9);
        EXPECT_EQ(dialog->NetworkPage()->isVisible(), p.type == 1);
        EXPECT_EQ(dialog->StatusPage()->isVisible(), p.type == 12);
        EXPECT_TRUE(LogicUIManager_IsTopWndZero());
    }
    EXPECT_EQ(Dialog()->GetWindowType(), 12);
    EXPECT_EQ(Dialog()->GetOptionFlags() & 1, 1);
}

TEST_F(WizardTest, CountdownRunsTheWaitTimeThenLeaves)
{
    const struct {
        int wait;
        int seconds;
    } cases[] = {{0, 10}, {-3, 10}, {1, 1}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        platform::journal::clear();
        configParser_SetConfigInt("ZeroWaitTime", c.wait);
        CDlgAutoboard* dialog = Open(zero::kPageMain);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->TextLabel()->text().toStdString(),
                  "Update, ok or cancel?\n" + std::to_string(c.seconds) + " s");
        for (int left = c.seconds - 1; left >= 1; --left) {
            platform::advanceClock(1000);
            EXPECT_EQ(dialog->TextLabel()->text().toStdString(), "Update, ok or cancel?\n" + std::to_string(left) + " s");
        }
        EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageMain)));
        platform::advanceClock(1000);
        EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageMain), "Autoboard_Destroy()"));
        platform::ui::processScreenEvents();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_FALSE(LogicUIManager_IsTopWndZero());
    }
}

TEST_F(WizardTest, ResultPagesLeaveOrReturnAfterThreeSeconds)
{
    const struct {
        const char* page;
        const char* then;
    } cases[] = {{zero::kPageUpdateFail, "Autoboard_Destroy()"},
                 {zero::kPageUpdateFinish, "Autoboard_Destroy()"},
                 {zero::kPageRedirectorFailed, "Autoboard_Destroy()"},
                 {zero::kPageRedirectorFinish, "Autoboard_Destroy()"},
                 {zero::kPageNetworkFail, "Autoboard_OpenDlg(\"OpenPage(zero_network_list.xml)\", false)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        platform::journal::clear();
        Open(c.page);
        platform::advanceClock(2999);
        EXPECT_THAT(Screens(), ElementsAre(Page(c.page)));
        platform::advanceClock(1);
        EXPECT_THAT(Screens(), ElementsAre(Page(c.page), c.then));
        platform::ui::processScreenEvents();
    }
}

TEST_F(WizardTest, CancelLeavesGoesBackOrIsSwallowedByPage)
{
    zero_Enter(false);
    Activate();
    CDlgAutoboard* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Key(dialog, CDlgAutoboard::kKeyOk);  // start page: next, to the network page
    ASSERT_EQ(dialog->GetPageType(), 1);
    Key(dialog, CDlgAutoboard::kKeyCancel);  // network page: back
    EXPECT_EQ(dialog->GetPageType(), 0);
    EXPECT_EQ(dialog->TextLabel()->text().toStdString(), "Update, ok or cancel?");  // no second countdown
    EXPECT_FALSE(dialog->IsCountdownRunning());

    for (const char* page : {zero::kPageUpdating, zero::kPageNetworkCheck, zero::kPageStatus}) {
        Open(page);
        platform::journal::clear();
        Key(dialog, CDlgAutoboard::kKeyCancel);
        EXPECT_THAT(Screens(), IsEmpty()) << page;
        EXPECT_EQ(dialog->GetPageName(), page);
    }
    for (const char* page : {zero::kPageRedirectorConfig, zero::kPageMain}) {
        Open(page);
        platform::journal::clear();
        Key(Dialog(), CDlgAutoboard::kKeyCancel);
        EXPECT_THAT(Screens(), ElementsAre("Autoboard_Destroy()")) << page;
        platform::ui::processScreenEvents();
        EXPECT_EQ(Dialog(), nullptr);
        zero_Enter(false);
    }
}

TEST_F(WizardTest, OkOnTheNetworkPageSavesOrStays)
{
    zero_Enter(false);
    Activate();
    CDlgAutoboard* dialog = Dialog();
    Key(dialog, CDlgAutoboard::kKeyOk);
    ASSERT_EQ(dialog->GetPageType(), 1);
    CDlgZeroNetworkWANPort* v4 = dialog->NetworkPage()->IPModePage()->IPv4Page();
    v4->TypeBox()->setCurrentIndex(v4->TypeBox()->findText("Static IP"));
    v4->AddressEdit()->setText("10.0.0.300");
    platform::journal::clear();
    Key(dialog, CDlgAutoboard::kKeyOk);
    EXPECT_THAT(boxes, ElementsAre("Warning: IP address is invalid!"));
    EXPECT_THAT(Screens(), IsEmpty());
    EXPECT_EQ(dialog->GetPageType(), 1);
    EXPECT_TRUE(v4->AddressEdit()->hasFocus());

    // Shown again: the unsaved edits are gone; unchanged, next moves on.
    Open(zero::kPageNetwork);
    EXPECT_EQ(v4->TypeBox()->currentText().toStdString(), "DHCP");
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    platform::journal::clear();
    Key(dialog, CDlgAutoboard::kKeyOk);
    EXPECT_FALSE(GetNetworkChangeObjectInstance()->GetNetworkChangeFlag());
    EXPECT_THAT(Screens(), ElementsAre("BaseUI_CreateSubPage(\"OpenSubPage(auto_provision)\", 1, null, 0, 0)"));
}

TEST_F(WizardTest, SubmitTrimsTheUserNameAndKeepsThePassword)
{
    CDlgAutoboard* dialog = Open(zero::kPageRedirectorConfig);
    EXPECT_TRUE(dialog->UserNameEdit()->hasFocus());
    EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
    dialog->UserNameEdit()->setText("  bob ");
    Key(dialog, Qt::Key_Down);
    EXPECT_TRUE(dialog->PasswordEdit()->hasFocus());
    dialog->PasswordEdit()->setText(" pw 1 ");
    dialog->OnAction("submit");
    EXPECT_EQ(GetAutopController()->GetUserName(), "bob");
}

TEST_F(WizardTest, StatusPageShowsTheControllersRecordsWithoutCredentials)
{
    configParser_SetConfigString("AutoProvisionServerURL", "http://bob:secret@prov.example/cfg/");
    configParser_SetConfigString("AutoProvisionUser", "bob");
    configParser_SetConfigString("AutoProvisionPassword", "hunter2");
    CDlgAutoboard* dialog = Open(zero::kPageStatus);
    CDlgZeroStatus* status = dialog->StatusPage();
    std::vector<std::string> titles;
    for (const QWidgetPair& row : status->GetWidgetPairs()) {
        titles.push_back(row.first.toStdString());
    }
    EXPECT_THAT(titles, ElementsAre("Firmware", "MAC", "IPv4 IP", "IPv4 Subnet Mask", "IPv4 Default Gateway",
                                    "IPv4 Pri DNS", "IPv4 Sec DNS", "IPv6 IP", "IPv6 Prifix", "IPv6 Defaut Gateway",
                                    "IPv6 Pri DNS", "IPv6 Sec DNS", "Server URL", "User Name"));
    EXPECT_EQ(status->ValueLabel(1)->text().toStdString(), "00-15-65-A1-B2-C3");
    EXPECT_EQ(status->ValueLabel(2)->text().toStdString(), "10.0.0.5");
    EXPECT_EQ(status->ValueLabel(3)->text().toStdString(), "255.255.255.0");
    EXPECT_EQ(status->ValueLabel(12)->text().toStdString(), "http://***@prov.example/cfg/");
    EXPECT_EQ(status->ValueLabel(13)->text().toStdString(), "bob");
    for (int i = 0; i < CDlgZeroStatus::kRowCount; ++i) {
        EXPECT_FALSE(status->ValueLabel(i)->text().contains("secret"));
        EXPECT_FALSE(status->ValueLabel(i)->text().contains("hunter2"));
    }
    // OK is not consumed; Down scrolls the rows.
    QKeyEvent ok(QEvent::KeyPress, CDlgAutoboard::kKeyOk, Qt::NoModifier);
    EXPECT_FALSE(dialog->eventFilter(dialog, &ok));
    Key(dialog, Qt::Key_Down);
    EXPECT_EQ(status->GetFrame()->GetCurrentIndex(), 1);

    configParser_SetConfigString("AutoProvisionServerURL", "");
    Open(zero::kPageStatus);
    EXPECT_EQ(status->ValueLabel(12)->text().toStdString(), "");
    EXPECT_EQ(status->GetFrame()->GetCurrentIndex(), 0);
}

TEST_F(WizardTest, WalkFromTheStartPageToTheProvisioningStep)
{
    zero_Enter(false);
    Activate();
    CDlgAutoboard* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GetMainWndInstance()->IsTimerLock());
    Key(dialog, CDlgAutoboard::kKeyOk);
    EXPECT_EQ(dialog->GetPageType(), 1);
    EXPECT_FALSE(GetMainWndInstance()->IsTimerLock());
    Key(dialog, CDlgAutoboard::kKeyOk);
    // The outside auto-provision sub-page moves on.
    zero_EnterNextStage(zero::kPageAutoProvision, zero::kActionNext);
    std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(screens[0], Page(zero::kPageMain));
    EXPECT_EQ(screens[1], Page(zero::kPageNetwork));
    EXPECT_EQ(screens[2], "BaseUI_CreateSubPage(\"OpenSubPage(auto_provision)\", 1, null, 0, 0)");
    EXPECT_EQ(screens[3], Page(zero::kPageNetworkCheck, true));
}

}  // namespace
