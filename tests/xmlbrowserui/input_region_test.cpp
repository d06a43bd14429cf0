// The input screen: entry checks, the form's layout and fields, keys driven
// through the browser window against the real logic, and a form submitted to
// a web server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/DlgInput.h"
#include "XmlBrowserUI/DlgXMLBrowser.h"
#include "XmlBrowserUI/UIRegionInput.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/XMLBrowserUIFrame.h"
#include "XmlBrowserUI/XMLInputFrame.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "platform/log_capture.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/ime.h"
#include "ui/mainwnd.h"
#include "ui/msgbox.h"
#include "ui/scrollpage.h"
#include "xb_flow.h"
#include "xmlbrowserui_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// One InputField element of a test form, filled by position in the tests. The strings go into the
// XML as they stand, so markup characters in them would have to be escaped by the caller.
struct Field {
    std::string type;
    std::string prompt;
    std::string param;
    std::string value;
    std::string extra;  // further attributes of the field
};

// Builds a whole input screen: attrs land inside the root tag, softkeys after the last field. The
// default URL is port 1 on the loopback, enough for forms that are not submitted; the submit test
// passes its own server's URL.
std::string FormXml(const std::vector<Field>& fields, const std::string& attrs = "",
                 const std::string& url = "http://127.0.0.1:1/form", const std::string& softkeys = "")
{
    std::string xml = "<KorvaneIPPhoneInputScreen Beep=\"no\" " + attrs + "><Title>Sign in</Title><URL>" + url +
                      "</URL>";
    for (const Field& f : fields) {
        xml += "<InputField type=\"" + f.type + "\" " + f.extra + "><Prompt>" + f.prompt + "</Prompt><Parameter>" +
               f.param + "</Parameter><Default>" + f.value + "</Default></InputField>";
    }
    return xml + softkeys + "</KorvaneIPPhoneInputScreen>";
}

// CheckInput is static and needs no screen. A well-formed entry gives XB_TIP_NONE, a bad one the
// tip of its own type, so the US and international forms of one value are told apart.
TEST(InputCheck, EntriesOfEachTypeFollowTheirFormat)
{
    struct Case {
        INPUT_TYPE type;
        const char* text;
        XB_TIP_TYPE tip;
    } cases[] = {
        {INPUT_TIME_US, "12:30:00 PM", XB_TIP_NONE},
        {INPUT_TIME_US, "1:02:03 AM", XB_TIP_NONE},
        {INPUT_TIME_US, " 1:02:03PM", XB_TIP_NONE},  // white space before a number, none before the word
        {INPUT_TIME_US, "12:30:00 PM and more", XB_TIP_NONE},
        {INPUT_TIME_US, "13:00:00 PM", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_US, "0:00:00 AM", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_US, "12:30:00 pm", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_US, "12:30:00 PMX", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_US, "12:30:00", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_US, "12 :30:00 PM", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_US, "", XB_TIP_INVALID_US_TIME},
        // A number beyond int is refused, not wrapped into the range.
        {INPUT_TIME_US, "4294967308:00:00 PM", XB_TIP_INVALID_US_TIME},
        {INPUT_TIME_INT, "23:59:59", XB_TIP_NONE},
        {INPUT_TIME_INT, "0:0:0", XB_TIP_NONE},
        {INPUT_TIME_INT, "23:59:59xyz", XB_TIP_NONE},
        {INPUT_TIME_INT, "24:00:00", XB_TIP_INVALID_TIME},
        {INPUT_TIME_INT, "12:60:00", XB_TIP_INVALID_TIME},
        {INPUT_TIME_INT, "-1:00:00", XB_TIP_INVALID_TIME},
        {INPUT_TIME_INT, "", XB_TIP_INVALID_TIME},
        {INPUT_DATE_US, "2/30/2024", XB_TIP_NONE},  // no month-length check
        {INPUT_DATE_US, "+1/+2/+2024", XB_TIP_NONE},
        {INPUT_DATE_US, "0/1/2024", XB_TIP_INVALID_US_DATE},
        {INPUT_DATE_US, "1/32/2024", XB_TIP_INVALID_US_DATE},
        {INPUT_DATE_US, "1/1/10000", XB_TIP_INVALID_US_DATE},
        {INPUT_DATE_US, "1-1-2024", XB_TIP_INVALID_US_DATE},
        {INPUT_DATE_US, "", XB_TIP_INVALID_US_DATE},
        {INPUT_DATE_INT, "31/12/9999", XB_TIP_NONE},
        {INPUT_DATE_INT, "1/1/0", XB_TIP_NONE},
        {INPUT_DATE_INT, "1/13/2000", XB_TIP_INVALID_DATE},
        {INPUT_DATE_INT, "1/1/-1", XB_TIP_INVALID_DATE},
        {INPUT_DATE_INT, "", XB_TIP_INVALID_DATE},
        {INPUT_IP, "", XB_TIP_NONE},
        {INPUT_IP, "10.0.0.1", XB_TIP_NONE},
        {INPUT_IP, "2001:db8::1", XB_TIP_NONE},
        {INPUT_IP, "192.168.1.300", XB_TIP_INVALID_IP},
        {INPUT_IP, "host.example", XB_TIP_INVALID_IP},
        {INPUT_STRING, "", XB_TIP_NONE},
        {INPUT_STRING, "anything \x01\xff", XB_TIP_NONE},
        {INPUT_NUMBER, "12ab", XB_TIP_NONE},
        {INPUT_EMPTY, "", XB_TIP_NONE},
        {static_cast<INPUT_TYPE>(42), "x", XB_TIP_NONE},
    };
    // The message names type and text because every row shares one expectation. A row's text is a
    // C string and ends at its first NUL, which is why the entry with an embedded NUL is checked
    // apart from the table.
    for (const Case& c : cases) {
        EXPECT_EQ(CXMLInputFrame::CheckInput(c.type, c.text), c.tip) << c.type << " \"" << c.text << "\"";
    }
    // The address test reads up to a NUL: an entry holding one is no address.
    EXPECT_EQ(CXMLInputFrame::CheckInput(INPUT_IP, std::string("10.0.0.1\0x", 10)), XB_TIP_INVALID_IP);
}

