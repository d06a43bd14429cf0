// The interface language: the stored name kept to one the language service
// offers, switching the service on a change and on a configuration change of
// group 16, and the list of languages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Setting/Language/LanguageController.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "setting_fixture.h"
#include "ui/framework.h"

namespace {

using NS_SETTING::CLanguageController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The id of the notification that tells the rest of the phone about a language change; changes()
// collects by it.
const unsigned int kLanguageChanged = 1618;

// Builds one offered language. Tests that only care about the name leave the shown name and file
// empty.
CLangInfo lang(const char* name, const char* shown = "", const char* file = "")
{
    CLangInfo info;
    info.m_strName = name;
    info.m_strShownName = shown;
    info.m_strFile = file;
    info.m_strFont = "font";
    return info;
}

class LanguageTest : public settingtest::SettingTest {
protected:
    // The controller is released first, while the service still has the test's languages. The list
    // and the failure setting belong to the process, so they are put back for the next test.
    void TearDown() override
    {
        CLanguageController::ReleaseInstance();
        platform::ui::setLanguages(platform::ui::defaultLanguages());
        platform::ui::setLanguageListFails(false);
        settingtest::SettingTest::TearDown();
    }
    // The calls made to the language service, in order, taken from the journal.
    static std::vector<std::string> service()
    {
        return platform::journal::entriesStartingWith("CLanguageHelper::");
    }
    // The texts of the 1618 notifications ("<none>" without data; "*" marks the flag).
    std::vector<std::string> changes() const
    {
        std::vector<std::string> out;
        for (const auto& n : notes(kLanguageChanged)) {
            // The data is copied by its length and not up to the first zero byte, so the
            // terminator sent with the name stays in the text and has to be expected by the tests.
            std::string text = n.data.empty() ? "<none>" : std::string(n.data.begin(), n.data.end());
            out.push_back(n.flag ? "*" + text : text);
        }
        return out;
    }
    static int configChanged(unsigned int group)
    {
        // The group travels as wParam. The tests look at the effects directly after this call.
        return msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), CONFIG_MSG_BCAST_CHANGED, group, 0);
    }
};

TEST_F(LanguageTest, CreationKeepsTheStoredLanguageOffered)
{
    const std::vector<CLangInfo> noEnglish = {lang("Deutsch"), lang("Français")};
    // The rows follow the order of choice: the stored name if offered, else English, else the
    // first one offered. "english" does not match because case counts. With an empty or failing
    // list there is nothing to choose from, so the stored name stays, even "Klingon" or an empty
    // one.
    const struct {
        const char* stored;
        std::vector<CLangInfo> offered;
        bool fails;
        const char* kept;
    } cases[] = {
        {"", platform::ui::defaultLanguages(), false, "English"},
        {"english", platform::ui::defaultLanguages(), false, "English"},
        {"Klingon", noEnglish, false, "Deutsch"},
        {"Français", platform::ui::defaultLanguages(), false, "Français"},
        {"Klingon", {}, false, "Klingon"},
        {"Klingon", platform::ui::defaultLanguages(), true, "Klingon"},
        {"", {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.fails ? " (service fails)" : ""));
        // The stored name and the service are prepared before GetInstance, because the correction
        // happens while the controller is created.
        configParser_SetConfigString("LanguageGuiLang", c.stored);
        platform::ui::setLanguages(c.offered);
        platform::ui::setLanguageListFails(c.fails);
        platform::journal::clear();
        platform::clearNotifications();

        EXPECT_EQ(CLanguageController::GetInstance()->GetCurrentLanguage(), c.kept);
        // A corrected name is also written back to the configuration, not just held by the
        // controller.
        EXPECT_EQ(configParser_GetConfigString("LanguageGuiLang"), c.kept);
        // Only a correction is announced and restarts the service; a name that was kept causes
        // neither.
        if (std::string(c.kept) != c.stored) {
            EXPECT_THAT(changes(), ElementsAre(std::string(c.kept) + '\0'));
            // The old language is unloaded before the new one is loaded.
            EXPECT_THAT(service(), ElementsAre("CLanguageHelper::UninitializeLangHelper()",
                                               "CLanguageHelper::InitializeLangHelper(\"" + std::string(c.kept) + "\")"));
        } else {
            EXPECT_THAT(changes(), IsEmpty());
            EXPECT_THAT(service(), IsEmpty());
        }
        // Without the release the next row would get the existing controller, and its creation
        // would not be tested.
        CLanguageController::ReleaseInstance();
    }
}

