// The browser window: objects pushed to the real browser logic and shown as
// widgets of the screens framework; keys pressed as the keypad sends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "XmlBrowserUI/DlgXMLBrowser.h"
#include "XmlBrowserUI/FrmTextMenu.h"
#include "XmlBrowserUI/UIRegionTextMenu.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/XMLBrowserUIFrame.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "local_servers.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "screen_test.h"
#include "xb_flow.h"
#include "xmlbrowserui_fixture.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"

using ::testing::ElementsAre;

namespace {

// A menu object as XML text. A prompt that begins with "http" is also used as its item's URI; with
// other prompts the URI stays empty. Nothing is escaped, so prompts and attributes must be valid
// XML as they stand.
std::string Menu(const std::vector<std::string>& prompts, const std::string& attrs = "",
                 const std::string& softkeys = "")
{
    std::string xml = "<KorvaneIPPhoneTextMenu Beep=\"no\" " + attrs + "><Title>Menu</Title>";
    for (const std::string& p : prompts) {
        xml += "<MenuItem><Prompt>" + p + "</Prompt><URI>" + (p.compare(0, 4, "http") == 0 ? p : "") +
               "</URI></MenuItem>";
    }
    return xml + softkeys + "</KorvaneIPPhoneTextMenu>";
}

// Labels count from 1 while focus indexes count from 0: Numbers(20) ends with "Item 20", which the
// tests see as index 19.
std::vector<std::string> Numbers(int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back("Item " + std::to_string(i));
    }
    return out;
}

// The helpers look the menu up again at each call, because a push can replace the region and leave
// a pointer kept from before it stale. They are static, so a lambda without captures can call
// them.
class BrowserWindow : public xbuitest::BrowserScreenTest {
protected:
    static CUIRegionTextMenu* MenuRegion() { return Region<CUIRegionTextMenu>(); }
    static CFrmTextMenu* Rows()
    {
        CUIRegionTextMenu* region = MenuRegion();
        return region == nullptr ? nullptr : region->GetMenu();
    }
    // The texts of the current page in row order. The list is empty while there is no menu, so it
    // can be polled during a load.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (int i = 0; Rows() != nullptr && i < CFrmTextMenu::kRowCount; ++i) {
            if (Rows()->GetRow(i)->isVisibleTo(Rows()) && !Rows()->GetRow(i)->text().isEmpty()) {
                out.push_back(Rows()->GetRow(i)->text().toStdString());
            }
        }
        return out;
    }
    // The index counts through all pages, not within the current one; -1 means no menu.
    static int Focused() { return MenuRegion() == nullptr ? -1 : MenuRegion()->GetCurrentItem(); }
};

TEST(SoftkeyActionText, ConvertsBothWays)
{
    struct Case {
        int type;
        std::string uri;
        std::string text;
        int backType;
        std::string backUri;
    } cases[] = {
        {XB_SOFTKEY_CHANGEMODE, "ignored", "IME", XB_SOFTKEY_CHANGEMODE, ""},
        {XB_SOFTKEY_URI, "http://h/a_b_c.xml", "13_http://h/a_b_c.xml", XB_SOFTKEY_URI, "http://h/a_b_c.xml"},
        {XB_SOFTKEY_EXIT, "", "1_", XB_SOFTKEY_EXIT, ""},
    };
    for (const Case& c : cases) {
        SoftkeyParam key;
        key.eType = c.type;
        key.strLabel = "label";
        key.strURI = c.uri;
        const std::string text = CDlgXMLBrowser::ToUISoftkeyAction(key);
        EXPECT_EQ(text, c.text);
        const SoftkeyParam back = CDlgXMLBrowser::ToLogicSoftkeyAction(text);
        EXPECT_EQ(back.eType, c.backType) << text;
        EXPECT_EQ(back.strURI, c.backUri) << text;
        EXPECT_EQ(back.strLabel, "");
    }
    // The number alone, without an underscore, is not an action: the result is no type and no URI,
    // not a URI key with an empty address.
    const SoftkeyParam plain = CDlgXMLBrowser::ToLogicSoftkeyAction("13");
    EXPECT_EQ(plain.eType, XB_SOFTKEY_NONE);
    EXPECT_EQ(plain.strURI, "");
}

