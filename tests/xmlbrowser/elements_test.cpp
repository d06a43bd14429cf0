// The element classes: what the keys and soft keys of each shown object do,
// forms, images, execute lists.
#include <gtest/gtest.h>
#include <gmock/gmock.h>


#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "XmlBrowser/Elements/ElementImageScreen.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Parser/XMLParseAction.h"
#include "common/commonapi.h"
#include "local_servers.h"
#include "platform/log_capture.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "talk/call_flow.h"
#include "xb_flow.h"

// After the project's headers: the toolkit's macros stay out of them.
#include <QImage>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The attributes go straight into the opening tag, so an empty string leaves a menu with just
// Beep="no". Nothing is escaped here; the caller passes text that is already valid XML.
std::string menu(const std::string& attrs, const std::string& items)
{
    return "<KorvaneIPPhoneTextMenu Beep=\"no\" " + attrs + "><Title>Menu</Title>" + items +
           "</KorvaneIPPhoneTextMenu>";
}

std::string menuItem(const std::string& uri, const std::string& dial = "", const std::string& selection = "")
{
    std::string xml = "<MenuItem><Prompt>P</Prompt><URI>" + uri + "</URI>";
    // An empty dial or selection leaves its element out altogether, so the browser sees an item
    // without one, not an item with an empty one.
    if (!dial.empty()) {
        xml += "<Dial>" + dial + "</Dial>";
    }
    if (!selection.empty()) {
        xml += "<Selection>" + selection + "</Selection>";
    }
    return xml + "</MenuItem>";
}

// The links the processor followed ("After Encode Url is : ...").
std::vector<std::string> followed(const platform::LogCapture& log)
{
    std::vector<std::string> out;
    // This has to match the browser's log text exactly. If that wording changes, the lists
    // compared with this function's result come back empty.
    const std::string mark = "After Encode Url is : ";
    for (const platform::LogCapture::Line& line : log.lines()) {
        const size_t at = line.text.find(mark);
        if (at != std::string::npos) {
            std::string url = line.text.substr(at + mark.size());
            // Line ends are cut off so that the tests can compare whole links.
            while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) {
                url.pop_back();
            }
            out.push_back(url);
        }
    }
    return out;
}

// Base fixture for the element tests. It puts a recorder in place of sleeping, so a test can check
// which waits were asked for, and it holds the call helper, which a test starts itself when it
// needs dialling.
class ElementTest : public xbtest::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        platform::setSleepHandler([this](unsigned int ms) { sleeps.push_back(ms); });
    }
    void TearDown() override
    {
        // Runs for tests that never started calls too, and comes before the base class takes down
        // the root that the calls were started on.
        calls.stop();
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        platform::setSleepHandler(nullptr);
        BrowserTest::TearDown();
    }
    // The type behind data depends on the action and the element: an int for an item, field or
    // key, an XBUriActionData for a soft key, a map of field values for a form. The compiler can't
    // check it through void*.
    bool act(int id, XB_ACTION_TYPE action, void* data = nullptr) { return xmlbrowser_OnAction(id, action, data); }
    // A screen counts as open as long as the element manager still finds its id.
    static bool open(int id) { return CElementManager::GetInstance()->GetElement(id) != nullptr; }

    callflow::Calls calls;
    std::vector<unsigned int> sleeps;
};