TEST_F(LanguageTest, SettingANewNameSwitchesTheService)
{
    CLanguageController* controller = CLanguageController::GetInstance();
    // English is already the current language here, so setting it again must not announce or
    // reload anything.
    controller->SetCurrentLanguage("English");
    EXPECT_THAT(changes(), IsEmpty());
    EXPECT_THAT(service(), IsEmpty());

    controller->SetCurrentLanguage("Deutsch");
    EXPECT_EQ(configParser_GetConfigString("LanguageGuiLang"), "Deutsch");
    // Length 8 is the seven letters of "Deutsch" plus the terminator.
    EXPECT_THAT(changes(), ElementsAre(std::string("Deutsch", 8)));
    EXPECT_THAT(service(), ElementsAre("CLanguageHelper::UninitializeLangHelper()",
                                       "CLanguageHelper::InitializeLangHelper(\"Deutsch\")"));
    EXPECT_EQ(GetLanguageHelper()->GetLanguage(), "Deutsch");
}

TEST_F(LanguageTest, ListComesInTheServiceOrder)
{
    platform::ui::setLanguages({lang("Deutsch", "Deutsch", "de.qm"), lang("English", "English (UK)", "en.qm")});
    LanguageItemListData list;
    // A failed call or a wrong size ends the test here, since front() and back() need items to be
    // present.
    ASSERT_TRUE(CLanguageController::GetInstance()->GetLanguageList(&list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().m_strName, "Deutsch");
    EXPECT_EQ(list.back().m_strName, "English");
    // The shown name arrives as the item's second text and the file as its third.
    EXPECT_EQ(list.back().m_strText2, "English (UK)");
    EXPECT_EQ(list.back().m_strText3, "en.qm");

    EXPECT_FALSE(CLanguageController::GetInstance()->GetLanguageList(nullptr));
    platform::ui::setLanguageListFails(true);
    // The list is emptied first, so that finding it empty afterwards shows the failed call added
    // nothing.
    list.clear();
    EXPECT_FALSE(CLanguageController::GetInstance()->GetLanguageList(&list));
    EXPECT_THAT(list, IsEmpty());

    LangInfoArray offered;
    platform::ui::setLanguageListFails(false);
    ASSERT_TRUE(CLanguageHelper::GetAllLangInfo(offered));
    // A name matches only as a whole and with the same case: "english", the shorter "Englis" and
    // empty text are not found.
    EXPECT_TRUE(CLanguageController::FindLanguage(offered, "English"));
    EXPECT_FALSE(CLanguageController::FindLanguage(offered, "english"));
    EXPECT_FALSE(CLanguageController::FindLanguage(offered, "Englis"));
    EXPECT_FALSE(CLanguageController::FindLanguage(offered, ""));
}

TEST_F(LanguageTest, ConfigurationChangeOfGroup16ReloadsTheService)
{
    // Creating the controller is what makes it follow configuration changes; without this call the
    // messages below would have no effect.
    CLanguageController::GetInstance();
    // The name is changed in the store alone, as another part of the phone would do it. Nothing
    // happens until the change message arrives.
    configParser_SetConfigString("LanguageGuiLang", "Français");
    configChanged(15);
    // The right group under another message id. Together with group 15 under the right id, it
    // shows that both have to match.
    QEL_MsgQueueHelper::msgObject other(0x10006, 16, 0);
    EXPECT_EQ(CLanguageController::OnLanguageMessage(other), 0);
    EXPECT_THAT(changes(), IsEmpty());
    EXPECT_THAT(service(), IsEmpty());

    configChanged(16);
    // A reload gives two notifications in this order: the new name without the flag, then one with
    // the flag and no data.
    EXPECT_THAT(changes(), ElementsAre(std::string("Français") + '\0', "*<none>"));
    EXPECT_THAT(service(), ElementsAre("CLanguageHelper::UninitializeLangHelper()",
                                       "CLanguageHelper::InitializeLangHelper(\"Français\")"));

    // Also when the name did not change.
    platform::clearNotifications();
    QEL_MsgQueueHelper::msgObject change(CONFIG_MSG_BCAST_CHANGED, 16, 0);
    // The handler is called directly this time. The stored name is the one already in use, yet
    // both notifications come again.
    EXPECT_EQ(CLanguageController::OnLanguageMessage(change), 0);
    EXPECT_EQ(changes().size(), 2u);

    // Released, the controller no longer follows the changes.
    CLanguageController::ReleaseInstance();
    platform::clearNotifications();
    platform::journal::clear();
    configChanged(16);
    EXPECT_THAT(changes(), IsEmpty());
    EXPECT_THAT(service(), IsEmpty());
}

}  // namespace