// Items are numbered from 1 unless the object's style is "none". An object without soft keys gets
// Exit in the first place and Select in the last.
TEST_F(BrowserWindow, ANumberedMenuShowsItsRowsAndDefaultSoftkeys)
{
    EXPECT_FALSE(XmlBrowserUI_IsPopuping());
    // Wrapped rows keep a spare line each: one-line rows fit three on a page.
    Push(Menu({"A", "B", "C"}, "wrapList=\"no\""));
    ASSERT_NE(Rows(), nullptr);
    EXPECT_THAT(Shown(), ElementsAre("1.A", "2.B", "3.C"));
    EXPECT_THAT(Softkeys(), ElementsAre("Exit", "", "", "Select"));
    EXPECT_TRUE(XmlBrowserUI_IsPopuping());
    EXPECT_EQ(Dialog()->GetWindowType(), 11);

    Push(Menu({"A", "B", "C"}, "style=\"none\" wrapList=\"no\""));
    EXPECT_THAT(Shown(), ElementsAre("A", "B", "C"));
}

// The More key leaves no gap: "Three" moves up to the second place although its index is 3, so an
// index is not a fixed slot.
TEST_F(BrowserWindow, MoreSoftkeysAreNeverShownAndTheOthersKeepTheirOrder)
{
    Push(Menu({"A"}, "",
              "<SoftKey index=\"1\"><Label>One</Label><URI>SoftKey:Exit</URI></SoftKey>"
              "<SoftKey index=\"2\"><Label>More</Label><URI>SoftKey:More</URI></SoftKey>"
              "<SoftKey index=\"3\"><Label>Three</Label><URI>SoftKey:Select</URI></SoftKey>"));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Softkeys()[0], "One");
    EXPECT_EQ(Softkeys()[1], "Three");
}

// defaultIndex counts from 1 and the focus from 0, so 3 becomes item 2. The scroll bar follows the
// focused item, not the page.
TEST_F(BrowserWindow, TheDefaultIndexIsFocusedAndOnTheScrollBar)
{
    Push(Menu({"A", "B", "C", "D"}, "defaultIndex=\"3\""));
    ASSERT_NE(Rows(), nullptr);
    EXPECT_EQ(Focused(), 2);
    EXPECT_EQ(Rows()->GetScrollBar()->value(), 2);
}

TEST_F(BrowserWindow, ArrowsWrapAroundAcrossPages)
{
    Push(Menu(Numbers(20)));
    ASSERT_NE(Rows(), nullptr);
    ASSERT_GE(Rows()->GetPageCount(), 2);
    EXPECT_EQ(Focused(), 0);
    Key(XB_KEY_UP);
    EXPECT_EQ(Rows()->GetCurrentPage(), Rows()->GetPageCount());
    EXPECT_EQ(Focused(), 19) << "Up on the first item: the last page's last item";
    Key(XB_KEY_DOWN);
    EXPECT_EQ(Rows()->GetCurrentPage(), 1);
    EXPECT_EQ(Focused(), 0) << "Down on the last item: page 1, first item";
    // Page 1 holds items 0 to n - 1, so n presses from item 0 end on item n, the first of page 2.
    // With n = 3 the third press leaves item 2 for item 3.
    for (int i = 0; i < Rows()->GetItemNumByPage(1); ++i) {
        Key(XB_KEY_DOWN);
    }
    EXPECT_EQ(Rows()->GetCurrentPage(), 2);
    EXPECT_EQ(Focused(), Rows()->GetItemNumByPage(1));
    EXPECT_EQ(Rows()->GetScrollBar()->value(), Focused());
}

