// The manager and the element stack: pushed objects, the show gate during
// calls, the exit-first rule, actions on the stacked elements.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "talk/call_flow.h"
#include "xb_flow.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Feeds XML objects to the browser as pushes, NOTIFY bodies or directly stacked elements, then
// compares the journal of screen calls with the expected one. A push takes a fresh file name, is
// loaded and parsed, and becomes the top element; the screens are told about it unless a call
// holds the gate closed. The browser, its element stack and its loader are singletons, and the
// journal and remote messages pile up until cleared. Tests therefore clear the journal just before
// the action they measure, and call xmlbrowser_Exit() between rounds of a loop.
class BrowserFlowTest : public xbtest::BrowserTest {
protected:
    // The calls go first, since they were started on the root that belongs to the base fixture.
    // This also runs after tests that never started any.
    void TearDown() override
    {
        calls.stop();
        BrowserTest::TearDown();
    }
    // Counts journal entries equal to the whole text, arguments included; "XmlBrowserUI_UpdateWnd"
    // without its brackets would count nothing.
    static int count(const std::string& entry)
    {
        int n = 0;
        for (const std::string& e : platform::journal::entries()) {
            n += e == entry ? 1 : 0;
        }
        return n;
    }

    // Started by the tests that need calls; the others leave it idle.
    callflow::Calls calls;
};

TEST_F(BrowserFlowTest, APushWhileACallRingsIsStackedAndShownWhenTheCallEnds)
{
    calls.start(root);
    calls.ringing(1);
    // Drops what the start and the ringing wrote, so that the counts below belong to the push.
    platform::journal::clear();
    push(xbtest::textScreen("Pushed"));

    // The object is already on the stack: the gate holds back the showing, not the loading.
    EXPECT_TRUE(CElementManager::GetInstance()->IsHaveXBElement());
    EXPECT_EQ(count("XmlBrowserUI_UpdateWnd()"), 0) << "nothing is shown over the ringing call";
    EXPECT_EQ(xbtest::topTitle(), "") << "the screens get nothing while the gate is closed";

    calls.endAll();
    // The end of the call brings the browser back once and refreshes once, although nobody pushes
    // again.
    EXPECT_EQ(count("xmlbrowser_HideXmlBrowser(false)"), 1);
    EXPECT_EQ(count("XmlBrowserUI_UpdateWnd()"), 1);
    EXPECT_EQ(xbtest::topTitle(), "Pushed");
}

TEST_F(BrowserFlowTest, BlockInCallingHoldsPushesBackDuringACall)
{
    for (int block : {0, 1}) {
        SCOPED_TRACE(block);
        configParser_SetConfigInt("PushXMLBlockInCalling", block);
        calls.start(root);
        calls.ended(1);  // a call exists, none rings
        platform::journal::clear();
        push(xbtest::textScreen("During the call"));
        // Shown: the open objects are closed first (one refresh), then the new
        // one is shown.
        EXPECT_EQ(count("XmlBrowserUI_UpdateWnd()"), block == 0 ? 2 : 0);
        // With 0 the object is shown while the call exists; with 1 the title stays empty until
        // endAll().
        EXPECT_EQ(xbtest::topTitle(), block == 0 ? "During the call" : "");
        calls.endAll();
        EXPECT_EQ(xbtest::topTitle(), "During the call") << "shown once no call exists";
        // Empties the stack, or the object of the first round would still be open in the second.
        xmlbrowser_Exit();
    }
}

TEST_F(BrowserFlowTest, EnterWithExitFirstReturnsToIdleOnlyWithNothingOpen)
{
    // Port 1 on this machine: the download fails, no request leaves it.
    const char* url = "http://127.0.0.1:1/menu.xml";
    // The answer 1 means that the load was started; the failed download shows up later and does
    // not change it.
    EXPECT_EQ(xmlbrowser_Enter(url, true), 1);
    EXPECT_EQ(platform::journal::entriesStartingWith("UIManager_ReturnToIdle").size(), 1u);
    // Before settle() the download has not ended, so the Loading message stands alone.
    EXPECT_THAT(xbtest::screenCalls(), ElementsAre("XmlBrowserUI_ShowMessage(1, 0)"));
    settle();
    // The journal was not cleared, so the first entry is the one seen above. Loading has to be
    // taken down before the error message is put up.
    EXPECT_THAT(xbtest::screenCalls(), ElementsAre("XmlBrowserUI_ShowMessage(1, 0)", "XmlBrowserUI_DestroyMessage()",
                                                   "XmlBrowserUI_ShowMessage(3, 3000)"))
        << "the failed download closes Loading and says so";

    // With an object on the stack the same call still starts a load but no longer returns to idle
    // first.
    stack(xbtest::textScreen("Open"));
    platform::journal::clear();
    EXPECT_EQ(xmlbrowser_Enter(url, true), 1);
    EXPECT_THAT(platform::journal::entriesStartingWith("UIManager_ReturnToIdle"), IsEmpty());
    // A null address is refused with 0, whatever is open.
    EXPECT_EQ(xmlbrowser_Enter(nullptr, true), 0);
}