// Helpers that look the shown form up anew on every call, so they stay valid after a second Push
// replaces the screen. Tests assert that Frame() is not null before they dereference what hangs
// off it.
class InputScreen : public xbuitest::BrowserScreenTest {
protected:
    // The qualifier is needed: this function hides the base template of the same name, and an
    // unqualified call would find this one.
    static CUIRegionInput* Region() { return BrowserScreenTest::Region<CUIRegionInput>(); }
    static CXMLInputFrame* Frame()
    {
        return Region() == nullptr ? nullptr : Region()->GetInputPage()->GetInputFrame();
    }
    static QLineEdit* Edit(int index) { return Frame() == nullptr ? nullptr : Frame()->GetLineEdit(index); }
    // -2 means no input screen is shown, apart from the -1 a region itself reports while no field
    // has the focus.
    static int Focused() { return Region() == nullptr ? -2 : Region()->GetCurrentItem(); }
    // Kinds in display order, as ints so the element matchers can compare them. Region() is not
    // checked here, so call this only while a form is up.
    static std::vector<int> SoftkeyKinds()
    {
        std::vector<int> out;
        SoftkeyList& keys = Region()->GetSoftkey();
        for (int i = 0; i < keys.size(); ++i) {
            out.push_back(keys[i].eType);
        }
        return out;
    }
    // One key press per character, each going to whichever field has the focus. The cast keeps
    // bytes above 0x7f from becoming negative key codes where char is signed.
    static void Type(const std::string& text)
    {
        for (char c : text) {
            Key(static_cast<unsigned char>(c));
        }
    }
    // Calls the frame's click handler with a soft key made from the kind, so it does not depend on
    // the key being among those displayed.
    static void Softkey(XB_SOFTKEY_TYPE kind) { Dialog()->GetFrame()->OnSoftkeyBtnClick(TypeToSoftInfo(kind)); }
};

