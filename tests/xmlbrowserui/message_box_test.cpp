// The browser's message boxes on the framework's modal boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "XmlBrowserUI/XBMessageManager.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "screen_test.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/msgbox.h"

namespace {

// Drives the browser's message box manager without a user: a responder set in the platform layer
// is called for each box and answers in the user's place. ShowMessage leaves the showing to the
// event loop, so a test has to run the loop, mostly through RunShownBox, before it looks at the
// outcome. The responders count the boxes in a static counter which that helper waits on. Calls
// made from inside a responder act while the box is still up.
class MessageBoxes : public phonetest::ScreenTest {
protected:
    ~MessageBoxes() override
    {
        xmlbrowserui_testing::Reset();
        xmlbrowser_testing::Reset();
    }

    // Runs the event loop until the box shown by ShowMessage has returned.
    static bool RunShownBox(int expectedBoxes = 1)
    {
        // Zeroing the counter here loses no box, since boxes are shown from the event loop, which
        // first runs in the wait below.
        boxes = 0;
        // The counter alone is not enough: a responder raises it at its start, while its box is
        // still up. Waiting for the popup count to reach 0 as well means the box has gone. After 5
        // seconds the wait gives up and returns false.
        return QTest::qWaitFor([&] { return boxes >= expectedBoxes && MsgBox_GetPopupBoxCount() == 0; }, 5000);
    }

    static int boxes;
};
int MessageBoxes::boxes = 0;

TEST_F(MessageBoxes, KindsWithoutATextOfTheirOwnAreUnknownErrors)
{
    const XBMessageManager& manager = GetXBMessageManager();
    // The kinds are plain numbers so that values such as -1 and 22 can be tried beside the ones
    // with a text; the cast happens at the call.
    const std::pair<int, const char*> cases[] = {
        {0, "Unknown Error !"},
        {14, "Unknown Error !"},
        {22, "Unknown Error !"},
        {-1, "Unknown Error !"},
        {1, "Loading, please wait..."},
        {13, "No submit url !"},
        {15, "Reseting,Please wait..."},
        {16, "Reboot"},
        {21, "Invalid Time Format!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.GetNoteByType(static_cast<XB_TIP_TYPE>(c.first)), c.second) << c.first;
    }
}

TEST_F(MessageBoxes, CancellingTheLoadingBoxCancelsTheDownloadsAndOthersDoNothingMore)
{
    // "Loading error !" is given no translation, so the third box below has to show it unchanged.
    platform::ui::setTranslations({{"Note", "Hinweis"}, {"Loading, please wait...", "Lade..."}});
    std::vector<platform::ui::MessageBoxInfo> shown;
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        ++boxes;
        shown.push_back(info);
        EXPECT_TRUE(GetXBMessageManager().IsXmlMsgBoxPopuping());
        // The answer is the same for the three kinds, so a difference in the downloads can come
        // from the kind alone.
        return static_cast<int>(MSGBOX_RESULT_CANCEL);
    });
    struct Case {
        XB_TIP_TYPE kind;
        bool cancelsDownloads;
    };
    for (const Case& c : {Case{XB_TIP_LOADING, true}, Case{XB_TIP_LOADING_IMAGE, true}, Case{XB_TIP_LOAD_ERROR, false}}) {
        SCOPED_TRACE(c.kind);
        // A load waiting for its download.
        CXMLBrowserLoadMng* loads = CXMLBrowserLoadMng::GetInstance();
        // The load error case leaves its load pending, so the queue is emptied first. The count of
        // 1 or 0 checked below then concerns this round's load.
        loads->ReleaseLoadParam();
        ASSERT_TRUE(loads->AddLoadParam("http://127.0.0.1:1/menu.xml", 1, LOAD_FILE_XML, -1));
        platform::LogCapture log;
        GetXBMessageManager().ShowMessage(c.kind, 0);
        EXPECT_FALSE(GetXBMessageManager().IsXmlMsgBoxPopuping()) << "shown from the event loop";
        ASSERT_TRUE(RunShownBox());
        EXPECT_FALSE(GetXBMessageManager().IsXmlMsgBoxPopuping());
        EXPECT_EQ(log.contains("XBMessageManager  xmlbrowser_CancelDownload"), c.cancelsDownloads);
        EXPECT_EQ(loads->PendingCount(), c.cancelsDownloads ? 0u : 1u);
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Hinweis");
    EXPECT_EQ(shown[0].text, "Lade...");
    EXPECT_EQ(shown[0].type, MSGBOX_TYPE_NOTE);
    EXPECT_EQ(shown[2].text, "Loading error !");
}

TEST_F(MessageBoxes, DestroyMessageRemovesTheBoxAndTheTimeClosesIt)
{
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo&) {
        ++boxes;
        // The box is destroyed from inside its own responder, that is, while it is up. Removing it
        // this way must not count as the user cancelling, so no download is cancelled.
        GetXBMessageManager().DestroyMessage();
        return -1;
    });
    platform::LogCapture log;
    GetXBMessageManager().ShowMessage(XB_TIP_LOADING, 0);
    ASSERT_TRUE(RunShownBox());
    EXPECT_FALSE(GetXBMessageManager().IsXmlMsgBoxPopuping());
    EXPECT_TRUE(log.contains("user Destroy message!"));
    EXPECT_FALSE(log.contains("xmlbrowser_CancelDownload"));

    // A box shown for 3 s goes when the clock has moved 3 s.
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        ++boxes;
        EXPECT_EQ(info.ms, 3000);
        // At 2999 ms the box must still be there; the one more makes 3000 and closes it. The
        // platform's clock is moved by hand, so the test does not wait three real seconds.
        platform::advanceClock(2999);
        EXPECT_EQ(MsgBox_GetPopupBoxCount(), 1);
        platform::advanceClock(1);
        return -1;
    });
    GetXBMessageManager().ShowMessage(XB_TIP_INVALID_URI, 3000);
    ASSERT_TRUE(RunShownBox());
    EXPECT_FALSE(GetXBMessageManager().IsXmlMsgBoxPopuping());
    // Nothing is up: destroying removes no box of anybody else.
    platform::journal::clear();
    GetXBMessageManager().DestroyMessage();
    EXPECT_TRUE(platform::journal::entriesStartingWith("MsgBox_Remove").empty());
}