TEST_F(BrowserFlowTest, OnHookClosesEveryObjectWhateverTheId)
{
    stack(xbtest::textScreen("A"));
    stack(xbtest::textScreen("B"));
    platform::journal::clear();
    // 12345 is not an id that stack() gave out here; going on-hook does not look for the element
    // it names.
    EXPECT_TRUE(xmlbrowser_OnAction(12345, XB_ACTION_ONHOOK, nullptr));
    EXPECT_FALSE(CElementManager::GetInstance()->IsHaveXBElement());
    EXPECT_EQ(platform::journal::entriesStartingWith("XmlBrowserUI_ExitXBDlg(").size(), 2u);
    // Two objects are closed with one refresh after both, not one refresh for each.
    EXPECT_EQ(count("XmlBrowserUI_UpdateWnd()"), 1);
}

TEST_F(BrowserFlowTest, ExitClosesOnlyItsElementAndTheOneBelowComesBack)
{
    const int a = stack(xbtest::textScreen("A"));
    const int b = stack(xbtest::textScreen("B"));
    // The ids tell the two elements apart in all that follows, so equal ones would make the rest
    // meaningless.
    ASSERT_NE(a, b);
    EXPECT_EQ(xbtest::topTitle(), "B");
    platform::journal::clear();
    EXPECT_TRUE(xmlbrowser_OnAction(b, XB_ACTION_EXIT, nullptr));
    // Only B's dialog is closed, and the one refresh after it is what brings A back to the screen.
    EXPECT_THAT(xbtest::screenCalls(),
                ElementsAre("XmlBrowserUI_ExitXBDlg(" + std::to_string(b) + ", false)", "XmlBrowserUI_UpdateWnd()"));
    EXPECT_EQ(xbtest::topTitle(), "A");
    EXPECT_FALSE(xmlbrowser_OnAction(b, XB_ACTION_EXIT, nullptr)) << "a closed element takes no action";

    // Closes the last element, so that the request for data below meets an empty stack.
    EXPECT_TRUE(xmlbrowser_OnAction(a, XB_ACTION_EXIT, nullptr));
    XMLLogicToUIData data;
    // Set to a real type beforehand, so that a write by the refused call would be noticed.
    data.eType = XET_DIRECTORY;
    EXPECT_FALSE(xmlbrowser_GetData(data));
    EXPECT_EQ(data.eType, XET_DIRECTORY) << "left untouched";
    EXPECT_EQ(data.pData, nullptr);
}

TEST_F(BrowserFlowTest, FocusMovesOnceAndCancelClosesEverything)
{
    const int a = stack(xbtest::textScreen("A"));
    const int b = stack(xbtest::textScreen("B"));
    int focus = 3;
    // The first change to index 3 is taken. The same index again gives false, since nothing moves.
    EXPECT_TRUE(xmlbrowser_OnAction(b, XB_ACTION_FOCUS_CHANGE, &focus));
    EXPECT_FALSE(xmlbrowser_OnAction(b, XB_ACTION_FOCUS_CHANGE, &focus)) << "the same index again";
    // A focus change without an index is still answered with true.
    EXPECT_TRUE(xmlbrowser_OnAction(b, XB_ACTION_FOCUS_CHANGE, nullptr));
    EXPECT_FALSE(xmlbrowser_OnAction(b, XB_ACTION_SELECT, &focus)) << "not a common action";

    // Sent to A, the lower element, and B goes as well. XB_ACTION_EXIT, in contrast, closes just
    // the element it names.
    EXPECT_TRUE(xmlbrowser_OnAction(a, XB_ACTION_CANCEL, nullptr));
    EXPECT_FALSE(CElementManager::GetInstance()->IsHaveXBElement());
}