TEST_F(InputScreen, DownAndUpWrapRoundTheForm)
{
    Push(FormXml({{"string", "A", "a", "", ""}, {"string", "B", "b", "", ""}, {"string", "C", "c", "", ""}}));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Focused(), 0);
    Key(XB_KEY_DOWN);
    EXPECT_EQ(Focused(), 1) << "a key moves the focus once";
    // From field 1 the first press reaches field 2, the last, and the second wraps to 0.
    Key(XB_KEY_DOWN);
    Key(XB_KEY_DOWN);
    EXPECT_EQ(Focused(), 0) << "Down on the last field: the first";
    Key(XB_KEY_UP);
    EXPECT_EQ(Focused(), 2) << "Up on the first field: the last";
    Key(XB_KEY_UP);
    EXPECT_EQ(Focused(), 1);
}

TEST_F(InputScreen, TheScrollPageFollowsTheFocusedField)
{
    // Four fields in normal mode: the last field's edit lies below the 198 pixels shown.
    Push(FormXml({{"string", "A", "a", "", ""}, {"string", "B", "b", "", ""}, {"string", "C", "c", "", ""},
                  {"string", "D", "d", "", ""}}));
    ASSERT_NE(Frame(), nullptr);
    CScrollPage* page = Region()->GetInputPage()->GetScrollPage();
    // The scroll value turns the edit's place in the form into its place in the viewport. The
    // whole edit must fit: top 99 and height 32 with no scrolling end at 131, within 198, while a
    // partly cut edit counts as not shown.
    const auto shown = [page](int field) {
        const QRect edit = Edit(field)->geometry();
        const int top = edit.top() - page->verticalScrollBar()->value();
        return top >= 0 && top + edit.height() <= page->viewport()->height();
    };
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(3));
    // Up on field 0 wraps to the last field, so a single key needs the longest scroll.
    Key(XB_KEY_UP);
    ASSERT_EQ(Focused(), 3);
    EXPECT_TRUE(shown(3)) << "scrolled to the focused field";
    Key(XB_KEY_DOWN);
    EXPECT_TRUE(shown(0)) << "and back to the first";
}

TEST_F(InputScreen, TheDefaultIndexIsFocusedAndItsTypeChoosesTheSoftkeys)
{
    // The attribute counts from 1, so "2" is item 1, the IP field.
    Push(FormXml({{"string", "Name", "n", "", ""}, {"IP", "Server", "s", "", ""}, {"number", "Port", "p", "", ""}},
              "defaultIndex=\"2\""));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Focused(), 1);
    EXPECT_THAT(SoftkeyKinds(), ElementsAre(XB_SOFTKEY_SUBMIT, XB_SOFTKEY_DOT, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EXIT));
    Key(XB_KEY_DOWN);
    EXPECT_THAT(SoftkeyKinds(),
                ElementsAre(XB_SOFTKEY_SUBMIT, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EMPTY, XB_SOFTKEY_EXIT));
    // Wraps from the number field to field 0, a string, whose set is the longest.
    Key(XB_KEY_DOWN);
    EXPECT_THAT(SoftkeyKinds(), ElementsAre(XB_SOFTKEY_SUBMIT, XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE,
                                            XB_SOFTKEY_DOT, XB_SOFTKEY_NEXTSPACE, XB_SOFTKEY_EXIT));

    // The object's own soft keys stay whatever field is focused.
    Push(FormXml({{"string", "Name", "n", "", ""}, {"IP", "Server", "s", "", ""}}, "", "http://127.0.0.1:1/form",
              "<SoftKey index=\"1\"><Label>Go</Label><URI>SoftKey:Submit</URI></SoftKey>"));
    // Focus is now on the IP field, which would bring four default keys if the form had none of
    // its own.
    Key(XB_KEY_DOWN);
    EXPECT_THAT(SoftkeyKinds(), ElementsAre(XB_SOFTKEY_SUBMIT));
    EXPECT_EQ(Region()->GetSoftkey()[0].strLabel, "Go");
}