TEST_F(ElementTest, MenuSelectionFollowsLinksWithTheSelection)
{
    // Items 0 and 1 differ in whether the link already has a query, item 2 is a command and item 3
    // has no selection.
    const int id = stack(menu("", menuItem("http://127.0.0.1:1/a", "", "7") + menuItem("http://127.0.0.1:1/b?x=1", "", "7") +
                                      menuItem("Dial:123") + menuItem("http://127.0.0.1:1/c")));
    platform::LogCapture log;
    // Index 9 is past the end of the four items: the action is still accepted, but no link is
    // followed. Item 2 is left for the separate check below.
    for (int index : {0, 1, 3, 9}) {
        EXPECT_TRUE(act(id, XB_ACTION_SELECT, &index));
    }
    // The selection is joined with "?" when the link has no query and with "&" when it has one.
    // Item 3 has no selection, so its link stays unchanged.
    EXPECT_THAT(followed(log), ElementsAre("http://127.0.0.1:1/a?selection=7", "http://127.0.0.1:1/b?x=1&selection=7",
                                           "http://127.0.0.1:1/c"));
    // Cleared so that the screen calls compared below come from the next action alone.
    platform::journal::clear();
    int dial = 2;
    EXPECT_TRUE(act(id, XB_ACTION_SELECT, &dial));
    EXPECT_THAT(xbtest::screenCalls(), ElementsAre("XmlBrowserUI_ShowMessage(8, 2000)")) << "no command on Select";
    // The same Dial: text now arrives as a soft key's URI with item 2 current. Through this action
    // it places a call, while Select just showed a message.
    XBUriActionData key;
    key.strURI = "Dial:123";
    key.nCurrentItem = 2;
    calls.start(root);
    EXPECT_TRUE(act(id, XB_ACTION_URI, &key));
    EXPECT_TRUE(log.contains("talk_CallOut [123][][-1]")) << "a soft key's command runs";
}

TEST_F(ElementTest, MenuDialKeysFollowLockIn)
{
    calls.start(root);
    struct Case {
        // The first three fields set up the case, the last two are the expected result. withDial
        // gives the menu's single item the number 456.
        bool lockIn;
        XB_ACTION_TYPE action;
        bool withDial;
        bool dials;
        bool closes;
    };
    const Case cases[] = {
        {true, XB_ACTION_OFFHOOK, false, false, false},  // locked in, nothing to dial
        {true, XB_ACTION_HANDFREE, true, false, false},  // hands-free never leaves a locked menu
        {true, XB_ACTION_OFFHOOK, true, true, true},
        {false, XB_ACTION_OFFHOOK, false, false, true},  // the dial screen opens, the browser closes
        {false, XB_ACTION_DIAL, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lockIn) + " " + std::to_string(c.action) + " " + std::to_string(c.withDial));
        // Ends the call an earlier row may have left, so that each row starts without one.
        calls.endAll();
        const int id = stack(menu(c.lockIn ? "LockIn=\"yes\"" : "", menuItem("http://x/", c.withDial ? "456" : "")));
        // A new capture for each row, so a 456 dialled by an earlier row can't satisfy this one.
        platform::LogCapture log;
        int focus = 0;
        // The action is reported as handled in all rows, even where the locked menu does nothing.
        EXPECT_TRUE(act(id, c.action, &focus));
        EXPECT_EQ(log.contains("talk_CallOut [456]"), c.dials);
        EXPECT_EQ(open(id), !c.closes);
        // The first two rows leave their menu open; without this it would still be there in the
        // next row.
        xmlbrowser_Exit();
    }
}

TEST_F(ElementTest, TextScreensAndCancelActions)
{
    // OK without doneAction closes the screen; with one it is followed.
    const int plain = stack(xbtest::textScreen("Plain"));
    EXPECT_TRUE(act(plain, XB_ACTION_CONFIRM));
    EXPECT_FALSE(open(plain));

    // Capturing starts here and covers both screens below, so the final list also shows that the
    // ftp link was never logged as followed.
    platform::LogCapture log;
    const int done = stack("<KorvaneIPPhoneTextScreen Beep=\"no\" doneAction=\"http://127.0.0.1:1/done\" "
                           "cancelAction=\"ftp://h/cancel\"><Title>T</Title><Text>x</Text></KorvaneIPPhoneTextScreen>");
    EXPECT_TRUE(act(done, XB_ACTION_CONFIRM));
    platform::journal::clear();
    // The refused link still counts as handled: the user gets a message and the screen stays open.
    EXPECT_TRUE(act(done, XB_ACTION_CANCEL));
    EXPECT_THAT(xbtest::screenCalls(), ElementsAre("XmlBrowserUI_ShowMessage(8, 3000)")) << "not an http link";
    EXPECT_TRUE(open(done));

    // A formatted text screen follows its cancelAction too.
    const int formatted = stack("<KorvaneIPPhoneFormattedTextScreen Beep=\"no\" cancelAction=\"http://127.0.0.1:1/back\">"
                                "<Scroll><Line>L</Line></Scroll></KorvaneIPPhoneFormattedTextScreen>");
    EXPECT_TRUE(act(formatted, XB_ACTION_CANCEL));
    // Following a cancelAction does not close the screen by itself.
    EXPECT_TRUE(open(formatted));
    EXPECT_THAT(followed(log), ElementsAre("http://127.0.0.1:1/done", "http://127.0.0.1:1/back"));
}