TEST_F(BrowserFlowTest, OffHookClosesAndOpensTheDialScreenOnlyWithoutACall)
{
    // Starts the call side without any call, so the first off-hook finds none and may open the
    // dial screen.
    calls.start(root);
    const int a = stack(xbtest::textScreen("A"));
    int focus = 0;
    EXPECT_TRUE(xmlbrowser_OnAction(a, XB_ACTION_OFFHOOK, &focus));
    EXPECT_FALSE(CElementManager::GetInstance()->IsHaveXBElement());
    // The session counted here is the dial screen, and it stands as the existing call for the
    // second half.
    EXPECT_EQ(callflow::sessionsNow().size(), 1u) << "the dial screen opened";

    const int b = stack(xbtest::textScreen("B"));
    EXPECT_TRUE(xmlbrowser_OnAction(b, XB_ACTION_HANDFREE, &focus));
    // Still one session: the action is taken, but the dial screen from before keeps a second one
    // from opening.
    EXPECT_EQ(callflow::sessionsNow().size(), 1u) << "no second dial screen during a call";
}

TEST_F(BrowserFlowTest, APushReplacesEveryOpenObject)
{
    const int a = stack(xbtest::textScreen("A"));
    const int b = stack(xbtest::textScreen("B"));
    const int c = stack(xbtest::textScreen("C"));
    platform::journal::clear();
    push(xbtest::textScreen("Pushed"));
    // The open objects go from the top down, C, B, A, and share one refresh. After that the
    // message is taken down and the new object gets a refresh of its own.
    EXPECT_THAT(xbtest::screenCalls(),
                ElementsAre("XmlBrowserUI_ExitXBDlg(" + std::to_string(c) + ", false)",
                            "XmlBrowserUI_ExitXBDlg(" + std::to_string(b) + ", false)",
                            "XmlBrowserUI_ExitXBDlg(" + std::to_string(a) + ", false)", "XmlBrowserUI_UpdateWnd()",
                            "XmlBrowserUI_DestroyMessage()", "XmlBrowserUI_UpdateWnd()"));
    EXPECT_EQ(xbtest::topTitle(), "Pushed");
    // The new id is above C's although C is closed, so an action that arrives late for C cannot
    // reach the pushed object.
    EXPECT_GT(xbtest::topId(), c) << "ids are never reused";
}

TEST_F(BrowserFlowTest, AStatusObjectLeavesTheShownMenuAlone)
{
    push(xbtest::textScreen("Menu"));
    platform::journal::clear();
    push(xbtest::statusObject("s1", 0, {"Line one"}));
    // There is no refresh and no closed dialog in the list: the status line goes to the idle
    // screen and the stack stays as it was.
    EXPECT_THAT(xbtest::screenCalls(), ElementsAre("XmlBrowserUI_DestroyMessage()"));
    EXPECT_THAT(platform::journal::entriesStartingWith("IdleScreenUI_UpdateXMLBrowser"),
                ElementsAre("IdleScreenUI_UpdateXMLBrowser(Line one)"));
    EXPECT_EQ(xbtest::topTitle(), "Menu");
}

TEST_F(BrowserFlowTest, PushesTakeFreshNamesAndTheNamesCycleAfterTwoHundred)
{
    push(xbtest::textScreen("First"));
    push(xbtest::textScreen("Second"));
    // The files stay under their names after parsing, each with its own object.
    EXPECT_EQ(root.read("/tmp/XmlBrowserFile1.xml"), xbtest::textScreen("First"));
    EXPECT_EQ(root.read("/tmp/XmlBrowserFile2.xml"), xbtest::textScreen("Second"));

    // Puts the numbering back to its start, so that 200 calls end exactly at 200 whatever the
    // pushes above used.
    xmlbrowser_testing::ResetLoadNames();
    std::string name;
    for (int i = 0; i < 200; ++i) {
        name = xGetUniqueLoadName();
    }
    EXPECT_EQ(name, "/tmp/XmlBrowserFile200.xml");
    // Number 201 does not exist; the count goes back to 1 even though that file is still on disk.
    EXPECT_EQ(xGetUniqueLoadName(), "/tmp/XmlBrowserFile1.xml");
    // A name still pending is skipped when the cycle comes round to it.
    CXMLBrowserLoadMng::GetInstance()->AddLoadParam("/tmp/XmlBrowserFile3.xml", LOAD_OPT_PARSE, LOAD_FILE_XML, -1);
    EXPECT_EQ(xGetUniqueLoadName(), "/tmp/XmlBrowserFile2.xml");
    // 3 is passed over because its load is still waiting, and the cycle goes on with 4.
    EXPECT_EQ(xGetUniqueLoadName(), "/tmp/XmlBrowserFile4.xml");
    // Removes the waiting load by hand, since the loader outlives this test.
    CXMLBrowserLoadMng::GetInstance()->CancelLoad();
}