// The logic hears of every focus move once, with the newly focused item:
// neither the rows a page change shows again nor the parents a key passes on
// its way report a focus of their own.
TEST_F(BrowserWindow, EachFocusMoveIsOneActionWithTheNewItem)
{
    // The keys in before only bring the menu to the starting point. A focused of -1 stands for the
    // first item of page 2, whose index depends on how many rows fit on page 1.
    struct Case {
        std::vector<int> before;
        int key;
        int focused;
    } cases[] = {
        {{}, XB_KEY_DOWN, 1},
        {{}, '3', 2},
        {{}, XB_KEY_UP, 19},
        {{}, XB_KEY_RIGHT, -1},
        {{XB_KEY_RIGHT}, XB_KEY_LEFT, 0},
        {{XB_KEY_UP, XB_KEY_UP}, XB_KEY_DOWN, 19},
        {{XB_KEY_UP}, XB_KEY_DOWN, 0},
    };
    for (const Case& c : cases) {
        Push(Menu(Numbers(20), "wrapList=\"no\""));
        ASSERT_NE(Rows(), nullptr);
        // With three pages, page 2 is not also the last one, so Right and Up from the first item
        // lead to different pages.
        ASSERT_GE(Rows()->GetPageCount(), 3);
        for (int key : c.before) {
            Key(key);
        }
        const int expected = c.focused >= 0 ? c.focused : Rows()->GetItemNumByPage(1);
        platform::LogCapture log;
        Key(c.key);
        EXPECT_EQ(Focused(), expected) << std::hex << c.key;
        std::vector<std::string> reported;
        for (const platform::LogCapture::Line& line : log.lines()) {
            if (line.text.find("iCurrentItem(") != std::string::npos) {
                reported.push_back(line.text);
            }
        }
        // An exact list: a missing report, a second one or one with the old item all fail. After
        // Down from item 0 it is just "iCurrentItem(1)" and its line end.
        EXPECT_THAT(reported, ElementsAre("iCurrentItem(" + std::to_string(expected) + ")\n"))
            << std::hex << c.key;
    }
}

// However long a wrapped title is (the longest the browser takes), the menu
// keeps room below it for a row.
TEST_F(BrowserWindow, ALongTitleLeavesRoomForTheItems)
{
    std::string title;
    // Three characters at a time, 85 rounds give 255 and one more gives 258. The spaces give a
    // wrapped title places to break.
    while (title.size() < 256) {
        title += "ab ";
    }
    for (const std::string& wrap : std::vector<std::string>{"yes", "no"}) {
        Push("<KorvaneIPPhoneTextMenu Beep=\"no\"><Title wrap=\"" + wrap + "\">" + title +
             "</Title><MenuItem><Prompt>First</Prompt><URI></URI></MenuItem>"
             "<MenuItem><Prompt>Second</Prompt><URI></URI></MenuItem></KorvaneIPPhoneTextMenu>");
        ASSERT_NE(Rows(), nullptr);
        CUIRegionTextMenu* region = MenuRegion();
        EXPECT_LE(region->GetTitle()->height(), region->height() - 60) << wrap;
        EXPECT_EQ(Rows()->geometry().top(), region->GetTitle()->height()) << wrap;
        EXPECT_EQ(Rows()->geometry().bottom(), region->height() - 1) << wrap;
        // The row's place is relative to the menu; moving it by the menu's position makes it
        // comparable with the region's height.
        const QRect first = Rows()->GetRow(0)->geometry().translated(Rows()->pos());
        EXPECT_TRUE(Rows()->GetRow(0)->isVisibleTo(region)) << wrap;
        EXPECT_LE(first.bottom(), region->height() - 1) << "the first row is inside the region";
        EXPECT_THAT(Shown(), ::testing::Contains("1.First")) << wrap;
    }
}