TEST_F(ElementTest, DirectoryPagesAndDialling)
{
    calls.start(root);
    // Only next is given, so the Previous key has nowhere to go. The entry's URI is a bare number
    // without a Dial: prefix.
    const int id = stack("<KorvaneIPPhoneDirectory Beep=\"no\" next=\"http://127.0.0.1:1/next\"><Title>D</Title>"
                         "<MenuItem><Prompt>Ann</Prompt><URI>789</URI></MenuItem>"
                         "</KorvaneIPPhoneDirectory>");
    platform::LogCapture log;
    EXPECT_TRUE(act(id, XB_ACTION_PREVIOUS)) << "no previous page: accepted, nothing";
    EXPECT_TRUE(act(id, XB_ACTION_NEXT));
    EXPECT_THAT(followed(log), ElementsAre("http://127.0.0.1:1/next"));
    int focus = 0;
    // Confirm with the focus on entry 0 dials its URI, 789, and the directory then closes.
    EXPECT_TRUE(act(id, XB_ACTION_CONFIRM, &focus));
    EXPECT_TRUE(log.contains("talk_CallOut [789][][-1]"));
    EXPECT_FALSE(open(id));
}

TEST_F(ElementTest, AFormIsSubmittedWithItsFieldsAndSelection)
{
    const std::string form =
        "<KorvaneIPPhoneInputScreen Beep=\"no\"><Title>F</Title><URL>http://127.0.0.1:1/form</URL>"
        "<InputField><Prompt>a</Prompt><Parameter>user</Parameter></InputField>"
        "<InputField><Prompt>b</Prompt><Parameter>note</Parameter><Selection>s1</Selection></InputField>"
        "<InputField type=\"string\" password=\"yes\"><Prompt>c</Prompt><Parameter>pin</Parameter></InputField>"
        "</KorvaneIPPhoneInputScreen>";
    const int id = stack(form);
    platform::LogCapture log;
    // The keys are field indexes. Field 1 has no value and is left out of the link, and 7 matches
    // none of the three fields, so "lost" is dropped.
    std::map<int, std::string> values = {{0, "ann"}, {2, "pw-4711"}, {7, "lost"}};
    EXPECT_FALSE(act(id, XB_ACTION_CONFIRM, &values)) << "the submission counts as not handled";
    // Moves the focus to the note field, the one with a Selection. That is why the second
    // submission ends in selection=s1 and the first has no selection.
    int focus = 1;
    act(id, XB_ACTION_FOCUS_CHANGE, &focus);
    // This map has no entry for field 2, and the second link has no pin: the value from the first
    // submission is not carried over.
    std::map<int, std::string> one = {{0, "bob"}};
    act(id, XB_ACTION_CONFIRM, &one);
    // These links are read from the log, where the password's value appears as ***.
    EXPECT_THAT(followed(log), ElementsAre("http://127.0.0.1:1/form?user=ann&pin=***",
                                           "http://127.0.0.1:1/form?user=bob&selection=s1"));
    // Searches the whole captured log, not just the link lines, so the password may not turn up in
    // any other message either.
    EXPECT_EQ(log.all().find("pw-4711"), std::string::npos) << "a password field's value is no log text";
}