TEST_F(BrowserFlowTest, SipNotifyBodiesAreTakenOnlyWhenSwitchedOn)
{
    struct Case {
        bool set;
        int value;
        bool shown;
    };
    // Unset, 0 and 2 all refuse: the body is taken for exactly 1. The unset case has to come
    // first, because the later rounds leave a value in the configuration.
    const Case cases[] = {{false, 0, false}, {true, 0, false}, {true, 2, false}, {true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.set) {
            configParser_SetConfigInt("EnableSIPNotifyPushXML", c.value);
        }
        // A new capture in each round keeps the warning of an earlier round from counting.
        platform::LogCapture log;
        notify(xbtest::textScreen("Notified"));
        EXPECT_EQ(xbtest::topTitle(), c.shown ? "Notified" : "");
        EXPECT_EQ(log.contains("warning! not accept sip notify."), !c.shown);
        // Closes what the accepted body opened.
        xmlbrowser_Exit();
    }
}

TEST_F(BrowserFlowTest, PushedInputThatIsNotAPlainObjectFileIsRefused)
{
    // Switched on so that the refusals further down come from the size of the body and not from
    // the switch.
    configParser_SetConfigInt("EnableSIPNotifyPushXML", 1);
    // A link where the receiver writes its file.
    root.write("/tmp/other.xml", xbtest::textScreen("Linked"));
    ASSERT_EQ(symlink(root.file("/tmp/other.xml").c_str(), root.file("/tmp/XmlBrowserFile.xml").c_str()), 0);
    // Announces a pushed file while the receiver's path holds the link made above.
    msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
    platform::runUntilIdle();
    settle();
    EXPECT_FALSE(CElementManager::GetInstance()->IsHaveXBElement());
    EXPECT_EQ(root.read("/tmp/other.xml"), xbtest::textScreen("Linked")) << "the link's target is left alone";

    // A NOTIFY body above the object limit is refused before anything is
    // written; an empty one too.
    QEL_MsgQueueHelper::msgObject big(0xA0021, 0, 0);
    // 1048577 is 1024 * 1024 + 1, so the body is one byte longer than 1 MiB.
    const std::string body(1048577, ' ');
    big.SetExtraData(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(CXMLBrowserManager::ProcessMSG(big), -1);
    QEL_MsgQueueHelper::msgObject empty(0xA0021, 0, 0);
    EXPECT_EQ(CXMLBrowserManager::ProcessMSG(empty), -1);
    // Neither refused body left a load waiting, and the first fresh name was not written to.
    EXPECT_TRUE(CXMLBrowserLoadMng::GetInstance()->IsIdle());
    EXPECT_FALSE(root.exists("/tmp/XmlBrowserFile1.xml"));
}

// A push whose file is not there, or a NOTIFY body that cannot be written,
// loads nothing: the object an earlier push left under the same name is
// not run again.
TEST_F(BrowserFlowTest, APushWithoutItsFileLoadsNothing)
{
    configParser_SetConfigInt("EnableSIPNotifyPushXML", 1);
    // An Execute object that switches a lamp: each run leaves a journal entry, so a second run
    // could not go unnoticed.
    const std::string execute = "<KorvaneIPPhoneExecute Beep=\"no\"><ExecuteItem URI=\"Led:MUTE=on\"/>"
                                "</KorvaneIPPhoneExecute>";
    push(execute);
    ASSERT_EQ(platform::journal::entriesStartingWith("ledlamp::ledlamp_PostCustomEvent").size(), 1u);
    ASSERT_EQ(root.read("/tmp/XmlBrowserFile1.xml"), execute) << "the pushed object stays under its name";

    platform::journal::clear();
    // The next push would now take number 1 again, the name under which the old Execute object
    // still lies.
    xmlbrowser_testing::ResetLoadNames();
    platform::LogCapture log;
    QEL_MsgQueueHelper::msgObject pushed(0x3001A, 0, 0);
    // There is no received file to move to that name, so the message is answered with -1 before
    // anything is loaded.
    EXPECT_EQ(CXMLBrowserManager::ProcessMSG(pushed), -1);
    settle();
    EXPECT_TRUE(log.contains("cannot rename the pushed file"));
    EXPECT_THAT(platform::journal::entriesStartingWith("ledlamp::ledlamp_PostCustomEvent"), IsEmpty())
        << "the old Execute object is not run again";
    EXPECT_THAT(xbtest::screenCalls(), IsEmpty());

    // The NOTIFY's name is taken by something that cannot be replaced.
    xmlbrowser_testing::ResetLoadNames();
    ASSERT_EQ(remove(root.file("/tmp/XmlBrowserFile1.xml").c_str()), 0);
    // A directory in the file's place, with a file inside so that it is not empty, cannot be
    // overwritten or replaced by a plain file.
    ASSERT_EQ(mkdir(root.file("/tmp/XmlBrowserFile1.xml").c_str(), 0700), 0);
    root.write("/tmp/XmlBrowserFile1.xml/keep", "");
    notify(execute);
    EXPECT_TRUE(log.contains("cannot write (/tmp/XmlBrowserFile1.xml), nothing loaded"));
    EXPECT_THAT(xbtest::screenCalls(), IsEmpty()) << "nothing parsed, no layout error";
    // This capture has run since before the first refused push, so neither of the two reached the
    // parser with a bad text.
    EXPECT_FALSE(log.contains("Parse XML Error"));
}

TEST_F(BrowserFlowTest, ABadObjectShowsTheLayoutError)
{
    platform::LogCapture log;
    // The root element is never closed, so parsing fails and no element is stacked.
    push("<KorvaneIPPhoneTextScreen><Title>broken</Title>");
    EXPECT_THAT(xbtest::screenCalls(), ElementsAre("XmlBrowserUI_ShowMessage(6, 3000)"));
    EXPECT_TRUE(log.contains("Parse XML Error. [2]"));
    EXPECT_FALSE(CElementManager::GetInstance()->IsHaveXBElement());
}

TEST_F(BrowserFlowTest, TheFixedAnswersOfTheInterface)
{
    EXPECT_EQ(xmlbrowser_GetDefaultIcon(XB_ICON_NOTE), "");
    EXPECT_FALSE(xmlbrowser_LinekeyCallOut(3, true));
    // True even though the file does not exist: the answer does not depend on the path.
    EXPECT_TRUE(xmlbrowser_ParseFile("/tmp/never-read.xml"));
    xmlbrowser_HideXmlBrowser(true);
    // None of the four calls reaches a screen, the hiding included.
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
}

}  // namespace