// Feeds records straight to a region, without the browser, so the choice of soft keys is tested
// before any field has the focus.
TEST(InputSoftkeys, DefaultsByTheDefaultFieldsType)
{
    // A plain TEST has no screen fixture, and Qt needs its application object before any widget is
    // made.
    phonetest::screenApplication();
    struct Case {
        INPUT_TYPE type;
        std::vector<int> kinds;
    } cases[] = {
        {INPUT_IP, {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_DOT, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EXIT}},
        {INPUT_STRING,
         {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_DOT, XB_SOFTKEY_NEXTSPACE,
          XB_SOFTKEY_EXIT}},
        {INPUT_NUMBER, {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EMPTY, XB_SOFTKEY_EXIT}},
        {INPUT_TIME_US, {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EXIT}},
        {INPUT_EMPTY, {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EXIT}},
    };
    for (const Case& c : cases) {
        InputField other;
        InputField chosen;
        chosen.eInputType = c.type;
        XBInputData data;
        // Counted from 0 here, unlike the XML attribute: 1 picks the second field, so the keys
        // must follow chosen and not other.
        data.stAttr.nDefaultIndex = 1;
        data.listInputField.push_back(&other);
        data.listInputField.push_back(&chosen);
        // A new region for each row, so no soft keys carry over from the row before.
        CUIRegionInput region;
        region.Update(&data);
        std::vector<int> kinds;
        for (int i = 0; i < region.GetSoftkey().size(); ++i) {
            kinds.push_back(region.GetSoftkey()[i].eType);
        }
        EXPECT_THAT(kinds, ElementsAreArray(c.kinds)) << c.type;
        EXPECT_EQ(region.GetCurrentItem(), -1) << "nothing focused before the form is shown";
        // The list holds addresses of locals; emptying it leaves the destructor of data no
        // pointers to them.
        data.listInputField.clear();
    }
    CUIRegionInput region;
    // A null record is accepted and leaves nothing focused.
    region.Update(nullptr);
    EXPECT_EQ(region.GetCurrentItem(), -1);
}

TEST_F(InputScreen, SubmittingWithTheSecondOfThreeInvalidFocusesItAndShowsItsTipForTwoSeconds)
{
    // Switched on before the tip opens, so its two seconds can be stepped through to the exact
    // millisecond.
    platform::useVirtualClock(true);
    // Two entries are bad: hour 25 is beyond 23, and 13 stands in the month's place of a US date.
    // Only the earlier one may be reported.
    Push(FormXml({{"string", "Name", "n", "ann", ""}, {"timeInt", "Time", "t", "25:00:00", ""},
               {"dateUS", "Date", "d", "13/1/2024", ""}}));
    ASSERT_NE(Frame(), nullptr);
    std::vector<platform::ui::MessageBoxInfo> shown;
    // Stays -1 if the responder never runs, so a tip that was not shown cannot pass for one
    // counted as open or closed.
    int openAt1999 = -1;
    // Runs when a message box is shown: it notes the box, counts the open ones at 1999 ms, then
    // steps the last millisecond to 2000. It holds references to this test's locals.
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        shown.push_back(info);
        platform::advanceClock(1999);
        openAt1999 = MsgBox_GetPopupBoxCount();
        platform::advanceClock(1);
        return -1;
    });
    // Started before the key, and kept to the end, so it covers both attempts to submit.
    platform::LogCapture log;
    Key(XB_KEY_OK);
    // Checked before the wait: the key itself moves the focus and changes the soft keys.
    EXPECT_EQ(Focused(), 1);
    EXPECT_THAT(SoftkeyKinds(), ElementsAre(XB_SOFTKEY_SUBMIT, XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE,
                                            XB_SOFTKEY_EXIT))
        << "the time field's soft keys";
    // Both conditions are needed, because no box is open before the tip appears either.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty() && MsgBox_GetPopupBoxCount() == 0; }, 5000));
    ASSERT_EQ(shown.size(), 1u) << "one tip: the first bad entry's";
    EXPECT_EQ(shown[0].text, "Invalid Time Format!");
    EXPECT_EQ(shown[0].ms, 2000);
    EXPECT_EQ(openAt1999, 1) << "still up after 1999 ms";
    EXPECT_EQ(Focused(), 1) << "the cursor is back on the bad entry";
    EXPECT_FALSE(log.contains("CElementInputScreen::Submit")) << "no 111";
    EXPECT_TRUE(log.contains("iCurrentItem(1)")) << "the logic is told the focus moved";

    // The Submit soft key checks the same way.
    shown.clear();
    // Mends the time entry, so the check now gets past field 1 and stops at the date.
    Edit(1)->setText("23:00:00");
    Key(XB_KEY_DOWN);
    Softkey(XB_SOFTKEY_SUBMIT);
    EXPECT_EQ(Focused(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty() && MsgBox_GetPopupBoxCount() == 0; }, 5000));
    EXPECT_EQ(shown[0].text, "Invalid US Date Format!");
    EXPECT_FALSE(log.contains("CElementInputScreen::Submit"));
}