TEST_F(ElementTest, ExecuteRunsItsListAndStopsAfterARestart)
{
    push("<KorvaneIPPhoneExecute Beep=\"yes\"><ExecuteItem URI=\"Led:MUTE=on\"/>"
         "<ExecuteItem URI=\"Led:POWER=on\"/></KorvaneIPPhoneExecute>");
    // The wait is recorded by the fixture's sleep handler and checked from there.
    EXPECT_THAT(sleeps, ElementsAre(500u)) << "the beep is heard first";
    // The entries must come in list order: 12 belongs to MUTE, the first item, and 0 to POWER, the
    // second.
    EXPECT_THAT(platform::journal::entriesStartingWith("ledlamp::ledlamp_PostCustomEvent"),
                ElementsAre("ledlamp::ledlamp_PostCustomEvent(12, 0, 0)", "ledlamp::ledlamp_PostCustomEvent(0, 0, 0)"));
    platform::journal::clear();
    // The reboot stands first with two LED items behind it, so any LED event in the journal would
    // mean that the list went on.
    push("<KorvaneIPPhoneExecute Beep=\"no\"><ExecuteItem URI=\"Command:Reboot\"/>"
         "<ExecuteItem URI=\"Led:MUTE=on\"/><ExecuteItem URI=\"Led:POWER=on\"/></KorvaneIPPhoneExecute>");
    EXPECT_THAT(platform::journal::entriesStartingWith("sysreboot"), ElementsAre("sysreboot(1)"));
    EXPECT_THAT(platform::journal::entriesStartingWith("ledlamp::ledlamp_PostCustomEvent"), IsEmpty()) << "nothing runs after the reboot";
}

// Adds a local web server and the image scaler to the element tests, so that pictures can really
// be fetched and scaled.
class ImageElementTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        xbtest::startWebServer(http);
        // A skip or fatal failure inside the helper returns from the helper alone, so SetUp has to
        // check for it before going on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        xbtest::useImageScaler(root);
    }
    void TearDown() override
    {
        // The browser side goes down first and the server stops last. GoogleTest also calls this
        // after a skipped or failed SetUp.
        ElementTest::TearDown();
        http.Stop();
    }
    ImageItem* image(int id)
    {
        // Gives null both for an id that is no longer open and for an element that is not an image
        // screen. The tests ask again at each use and copy the path, because the element may be
        // gone after the next action.
        CElementImageScreen* e = dynamic_cast<CElementImageScreen*>(CElementManager::GetInstance()->GetElement(id));
        return e != nullptr ? e->GetImageItem() : nullptr;
    }
    tatest::HttpServer http;
};