namespace {

// Counts the tone messages sent to "vaServer" since the last clearRemoteMessages(), so callers
// clear before the part they measure.
int toneRequests()
{
    int n = 0;
    for (const platform::RecordedMessage& m : platform::remoteMessages("vaServer")) {
        n += m.id == callflow::msgid::kVoiceTone ? 1 : 0;
    }
    return n;
}

TEST_F(BrowserFlowTest, AnObjectAskingForABeepBeepsOutsideCallsOnly)
{
    // A beep of an earlier test may still count as playing.
    CXMLBrowserManager::GetInstance()->StopBeep();
    platform::clearRemoteMessages();
    // Pushed without the beep argument, to show that a push alone makes no tone.
    push(xbtest::textScreen("Quiet"));
    EXPECT_EQ(toneRequests(), 0);
    push(xbtest::textScreen("Loud", true));
    EXPECT_EQ(toneRequests(), 1);
    calls.start(root);
    // Leaves a call that exists without ringing; the object is shown in that state, so the missing
    // tone is due to the call.
    calls.ended(1);
    platform::clearRemoteMessages();
    push(xbtest::textScreen("Loud during a call", true));
    EXPECT_EQ(xbtest::topTitle(), "Loud during a call");
    EXPECT_EQ(toneRequests(), 0);
    // Ends the beep of the "Loud" object, as the manager lives on into the next test.
    CXMLBrowserManager::GetInstance()->StopBeep();
}

}  // namespace