TEST_F(InputScreen, FieldsAreSetUpByTheirKind)
{
    // Longer than the 128 characters an edit holds, to show that a default is cut and not only
    // typed text.
    const std::string longText(300, 'x');
    // One field per kind of set-up. The last prompt is too wide for its label and also holds two
    // bytes that are not valid UTF-8, so shortening it must cope with both.
    Push(FormXml({{"string", "Pin", "pin", "4711", "password=\"yes\""},
               {"string", "Fixed", "f", "kept", "editable=\"no\""},
               {"empty", "Note", "e", "", ""},
               {"IP", "Server", "s", "", ""},
               {"number", "Port", "p", longText, ""},
               {"dateInt", "Prompt of a great many words that cannot fit \xff\xfe beside its field", "d", "", ""}}));
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(Frame()->GetItemCount(), 6);
    EXPECT_EQ(Edit(0)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit(0)->displayText().toStdString().find("4711"), std::string::npos) << "drawn masked";
    EXPECT_FALSE(Edit(0)->isReadOnly());
    EXPECT_TRUE(Edit(1)->isReadOnly());
    EXPECT_EQ(Edit(1)->text(), "kept");
    EXPECT_TRUE(Edit(2)->isReadOnly()) << "an empty-type field is for reading";
    EXPECT_EQ(Edit(4)->maxLength(), 128);
    EXPECT_EQ(Edit(4)->text().size(), 128);
    EXPECT_EQ(Edit(4)->objectName(), "QLineEdit");
    // Fields 3 and 4 are the IP and number fields. The date field, 5, starts in the same mode as
    // the string field although its entry is made of digits.
    for (int i : {3, 4}) {
        EXPECT_EQ(qGetCurrentIMEName(Edit(i)), "123") << "digit kinds start with digits";
    }
    for (int i : {0, 5}) {
        EXPECT_EQ(qGetCurrentIMEName(Edit(i)), "2aB");
    }
    QLabel* prompt = Frame()->GetPrompt(5);
    // Measured with the label's own font, so the shortened text including its dots must fit,
    // whatever font is in use.
    EXPECT_TRUE(prompt->text().endsWith("...")) << prompt->text().toStdString();
    EXPECT_LE(prompt->fontMetrics().horizontalAdvance(prompt->text()), prompt->width());
    EXPECT_EQ(Frame()->GetPrompt(0)->text(), "Pin");

    // The IP field takes digits and the Dot and BackSpace soft keys.
    Key(XB_KEY_DOWN);
    // Three presses lead from field 0 to 3, so the read-only fields 1 and 2 still take the focus
    // in passing.
    Key(XB_KEY_DOWN);
    Key(XB_KEY_DOWN);
    ASSERT_EQ(Focused(), 3);
    // The letter is refused, leaving "10". Dot makes "10.", the digits "10.07", and BackSpace
    // removes the 7 to give "10.0".
    Type("10a");
    Softkey(XB_SOFTKEY_DOT);
    Type("07");
    Softkey(XB_SOFTKEY_BACKSPACE);
    EXPECT_EQ(Edit(3)->text(), "10.0");
}