TEST_F(ImageElementTest, TheImageIsFetchedCopiedScaledAndDeletedWithItsScreen)
{
    // Exactly twice 480 by 272 in both directions, so the scaled size checked below has no
    // rounding in it.
    QImage picture(960, 544, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    picture.save(QString::fromStdString(http.Root() + "/photo.png"), "PNG");
    // Key 5 is listed twice to show that the first entry wins. Its link is relative to the base,
    // while the one for # is absolute.
    const std::string xml = "<KorvaneIPPhoneImageScreen Beep=\"no\"><Image>" + http.Url("/files/photo.png") +
                            "</Image><URIList base=\"http://127.0.0.1:1/keys/\"><URI key=\"5\">five.xml</URI>"
                            "<URI key=\"5\">never.xml</URI><URI key=\"#\">http://127.0.0.1:1/pound</URI></URIList>"
                            "</KorvaneIPPhoneImageScreen>";
    const int id = stack(xml);
    ASSERT_NE(image(id), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(image(id)->nLoadState, IMAGE_LOAD_READY);
    // Copied now, because the element and its image item go away with the Exit below.
    const std::string local = image(id)->strLocalPath;
    EXPECT_EQ(local, "/tmp/xb" + std::to_string(id) + "_photo.png") << "the element's own name for the picture";
    EXPECT_EQ(QImage(QString::fromStdString(root.file(local))).size(), QSize(480, 272)) << "scaled to the screen";

    platform::LogCapture log;
    // The characters are held as int because the action's data points to an int. Key 1 has no
    // entry: it is accepted and follows nothing.
    for (int key : {'5', '#', '1'}) {
        EXPECT_TRUE(act(id, XB_ACTION_DIGIT_KEY, &key));
    }
    // five.xml is appended to the base, while the absolute link for # is used as it stands.
    EXPECT_THAT(followed(log), ElementsAre("http://127.0.0.1:1/keys/five.xml", "http://127.0.0.1:1/pound"));
    EXPECT_TRUE(act(id, XB_ACTION_EXIT));
    EXPECT_FALSE(root.exists(local)) << "the stored image goes with its screen";
}

// Two screens showing pictures of one name: each keeps its own file, and
// closing the top one leaves the picture of the one below.
TEST_F(ImageElementTest, EachScreenStoresItsPictureUnderItsOwnName)
{
    // Smaller than the screen; the check at the end expects it to stay 100 by 50, not to be
    // enlarged.
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(QString::fromStdString(http.Root() + "/logo.png"), "PNG");
    const std::string xml = "<KorvaneIPPhoneImageScreen Beep=\"no\"><Image>" + http.Url("/files/logo.png") +
                            "</Image></KorvaneIPPhoneImageScreen>";
    const int lower = stack(xml);
    // The same XML a second time, so the picture's name on the server is equal and just the
    // element ids differ.
    const int upper = stack(xml);
    ASSERT_TRUE(settle());
    ASSERT_NE(image(lower), nullptr);
    ASSERT_NE(image(upper), nullptr);
    EXPECT_EQ(image(lower)->nLoadState, IMAGE_LOAD_READY);
    EXPECT_EQ(image(upper)->nLoadState, IMAGE_LOAD_READY);
    const std::string lowerFile = image(lower)->strLocalPath;
    const std::string upperFile = image(upper)->strLocalPath;
    EXPECT_NE(lowerFile, upperFile);

    EXPECT_TRUE(act(upper, XB_ACTION_EXIT));
    EXPECT_FALSE(root.exists(upperFile));
    ASSERT_TRUE(open(lower));
    EXPECT_EQ(image(lower)->nLoadState, IMAGE_LOAD_READY);
    // Loading the file proves that it still holds a whole picture, which a check for existence
    // would not.
    EXPECT_EQ(QImage(QString::fromStdString(root.file(lowerFile))).size(), QSize(100, 50))
        << "the lower screen's picture is still there";
}

// A screen closed while its picture is being scaled leaves no picture behind.
TEST_F(ImageElementTest, APictureScaledForAClosedScreenIsDeleted)
{
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    picture.save(QString::fromStdString(http.Root() + "/late.png"), "PNG");
    // The scaler writes its picture once the test lets it go (at most 20 s).
    const std::string release = root.file("/tmp/scaler.release");
    root.write("/heldscale", "#!/bin/sh\nfor i in $(seq 400); do [ -e '" + release +
                                 "' ] && break; sleep 0.05; done\nprintf scaled > \"$4\"\n");
    // The script needs its execute bit to be started as a program.
    ASSERT_EQ(chmod(root.file("/heldscale").c_str(), 0755), 0);
    // The built scaler again after the test, whatever happens in it.
    struct Scaler {
        // A destructor also runs when an ASSERT leaves the test early, so later tests get the
        // built scaler back.
        ~Scaler() { setenv("PHONE_IMAGESCALE", built.c_str(), 1); }
        // Looked up when the object is created, which has to be before the setenv below points the
        // variable at the script.
        std::string built = phonetest::builtProgram("PHONE_IMAGESCALE", "imagescale");
    } restore;
    setenv("PHONE_IMAGESCALE", root.file("/heldscale").c_str(), 1);
    const int id = stack("<KorvaneIPPhoneImageScreen Beep=\"no\"><Image>" + http.Url("/files/late.png") +
                         "</Image></KorvaneIPPhoneImageScreen>");
    // The screen must be closed while the scaler is running, so the test waits for exactly this
    // state. The null check covers the time when there is no image item.
    ASSERT_TRUE(platform::pumpUntil([&] { return image(id) != nullptr && image(id)->nLoadState == IMAGE_LOAD_SCALING; },
                                    20000));
    const std::string local = image(id)->strLocalPath;
    EXPECT_TRUE(act(id, XB_ACTION_EXIT));
    // Its existence is enough, the content is not read. It is written after the Exit, so the
    // scaler's output arrives for a screen that is already closed.
    root.write("/tmp/scaler.release", "");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(root.exists(local)) << "the closed screen's picture is gone";
}

// A server pushes a refreshed image screen while the first one's picture is
// still on its way: the new screen gets its picture from a fetch of its own;
// the closed screen's result is dropped.
TEST_F(ImageElementTest, ARepushedScreenGetsItsPictureWhileTheFirstFetchRuns)
{
    tatest::HeldAnswersWait held;
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picture.save(QString::fromStdString(http.Root() + "/cam.png"), "PNG");
    // Requests under /held/ stay unanswered until the matching release file is added below, which
    // keeps both fetches running at once.
    const std::string xml = "<KorvaneIPPhoneImageScreen Beep=\"no\"><Image>" + http.Url("/held/cam.png") +
                            "</Image></KorvaneIPPhoneImageScreen>";
    // Pushed as the receiver pushes it; waits until a screen other than
    // the one before is on top, its picture still on its way.
    const auto pushNoWait = [&](int before) {
        // The XML must be in place before the message is posted, because the message carries no
        // content itself.
        root.write("/tmp/XmlBrowserFile.xml", xml);
        msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
        // -1 means that no screen is up. Comparing with the id before tells the new screen from
        // the one it replaces.
        return platform::pumpUntil([before] { return xbtest::topId() != -1 && xbtest::topId() != before; }, 20000);
    };
    const auto asked = [this](size_t n) {
        // Waits for an exact number of requests, counted from the start of the test.
        return platform::pumpUntil([this, n] { return http.Requests().size() == n; }, 20000);
    };
    ASSERT_TRUE(pushNoWait(-1));
    const int first = xbtest::topId();
    // The first request must have reached the server before the second push, otherwise the two
    // fetches would not overlap.
    ASSERT_TRUE(asked(1));
    ASSERT_TRUE(pushNoWait(first));
    const int second = xbtest::topId();
    // A second request shows that the new screen does not wait for the closed screen's fetch.
    ASSERT_TRUE(asked(2)) << "the new screen fetches its picture itself";
    EXPECT_FALSE(open(first)) << "replaced by the re-push";
    ASSERT_NE(image(second), nullptr);
    EXPECT_EQ(image(second)->nLoadState, IMAGE_LOAD_DOWNLOADING);

    // Lets the held answers go; from here both fetches can finish, the one for the closed screen
    // included.
    http.AddFile("release-cam.png", "");
    ASSERT_TRUE(settle());
    EXPECT_EQ(image(second)->nLoadState, IMAGE_LOAD_READY) << "no screen stays downloading";
    EXPECT_TRUE(root.exists(image(second)->strLocalPath));
}

// Forms submitted to the same local web server.
using FormSubmitTest = ImageElementTest;

// What a user types into a form reaches the server as typed, each value in
// its own parameter; plain values travel as they always did.
TEST_F(FormSubmitTest, TypedFormValuesReachTheServerAsTyped)
{
    struct Case {
        const char* typed;
        const char* sent;  // "": only the decoded value is compared
    };
    // The rows cover characters that would split or end a query (&, =, #, ?), those a decoder
    // would change (% and +), and characters that pass as they are. "%41" must travel as "%2541",
    // or the server would read "A". The last row has a two-byte UTF-8 letter, with each byte
    // encoded on its own.
    const Case cases[] = {
        {"12#34", "12%2334"},
        {"Smith & Sons", "Smith%20%26%20Sons"},
        {"%41", "%2541"},
        {"a=b", "a%3Db"},
        {"1+1", "1%2B1"},
        {"why?", "why%3F"},
        {"100%", "100%25"},
        {"plain text", "plain%20text"},
        {"ann@example.com/x:y,z;(1)!*'$", "ann@example.com/x:y,z;(1)!*'$"},
        {"M\xc3\xbcller", "M%C3%BCller"},
    };
    // The form's own URL already has a query, so the fields have to be added with "&" after
    // form=1.
    std::string form = "<KorvaneIPPhoneInputScreen Beep=\"no\"><Title>F</Title><URL>" +
                       http.Url("/files/answer.xml?form=1") + "</URL>";
    std::map<int, std::string> values;
    int index = 0;
    for (const Case& c : cases) {
        // The number in the parameter name equals the field's index, which is also its key in
        // values. The checks below rely on that.
        form += "<InputField><Prompt>f</Prompt><Parameter>p" + std::to_string(index) + "</Parameter></InputField>";
        values[index++] = c.typed;
    }
    const int id = stack(form + "</KorvaneIPPhoneInputScreen>");
    act(id, XB_ACTION_CONFIRM, &values);
    ASSERT_TRUE(platform::pumpUntil([this] { return !http.Requests().empty(); }, 20000));
    // Lets the browser finish with the answer before the test goes on.
    settle();

    const std::string line = http.Requests().front();
    const std::string mark = "\"path\": \"/files/answer.xml?";
    const size_t at = line.find(mark);
    ASSERT_NE(at, std::string::npos) << line;
    // The query runs from after the mark to the closing quote of the logged path. This works as
    // long as no quote appears in it unencoded.
    const std::string query = line.substr(at + mark.size(), line.find('"', at + mark.size()) - at - mark.size());
    std::vector<std::pair<std::string, std::string>> received;
    // Splits at "&". In "form=1&p0=12%2334" the first pair ends at 6 and the next starts at 7. At
    // the last pair end is the query's size, so start passes it and the loop stops.
    for (size_t start = 0; start <= query.size();) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        // Splits at the first "=", so a further "=" left unencoded would show up in the value and
        // fail the comparison.
        const size_t eq = pair.find('=');
        received.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        start = end + 1;
    }
    // Ten fields and form=1 make eleven. An "&" sent unencoded would add a pair. This has to be an
    // ASSERT because the loop below indexes received by the case number.
    ASSERT_EQ(received.size(), 1 + sizeof(cases) / sizeof(cases[0])) << query;
    EXPECT_EQ(received[0], std::make_pair(std::string("form"), std::string("1"))) << "the object's own URL as it was";
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(cases[i].typed);
        // Shifted by one because received[0] is the URL's own form=1.
        EXPECT_EQ(received[i + 1].first, "p" + std::to_string(i));
        EXPECT_EQ(received[i + 1].second, cases[i].sent);
        // Decoding must give back exactly what was typed, whichever characters were encoded on the
        // way.
        EXPECT_EQ(CommonAPI_PercentDecode(received[i + 1].second), cases[i].typed);
    }
}