// The items are measured once for paging, at the menu's width; a shown row
// takes that height only where its own measure (at the label length a
// cleared row has) cannot differ. Pages, row places and row heights are what
// measuring every item and every shown row gives, wrapped or not, for texts
// on both sides of the row length; also when the same menu is shown again
// and its measures are taken from those made before.
TEST_F(BrowserWindow, RowsArePagedAndSizedAsTheirOwnMeasuresGive)
{
    std::vector<std::string> prompts;
    std::string words;
    for (int i = 1; i <= 12; ++i) {
        words += i % 3 == 0 ? "ii " : "Word ";
        prompts.push_back(words + std::to_string(i));
    }
    prompts.push_back("Line one\nand a second line that is longer than the first one");
    prompts.push_back("Ünïcödé ώ 漢字 テスト");
    for (const std::string& attrs :
         std::vector<std::string>{"", "", "wrapList=\"no\"", "wrapList=\"no\"", "style=\"none\""}) {
        SCOPED_TRACE(attrs);
        Push(Menu(prompts, attrs));
        CFrmTextMenu* menu = Rows();
        ASSERT_NE(menu, nullptr);
        const bool wrap = attrs.find("wrapList") == std::string::npos;
        const bool numbered = attrs.find("style") == std::string::npos;
        std::vector<QString> texts;
        for (size_t i = 0; i < prompts.size(); ++i) {
            const QString prompt = QString::fromStdString(prompts[i]);
            texts.push_back(numbered ? QString::number(i + 1) + "." + prompt : prompt);
        }
        // Paging: each item measured on a label as wide as the menu shows it.
        CTextMenuItem scratch;
        // The label needs the width the menu pages with, the smaller of XB_MENU_ROW_WIDTH and the
        // menu's width less 14; at another width a text may break into a different number of
        // lines.
        scratch.SetLabLength(std::min(static_cast<int>(XB_MENU_ROW_WIDTH), menu->width() - 14));
        std::vector<int> heights;
        std::vector<CBaseLabel::Measure> measures;
        for (const QString& text : texts) {
            scratch.SetTextWrap(wrap);
            scratch.SetTextContent(text);
            // Drops the measures kept from the push, so that the height is worked out here and not
            // read back from what is being checked.
            xmlbrowserui_testing::ForgetMeasures();
            heights.push_back(scratch.GetAutoResizeHeight());
            measures.push_back(scratch.MeasureAutoResize());
        }
        std::vector<int> pages;
        // GetSumPage fills pages with the number of items on each page and returns how many pages
        // there are; the menu must agree on both.
        ASSERT_EQ(menu->GetPageCount(), GetSumPage(menu->height(), heights, pages));
        // Every row measured on its own, as a cleared row of the menu.
        CTextMenuItem probe(menu);
        probe.hide();
        int first = 0;
        int taken = 0;
        for (int page = 1; page <= menu->GetPageCount(); ++page) {
            SCOPED_TRACE(page);
            ASSERT_EQ(menu->GetCurrentPage(), page);
            const int count = menu->GetItemNumByPage(page);
            ASSERT_EQ(count, pages[page - 1]);
            int y = 0;
            // All rows are visited, not just the filled ones, since a row left over from a fuller
            // page must be cleared and back at the height of an empty row.
            for (int j = 0; j < CFrmTextMenu::kRowCount; ++j) {
                CTextMenuItem* row = menu->GetRow(j);
                probe.Init();
                if (j < count) {
                    probe.SetTextContent(texts[first + j]);
                    probe.SetTextWrap(wrap);
                }
                xmlbrowserui_testing::ForgetMeasures();
                const int own = probe.GetAutoResizeHeight();
                EXPECT_EQ(row->height(), own) << j;
                if (j >= count) {
                    EXPECT_FALSE(row->isVisibleTo(menu)) << j;
                    EXPECT_TRUE(row->text().isEmpty()) << j;
                    continue;
                }
                EXPECT_TRUE(row->isVisibleTo(menu)) << j;
                EXPECT_EQ(row->y(), y) << "placed by the paging heights, row " << j;
                EXPECT_EQ(row->text().toStdString(), replaceLabelText(texts[first + j], &probe).toStdString());
                taken += probe.TakesMeasure(measures[first + j]) ? 1 : 0;
                // The next row's place adds the paging height, not row->height(): with paging
                // heights 40 and 60 the third row is at y = 100 whatever the rows themselves
                // measure.
                y += heights[first + j];
            }
            first += count;
            Key(XB_KEY_RIGHT);
        }
        EXPECT_EQ(first, static_cast<int>(texts.size()));
        EXPECT_GT(taken, 0) << "some rows take the paging height";
        if (wrap) {
            EXPECT_LT(taken, first) << "and some are measured again";
        }
    }
}

// Digits count from 1: with three items '5' finds nothing and the focus stays on item 0, while '2'
// goes to item 1.
TEST_F(BrowserWindow, DigitsFocusWithoutChoosing)
{
    Push(Menu({"A", "B", "C"}));
    ASSERT_NE(Rows(), nullptr);
    Key('5');
    EXPECT_EQ(Focused(), 0) << "no fifth item";
    Key('2');
    EXPECT_EQ(Focused(), 1);
    EXPECT_NE(Rows(), nullptr) << "still the same menu: nothing chosen";
}

