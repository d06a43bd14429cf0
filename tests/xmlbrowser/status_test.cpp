// Status objects: lines on the idle screen merged by session id, each group
// with its own timeout.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "XmlBrowser/Elements/ElementStatus.h"
#include "ui/framework.h"
#include "xb_flow.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Keeps the order in which the idle screen holds the lines, so comparing the result checks
// position as well as text.
std::vector<std::string> shownTexts()
{
    std::vector<std::string> out;
    for (const CustomNotify& line : platform::ui::xmlBrowserStatusLines()) {
        out.push_back(line.text);
    }
    return out;
}

class StatusTest : public xbtest::BrowserTest {};

TEST_F(StatusTest, LinesMergeBySessionId)
{
    struct Step {
        std::string session;
        std::vector<std::string> lines;
        std::vector<std::string> shown;
    };
    // The rows build on one another: each expected list is the outcome of all pushes so far. A3
    // lands after B1 because the A group left its old place when it was replaced.
    const Step steps[] = {
        {"A", {"A1", "A2"}, {"A1", "A2"}},
        {"B", {"B1"}, {"A1", "A2", "B1"}},
        {"A", {"A3"}, {"B1", "A3"}},                  // replaces A and moves it last
        {"A", {}, {"B1"}},                            // no text: A goes
        {"", {"N1"}, {"B1", "N1"}},
        {"", {"N2"}, {"B1", "N2"}},                   // two empty ids are one session
        {"", {}, {}},                                 // no id and no text: everything goes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.session + " " + std::to_string(s.lines.size()));
        // Timeout 0 keeps every line until another push removes it, so only merging can change the
        // list.
        push(xbtest::statusObject(s.session, 0, s.lines));
        EXPECT_THAT(shownTexts(), ElementsAreArray(s.shown));
    }
    // The record list behind the screen has to be empty too, not just the lines drawn from it.
    EXPECT_EQ(CElementStatus::m_s_listStatus.size(), 0u);
}

TEST_F(StatusTest, EachRecordExpiresAfterItsOwnTimeout)
{
    push(xbtest::statusObject("stays", 0, {"Forever"}));
    push(xbtest::statusObject("short", 5, {"Five seconds"}));
    push(xbtest::statusObject("long", 60, {"A minute"}));
    platform::journal::clear();
    // The 5 second record is still there at 4999 ms and goes with the one millisecond that makes
    // 5000.
    platform::advanceClock(4999);
    EXPECT_THAT(shownTexts(), ElementsAre("Forever", "Five seconds", "A minute"));
    platform::advanceClock(1);
    EXPECT_THAT(shownTexts(), ElementsAre("Forever", "A minute"));
    // Exactly one entry is expected: the expiry redraws the screen once, with the remaining texts
    // joined.
    EXPECT_THAT(platform::journal::entriesStartingWith("IdleScreenUI_UpdateXMLBrowser"),
                ElementsAre("IdleScreenUI_UpdateXMLBrowser(Forever | A minute)"));
    // Replaced before it expires: the old timer is gone with it.
    push(xbtest::statusObject("long", 0, {"Kept now"}));
    // Passes the 60 second mark of the replaced record, so a timer left from it would remove "Kept
    // now" here.
    platform::advanceClock(120000);
    EXPECT_THAT(shownTexts(), ElementsAre("Forever", "Kept now"));

    // Clears "Forever" and "Kept now" as well, which have session ids and would outlast any clock
    // advance.
    push(xbtest::statusObject("", 0, {}));
    EXPECT_THAT(shownTexts(), IsEmpty());
}

TEST_F(StatusTest, ALineCarriesItsLookToTheIdleScreen)
{
    // Size, Align and Color arrive as words and become enum values, the icon name becomes a
    // picture path, and the account stays text.
    push("<KorvaneIPPhoneStatus Beep=\"no\" Timeout=\"0\"><Message Size=\"large\" Align=\"center\" Color=\"red\" "
         "Account=\"2\" Icon=\"DND\">Busy</Message></KorvaneIPPhoneStatus>");
    const std::vector<CustomNotify> lines = platform::ui::xmlBrowserStatusLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Busy");
    EXPECT_EQ(lines[0].align, TEXT_FONT_ALIGN_CENTER);
    EXPECT_EQ(lines[0].size, X_FONT_LARGE);
    EXPECT_EQ(lines[0].color, TEXT_FONT_COLOR_RED);
    EXPECT_EQ(lines[0].account, "2");
    EXPECT_EQ(lines[0].iconPath, "/phone/resource/xml_pic/DND.png");
    EXPECT_FALSE(CElementStatus::ReceiveStatusData(nullptr));
    EXPECT_FALSE(CElementStatus::OnTimer(12345)) << "an id of no record";
}

}  // namespace