TEST_F(ImageElementTest, ServerNamesThatAreNoPlainFileNameGetTheBrowsersOwn)
{
    // In turn: a parent directory, a name starting with a dash, a path that goes up on the way to
    // a plain name, and no name at all.
    for (const char* url : {"http://h/..", "http://h/-x.png", "http://h/a/../b", "http://h/"}) {
        const std::string path = CXMLParseAction::GetImagePathByURL(url);
        // The prefix is 12 characters long and compare gives 0 on a match. What follows it is left
        // open.
        EXPECT_EQ(path.compare(0, 12, "/tmp/xb_img_"), 0) << url << " -> " << path;
    }
    // The counterpart: a plain name is kept, and the server's directory is dropped.
    EXPECT_EQ(CXMLParseAction::GetImagePathByURL("http://h/dir/photo.jpg"), "/tmp/photo.jpg");
}

TEST_F(ImageElementTest, ABinImageIsNotFetched)
{
    const int id = stack("<KorvaneIPPhoneImageScreen Beep=\"no\"><Image type=\"bin\">00ff</Image>"
                         "</KorvaneIPPhoneImageScreen>");
    ASSERT_NE(image(id), nullptr);
    // Checked without waiting for any work to finish: the image is ready as soon as the screen is
    // up.
    EXPECT_EQ(image(id)->nLoadState, IMAGE_LOAD_READY) << "as the parser left it";
    EXPECT_TRUE(http.Requests().empty());
}

}  // namespace