TEST_F(BrowserWindow, OkFollowsTheFocusedItemsUrl)
{
    tatest::HttpServer http;
    xbtest::startWebServer(http);
    http.AddFile("second.xml", Menu({"Second page"}, "style=\"none\""));
    Push(Menu({"First", http.Url("/files/second.xml")}, "style=\"none\""));
    ASSERT_NE(Rows(), nullptr);
    Key('2');
    Key(XB_KEY_OK);
    // The fetch runs while the loop is pumped, so the old menu may stay up for a while. The whole
    // list is compared, and the check fails if the new page never comes.
    EXPECT_TRUE(platform::pumpUntil(
        [] {
            platform::ui::processScreenEvents();
            return Shown() == std::vector<std::string>{"Second page"};
        },
        20000));
    http.Stop();
}

// A true result from the hook means the key is swallowed. For the function key under lock-in that
// holds for the press and not for the release.
TEST_F(BrowserWindow, LockInLetsOnlyTheNavigationKeysThrough)
{
    Push(Menu({"A", "B", "C"}, "LockIn=\"yes\""));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(XMLKeypadHookCallbackFun(XB_KEY_LOCKED_FUNCTION, true)) << "swallowed with lock-in";
    EXPECT_FALSE(XMLKeypadHookCallbackFun(XB_KEY_LOCKED_FUNCTION, false));
    Key('2');
    EXPECT_EQ(Focused(), 0) << "digits are swallowed with lock-in";
    Key(XB_KEY_DOWN);
    EXPECT_EQ(Focused(), 1);

    Push(Menu({"A", "B", "C"}));
    EXPECT_FALSE(XMLKeypadHookCallbackFun(XB_KEY_LOCKED_FUNCTION, true)) << "left alone without lock-in";
    EXPECT_FALSE(XMLKeypadHookCallbackFun('2', true));
}

// The second 8 s end 16 s after the push but 8 s after the key, so the window stays; another 2.5 s
// makes 10.5 s since the key, past the 10 s timeout.
TEST_F(BrowserWindow, TheQuitTimerClosesAfterTheTimeoutAndRestartsOnAKey)
{
    // Switched on before the push, so that the quit timer is started on the virtual clock.
    platform::useVirtualClock(true);
    Push(Menu({"A", "B"}, "Timeout=\"10\""));
    ASSERT_NE(Dialog(), nullptr);
    platform::advanceClock(8000);
    Key(XB_KEY_DOWN);
    platform::advanceClock(8000);
    platform::ui::processScreenEvents();
    EXPECT_NE(Dialog(), nullptr) << "the key restarted the full period";
    platform::advanceClock(2500);
    platform::ui::processScreenEvents();
    EXPECT_EQ(Dialog(), nullptr);
    XMLLogicToUIData top;
    EXPECT_FALSE(xmlbrowser_GetData(top)) << "the browser exited";
}

TEST_F(BrowserWindow, AHugeTimeoutKeepsThePageAsLongAsATimerCan)
{
    // 4294968 s as ms passes 2^32 (it wrapped to 0.7 s); INT_MAX s and more
    // wait INT_MAX ms, the longest a timer takes. The stored value stays.
    platform::useVirtualClock(true);
    const std::string kinds[] = {
        "<KorvaneIPPhoneTextMenu Beep=\"no\" T><MenuItem><Prompt>A</Prompt><URI></URI></MenuItem>"
        "</KorvaneIPPhoneTextMenu>",
        "<KorvaneIPPhoneTextScreen Beep=\"no\" T><Title>T</Title><Text>Hello</Text></KorvaneIPPhoneTextScreen>",
        "<KorvaneIPPhoneFormattedTextScreen Beep=\"no\" T><Line>Hello</Line></KorvaneIPPhoneFormattedTextScreen>",
        "<KorvaneIPPhoneInputScreen Beep=\"no\" T><Title>In</Title><URL>http://127.0.0.1:9/</URL><InputField>"
        "<Prompt>N</Prompt><Parameter>n</Parameter></InputField></KorvaneIPPhoneInputScreen>",
    };
    for (const char* timeout : {"4294968", "2147483647", "99999999999"}) {
        for (std::string xml : kinds) {
            // The mark includes the closing bracket, so the replacement puts one back. The T in a
            // title has no space before it and is not found.
            xml.replace(xml.find(" T>"), 3, std::string(" Timeout=\"") + timeout + "\">");
            Push(xml);
            ASSERT_NE(Dialog(), nullptr) << xml;
            // One hour is 3600000 ms, far beyond the 704 ms left when 4294968000 wraps at
            // 4294967296.
            platform::advanceClock(3600 * 1000);
            platform::ui::processScreenEvents();
            ASSERT_NE(Dialog(), nullptr) << "closed within an hour: " << xml;
            EXPECT_TRUE(Dialog()->GetFrame()->IsQuitTimerActive()) << xml;
            EXPECT_EQ(Dialog()->GetFrame()->GetQuitTimerInterval(), INT_MAX) << xml;
            // The timer is capped at INT_MAX ms, but the region keeps the timeout in seconds: more
            // than INT_MAX / 1000 = 2147483.
            EXPECT_GT(Dialog()->GetFrame()->GetCurrentRegion()->GetQuitTime(), INT_MAX / 1000) << xml;
        }
    }
}