TEST_F(InputScreen, NormalAndCondensedLayouts)
{
    const std::vector<Field> three = {{"string", "User", "u", "ann", ""},
                                      {"string", "Password", "p", "secret", "password=\"yes\""},
                                      {"IP", "Server", "s", "10.0.0.1", ""}};
    // Condensed mode puts prompt and edit on one row, so three fields need only two blocks of
    // height.
    Push(FormXml(three, "displayMode=\"condensed\""));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->height(), 288) << "two blocks of 144";
    EXPECT_EQ(Frame()->width(), 480);
    EXPECT_EQ(Frame()->GetPrompt(1)->geometry(), QRect(10, 35, 230, 32));
    EXPECT_EQ(Edit(1)->geometry(), QRect(230, 35, 230, 32)) << "beside its prompt";
    ASSERT_TRUE(platform::ui::grabScreen(screenshotPath("input_condensed")));

    Push(FormXml(three));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->height(), 3 * 144);
    // The prompt starts at 67 and is 32 high, so the edit at 99 begins exactly where it ends.
    EXPECT_EQ(Frame()->GetPrompt(1)->geometry(), QRect(10, 67, 230, 32));
    EXPECT_EQ(Edit(1)->geometry(), QRect(10, 99, 230, 32)) << "below its prompt";
    EXPECT_EQ(Region()->GetTitle()->text(), "Sign in");
    const std::string normal = screenshotPath("input_normal");
    ASSERT_TRUE(platform::ui::grabScreen(normal));
    // The picture is of the 480 by 272 screen, not of the 432 pixel high form, which has to be
    // scrolled.
    EXPECT_EQ(QImage(QString::fromStdString(normal)).size(), QSize(480, 272));
}

TEST_F(InputScreen, LockInKeepsTheUserOnTheFormButTypingWorks)
{
    Push(FormXml({{"number", "Code", "c", "", ""}, {"string", "Name", "n", "", ""}}, "LockIn=\"yes\""));
    ASSERT_NE(Frame(), nullptr);
    // No arrow was pressed yet, so the digits go to field 0.
    Type("42");
    EXPECT_EQ(Edit(0)->text(), "42");
    Key(XB_KEY_DOWN);
    EXPECT_EQ(Focused(), 1) << "the arrows pass lock-in";
    // The hook is called directly; true means it holds the key back.
    EXPECT_TRUE(XMLKeypadHookCallbackFun(XB_KEY_LOCKED_FUNCTION, true)) << "other keys do not";
}

TEST_F(InputScreen, AFormIsSubmittedToTheServer)
{
    tatest::HttpServer http;
    xbtest::startWebServer(http);
    // A skip or fatal failure raised inside the helper returns only from the helper, so the test
    // has to stop itself.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // The answer is a text screen, so its arrival shows as the input region going away.
    http.AddFile("done.xml", xbtest::textScreen("Thanks"));
    Push(FormXml({{"string", "User", "user", "", ""},
               {"number", "Pin", "pin", "", "password=\"yes\""},
               {"timeUS", "At", "at", "", ""}},
              "", http.Url("/files/done.xml")));
    ASSERT_NE(Frame(), nullptr);
    // The form gave an empty default, so this value was filled in. It passes the US time check and
    // is submitted untouched.
    EXPECT_EQ(Edit(2)->text(), "12:00:00 AM") << "the time field's default";
    // Started before any typing, so the password check below covers the key presses as well as the
    // submit.
    platform::LogCapture log;
    Type("bob");
    Key(XB_KEY_DOWN);
    Type("4711");
    Key(XB_KEY_OK);
    // Region() is also null when the browser window is closed, so the window must still be there
    // for the answer to count.
    ASSERT_TRUE(platform::pumpUntil(
        [] {
            platform::ui::processScreenEvents();
            return Region() == nullptr && Dialog() != nullptr;
        },
        20000))
        << "the server's answer replaces the form";
    const std::vector<std::string> requests = http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Parameters follow the order of the fields, joined by "&". The space in the time becomes %20
    // while its colons stay as they are, and the password goes out as typed.
    EXPECT_NE(requests[0].find("/files/done.xml?user=bob&pin=4711&at=12:00:00%20AM"), std::string::npos)
        << requests[0];
    EXPECT_EQ(log.all().find("4711"), std::string::npos) << "the password field's value is no log text";
    http.Stop();
}

}  // namespace