TEST_F(MessageBoxes, ABoxDestroyedBeforeItIsShownNeverShows)
{
    // The page arrived (the window refresh destroys the box) before the
    // event loop ran: the loading box, time 0, would stay up for good.
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo&) {
        ++boxes;
        return static_cast<int>(MSGBOX_RESULT_REMOVED);
    });
    // This part expects no box and so does not call RunShownBox, which would otherwise zero the
    // counter.
    boxes = 0;
    GetXBMessageManager().ShowMessage(XB_TIP_LOADING, 0);
    GetXBMessageManager().DestroyMessage();
    // The loop has to run for a while, or the counter would be 0 merely because a queued box had
    // no chance to show.
    QTest::qWait(20);
    platform::ui::processScreenEvents();
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(GetXBMessageManager().IsXmlMsgBoxPopuping());

    // Two asked for in a row: the last one shows, once.
    std::vector<std::string> texts;
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        ++boxes;
        texts.push_back(info.text);
        return static_cast<int>(MSGBOX_RESULT_REMOVED);
    });
    GetXBMessageManager().ShowMessage(XB_TIP_LOADING, 0);
    GetXBMessageManager().ShowMessage(XB_TIP_LOAD_ERROR, 3000);
    ASSERT_TRUE(RunShownBox());
    // The loop runs on after the first box, so that a second one arriving late would add its text
    // and fail the check below.
    QTest::qWait(20);
    EXPECT_THAT(texts, testing::ElementsAre("Loading error !"));
}

TEST_F(MessageBoxes, ASecondMessageReplacesTheBoxUp)
{
    std::vector<std::string> texts;
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        ++boxes;
        texts.push_back(info.text);
        EXPECT_EQ(MsgBox_GetPopupBoxCount(), 1) << "one browser box at a time";
        // The first box alone asks for another message; without this condition each box would ask
        // for the next one without end.
        if (texts.size() == 1) {
            GetXBMessageManager().ShowMessage(XB_TIP_FILE_TOO_LARGE, 0);
            return -1;
        }
        return static_cast<int>(MSGBOX_RESULT_CANCEL);
    });
    GetXBMessageManager().ShowMessage(XB_TIP_LOADING, 0);
    // Two boxes are awaited, because the popup count may fall to 0 between the first box and its
    // replacement.
    ASSERT_TRUE(RunShownBox(2));
    EXPECT_THAT(texts, testing::ElementsAre("Loading, please wait...", "File is too large !"));
    EXPECT_FALSE(GetXBMessageManager().IsXmlMsgBoxPopuping());
}

}  // namespace