// The first object leaves a 10 s timer running; the second must stop it, not just start none of
// its own.
TEST_F(BrowserWindow, TimeoutZeroStopsTheQuitTimer)
{
    platform::useVirtualClock(true);
    Push(Menu({"A"}, "Timeout=\"10\""));
    Push(Menu({"B"}, "Timeout=\"0\""));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->GetFrame()->IsQuitTimerActive());
    platform::advanceClock(60000);
    platform::ui::processScreenEvents();
    EXPECT_NE(Dialog(), nullptr);
}

// The window is filled directly, without a push, from a record that points to the image data. Both
// are declared before the dialog and so are destroyed after it.
TEST_F(BrowserWindow, AFullScreenImageHasNoSoftkeys)
{
    XBImageScreenData image;
    XMLLogicToUIData record;
    record.eType = XET_IMAGESCREEN;
    record.pData = &image;
    CDlgXMLBrowser dialog;
    for (IMAGE_MODE mode : {IMAGE_MODE_FULLSCREEN, IMAGE_MODE_REGULAR}) {
        image.stAttr.eImageMode = mode;
        dialog.SetData(&record);
        EXPECT_EQ(dialog.GetWindowType(), mode == IMAGE_MODE_FULLSCREEN ? 15 : 11);
        EXPECT_EQ(dialog.IsShowSoftkey(), mode != IMAGE_MODE_FULLSCREEN);
    }
    record.eType = XET_TEXTMENU;
    dialog.SetData(&record);
    EXPECT_EQ(dialog.GetWindowType(), 11);
}

TEST_F(BrowserWindow, TheWindowDrawsTheMenu)
{
    Push(Menu({"Weather", "News", "Stocks"}, "wrapList=\"no\""));
    const std::string path = "/tmp/scr68_menu.png";
    ASSERT_TRUE(platform::ui::grabScreen(path));
    QImage shot(QString::fromStdString(path));
    EXPECT_EQ(shot.size(), QSize(480, 272));
}

// Showing an object again raises nothing that already stands in place, so the
// window repaints only what changed: what it has on the screen is still what
// it draws, across pages, objects and soft keys.
TEST_F(BrowserWindow, TheScreenShowsWhatTheWindowDraws)
{
    // Compares the pixels on the screen with a fresh drawing of the window: a part that should
    // have been repainted but was not keeps its old pixels on the screen and differs.
    const auto onScreen = [] {
        platform::ui::processScreenEvents();
        CMainWnd* wnd = GetMainWndInstance();
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(wnd->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // grab draws the window anew. Both pictures are brought to one format, since QImage does
        // not treat images of different formats as equal.
        const QImage drawn = wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return screen == drawn;
    };
    Push(Menu(Numbers(20)));
    ASSERT_NE(Rows(), nullptr);
    EXPECT_TRUE(onScreen()) << "a menu";
    Key(XB_KEY_RIGHT);
    EXPECT_TRUE(onScreen()) << "its next page";
    Push(Menu({"A", "B"}, "", "<SoftKey index=\"1\"><Label>One</Label><URI>SoftKey:Exit</URI></SoftKey>"));
    EXPECT_TRUE(onScreen()) << "soft keys of its own";
    Push("<KorvaneIPPhoneTextScreen><Title>T</Title><Text>Hello</Text></KorvaneIPPhoneTextScreen>");
    EXPECT_TRUE(onScreen()) << "another kind of object";
    Push(Menu(Numbers(3)));
    EXPECT_TRUE(onScreen()) << "the default soft keys again";
}

}  // namespace
