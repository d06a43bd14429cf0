// The read-only text regions: text screens and formatted text pushed to the
// real browser logic and shown in the browser window, and the status region
// that shows the lines of Status objects on the idle screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QScrollBar>

#include <list>
#include <string>
#include <vector>

#include "KRList.h"
#include "XmlBrowser/Elements/CustomNotify.h"
#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/AutoResizeListView.h"
#include "XmlBrowserUI/DlgFormattedTextScreen.h"
#include "XmlBrowserUI/UIRegionTextScreen.h"
#include "XmlBrowserUI/UIRegionTextStatus.h"
#include "XmlBrowserUI/XMLWidgetPool.h"
#include "platform/log_capture.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"
#include "ui/scrollpage.h"
#include "local_servers.h"
#include "xmlbrowserui_fixture.h"

using ::testing::ElementsAre;

namespace {

// Checks how text screens, formatted text and status lines are laid out, scrolled and cut in a 480
// x 232 region. Small builders make the XML, which most tests push through the fixture before they
// fetch the resulting region and compare its widgets with sums made from their own heights. Some
// status tests skip the push and fill a region or a frame directly. The region pointer is fetched
// after the push and checked for null first, since its type depends on what the browser logic made
// of the object.
std::string Lines(const std::string& prefix, int count, const std::string& attrs = "")
{
    std::string xml;
    for (int i = 1; i <= count; ++i) {
        xml += "<Line" + attrs + ">" + prefix + " " + std::to_string(i) + "</Line>";
    }
    return xml;
}

// Header lines stand before the Scroll element and footer lines after it, so position alone tells
// the parts apart. A count of 0 adds no Line elements, but the Scroll element is still written.
std::string FormattedText(int headers, int scroll, int footers, const std::string& attrs = "")
{
    return "<KorvaneIPPhoneFormattedTextScreen Beep=\"no\" " + attrs + ">" +
           Lines("Header", headers, " Color=\"blue\" Align=\"center\"") + "<Scroll>" +
           Lines("Scroll", scroll, " Color=\"black\"") + "</Scroll>" +
           Lines("Footer", footers, " Color=\"red\" Align=\"right\"") +
           "</KorvaneIPPhoneFormattedTextScreen>";
}

// Title and text go in unescaped, so callers must pass text without markup characters. The attrs
// string lands inside the opening tag and has to be complete attributes, such as Timeout="0".
std::string TextScreen(const std::string& title, const std::string& text, const std::string& attrs = "")
{
    return "<KorvaneIPPhoneTextScreen Beep=\"no\" " + attrs + "><Title>" + title + "</Title><Text>" + text +
           "</Text></KorvaneIPPhoneTextScreen>";
}

// The words are numbered and joined by single spaces with none at the end: 3 gives "word1 word2
// word3". A test can therefore compare a label with the whole string to see whether it was cut.
std::string LongText(int words)
{
    std::string text;
    for (int i = 1; i <= words; ++i) {
        text += (i == 1 ? "" : " ") + std::string("word") + std::to_string(i);
    }
    return text;
}

// Returns the label texts in list order, trimmed. A label that is visible but emptied still gives
// an entry "", so the size of the result counts shown rows, not rows with text.
std::vector<std::string> Texts(const AutoResizeListView* list, bool visibleOnly = true)
{
    std::vector<std::string> out;
    for (AutoResizeLab* label : list->GetLabels()) {
        // isVisibleTo asks whether the label would show if the list did, so this also works for a
        // region that was never put on screen. Its parameter is a non-const pointer, hence the
        // cast.
        if (!visibleOnly || label->isVisibleTo(const_cast<AutoResizeListView*>(list))) {
            out.push_back(label->text().trimmed().toStdString());
        }
    }
    return out;
}

// The sum of the list's rows.
int Height(const AutoResizeListView* list)
{
    // Hidden labels count too, so the sum equals the list's height only where no row is hidden.
    int sum = 0;
    for (const AutoResizeLab* label : list->GetLabels()) {
        sum += label->height();
    }
    return sum;
}

// Adds the two helpers that the text screen, formatted text and status tests share. Both work on
// the current screen, so the object must have been pushed before they are called.
class TextRegions : public xbuitest::BrowserScreenTest {
protected:
    // The region actions of the region while Return is pressed, and whether
    // the logic got action 111.
    static std::vector<int> ActionsOnReturn(CUIRegionBase* region, bool& reached)
    {
        std::vector<int> actions;
        // The slot writes into a local vector by reference, so the connection must not outlive
        // this call. Passing the region as context also ends the connection if the region is
        // destroyed.
        QMetaObject::Connection c = QObject::connect(
            region, &CUIRegionBase::RegionAction, [&actions](REGION_ACTION_TYPE a) { actions.push_back(a); });
        // The capture has to exist before the key is pressed, or the log line of the action would
        // be missed.
        platform::LogCapture log;
        Key(XB_KEY_OK);
        // Return may close the screen, so the connection handle is used here and the region
        // pointer is not touched again.
        QObject::disconnect(c);
        reached = log.contains("XB_ATCION_TYPE(111)");
        return actions;
    }
    void Picture(const std::string& name)
    {
        const std::string path = screenshotPath(name);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(platform::ui::grabScreen(path));
        EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(480, 272));
        // With the variable set, a copy is kept in that folder under the picture's name. The
        // result of save is not looked at, so a folder that cannot be written does not fail the
        // test.
        if (const char* keep = getenv("XB_TEXT_REGIONS_PICTURES")) {
            QImage(QString::fromStdString(path)).save(QString::fromStdString(std::string(keep) + "/" + name + ".png"));
        }
    }
};

// ---- text screen

TEST_F(TextRegions, TheTextScreenScrollsItsBodyByTheLineAndThePage)
{
    Push(TextScreen("Weather", LongText(200), "Timeout=\"0\""));
    CUIRegionTextScreen* region = Region<CUIRegionTextScreen>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetTitle()->text().toStdString(), "Weather");
    CP5XScrollPage* page = region->GetScrollPage();
    EXPECT_EQ(page->GetChildPage(), region->GetBody());
    EXPECT_EQ(page->geometry().top(), region->GetTitle()->height()) << "the body starts below the title";
    // QRect::bottom() is top + height - 1, so 231 is the last row of a region 232 high.
    EXPECT_EQ(page->geometry().bottom(), 231);
    EXPECT_GT(region->GetBody()->height(), page->height()) << "the body is longer than the page";

    QScrollBar* bar = page->verticalScrollBar();
    const int line = region->GetBody()->FontlineSpacing();
    EXPECT_EQ(bar->singleStep(), line);
    EXPECT_EQ(bar->pageStep(), page->height());
    // Each value is the absolute scroll position after the key, so the steps build on each other
    // and their order matters. Right and Left move by a page, Up and Down by a line. The last Up
    // is pressed at 0 and must stay there.
    struct Step {
        int key;
        int value;
    } steps[] = {
        {XB_KEY_DOWN, line},
        {XB_KEY_DOWN, 2 * line},
        {XB_KEY_UP, line},
        {XB_KEY_RIGHT, line + page->height()},
        {XB_KEY_LEFT, line},
        {XB_KEY_UP, 0},
        {XB_KEY_UP, 0},
    };
    // A scroll bar stops at its maximum, here the body's height less the page's. The 200 words
    // must therefore fill two pages and a line, or the Right step would end short of line + page
    // height.
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(bar->value(), s.value) << std::hex << s.key;
    }
    Picture("textscreen");
}

TEST_F(TextRegions, AWrappedTitlePushesTheBodyDownAndTheBodyStillEndsWithTheRegion)
{
    Push(TextScreen(LongText(12), "Short body"));
    CUIRegionTextScreen* region = Region<CUIRegionTextScreen>();
    ASSERT_NE(region, nullptr);
    EXPECT_GT(region->GetTitle()->height(), 34) << "the title took more than one row";
    // Top and bottom are both pinned, so a taller title has to shrink the page and not shift it: a
    // title of 68 would leave 232 - 68 = 164 rows.
    EXPECT_EQ(region->GetScrollPage()->geometry().top(), region->GetTitle()->height());
    EXPECT_EQ(region->GetScrollPage()->geometry().bottom(), 231);
}

TEST_F(TextRegions, ReturnOnATextScreenIsAction111WithNoItem)
{
    Push(TextScreen("Title", "Body"));
    CUIRegionTextScreen* region = Region<CUIRegionTextScreen>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetCurrentItem(), -1);
    bool reached = false;
    // ElementsAre wants exactly one action, so a second click from the same key press would fail
    // as well.
    EXPECT_THAT(ActionsOnReturn(region, reached), ::testing::ElementsAre(REGION_ACTION_CLICK_ITEM));
    EXPECT_TRUE(reached);
    EXPECT_EQ(Dialog(), nullptr) << "OK without doneAction closes the screen";
}

TEST_F(TextRegions, TheDefaultSoftkeyOfATextScreenIsExit)
{
    Push(TextScreen("Title", "Body"));
    ASSERT_NE(Region<CUIRegionTextScreen>(), nullptr);
    qSoftButton* first = GetMainWndInstance()->GetSoftButton(0);
    EXPECT_EQ(first->text().toStdString(), "Exit");
    EXPECT_EQ(GetMainWndInstance()->GetSoftButton(1)->text().toStdString(), "");
}

TEST_F(TextRegions, ReusedWidgetsOfALaterTextScreenShowItsBodyInsideThePage)
{
    // The first region is deleted from the event loop, after the second is
    // made: the third takes the first one's widgets.
    for (int i = 1; i <= 3; ++i) {
        Push(TextScreen("Title " + std::to_string(i), "Body " + std::to_string(i)));
        // Deferred deletions run here, which lets the old region give back its widgets before the
        // next push.
        platform::ui::processScreenEvents();
    }
    CUIRegionTextScreen* region = Region<CUIRegionTextScreen>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetBody()->text().toStdString(), "Body 3");
    EXPECT_EQ(region->GetScrollPage()->GetChildPage(), region->GetBody());
    // A reused body may still carry the parent and the hidden state of its former use. Qt also
    // hides a widget when its parent changes, so both parent and visibility are checked.
    EXPECT_EQ(region->GetBody()->parentWidget(), region->GetScrollPage()->viewport());
    EXPECT_TRUE(region->GetBody()->isVisibleTo(region));
    EXPECT_LE(CXMLWidgetPool::GetInstance()->GetPoolSize(), 6) << "two regions' widgets at most";
}

// ---- formatted text

TEST_F(TextRegions, FormattedTextShowsTwoHeaderLinesAndOneFooterLine)
{
    // The first case exceeds both limits, 2 header lines and 1 footer line, and expects a log line
    // for each. The second stays within them and the third has neither part, so nothing may be
    // logged. Scroll lines have no such limit: all 20 are expected.
    struct Case {
        int headers, scroll, footers;
        std::vector<std::string> header, footer;
        std::vector<std::string> logged;
    } cases[] = {
        {5, 3, 3, {"Header 1", "Header 2"}, {"Footer 1"},
         {"shows 2 of 5 header lines", "shows 1 of 3 footer lines"}},
        {1, 2, 1, {"Header 1"}, {"Footer 1"}, {}},
        {0, 20, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.headers) + " headers, " + std::to_string(c.footers) + " footers");
        // A fresh capture per case keeps the first case's messages out of the later checks that
        // nothing was logged.
        platform::LogCapture log;
        Push(FormattedText(c.headers, c.scroll, c.footers));
        CDlgFormattedTextScreen* region = Region<CDlgFormattedTextScreen>();
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(Texts(region->GetHeader()), c.header);
        EXPECT_EQ(Texts(region->GetFooter()), c.footer);
        EXPECT_EQ(static_cast<int>(Texts(region->GetScrollList()).size()), c.scroll);
        for (const std::string& line : c.logged) {
            EXPECT_TRUE(log.contains(line)) << line;
        }
        if (c.logged.empty()) {
            EXPECT_FALSE(log.contains("FormattedTextScreen shows"));
        }

        const int headerHeight = region->GetHeader()->height();
        const int footerHeight = region->GetFooter()->height();
        EXPECT_EQ(headerHeight, Height(region->GetHeader()));
        EXPECT_EQ(footerHeight, Height(region->GetFooter()));
        // An empty header must take no height at all, or the page would start below a blank strip.
        EXPECT_EQ(headerHeight == 0, c.header.empty());
        EXPECT_EQ(region->GetFooter()->geometry().top(), 232 - footerHeight);
        // The page gets what the other two leave: a header of 60 and a footer of 30 give a page at
        // y 60 with height 232 - 60 - 30 = 142.
        EXPECT_EQ(region->GetScrollPage()->geometry(), QRect(0, headerHeight, 480, 232 - headerHeight - footerHeight));
    }
}

TEST_F(TextRegions, TheFormattedTextFixtureShowsItsThreeParts)
{
    Push(tatest::ReadFile(phonetest::sourceDir() + "/tests/data/xmlbrowser/formattedtext.xml"));
    CDlgFormattedTextScreen* region = Region<CDlgFormattedTextScreen>();
    ASSERT_NE(region, nullptr);
    EXPECT_THAT(Texts(region->GetHeader()), ElementsAre("Header", "Second header"));
    EXPECT_THAT(Texts(region->GetScrollList()), ElementsAre("Scroll 1", "Scroll 2", "Scroll 3"));
    EXPECT_THAT(Texts(region->GetFooter()), ElementsAre("Footer"));
    EXPECT_EQ(region->GetScrollPage()->geometry().bottom() + 1, region->GetFooter()->geometry().top());
}

TEST_F(TextRegions, FormattedTextLinesKeepTheirColourAlignmentAndSize)
{
    Push("<KorvaneIPPhoneFormattedTextScreen Beep=\"no\"><Line Size=\"large\" Color=\"blue\" Align=\"center\">"
         "Big</Line><Scroll><Line Size=\"small\" Color=\"red\" Align=\"right\">Small</Line></Scroll>"
         "</KorvaneIPPhoneFormattedTextScreen>");
    CDlgFormattedTextScreen* region = Region<CDlgFormattedTextScreen>();
    ASSERT_NE(region, nullptr);
    // front() on an empty list is undefined, so the sizes are asserted before the labels are
    // taken.
    ASSERT_EQ(region->GetHeader()->GetLabels().size(), 1u);
    ASSERT_EQ(region->GetScrollList()->GetLabels().size(), 1u);
    const AutoResizeLab* big = region->GetHeader()->GetLabels().front();
    const AutoResizeLab* small = region->GetScrollList()->GetLabels().front();
    EXPECT_EQ(big->font().pointSize(), 28);
    EXPECT_EQ(big->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The alignment also holds vertical flags, so only the horizontal part is compared.
    EXPECT_EQ(big->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(small->font().pointSize(), 12);
    EXPECT_EQ(small->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(small->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(small->width(), 450);
}

TEST_F(TextRegions, FormattedTextScrollsByRowsAndReturnIsAction111)
{
    Push(FormattedText(2, 30, 1, "Timeout=\"0\""));
    CDlgFormattedTextScreen* region = Region<CDlgFormattedTextScreen>();
    ASSERT_NE(region, nullptr);
    QScrollBar* bar = region->GetScrollPage()->verticalScrollBar();
    EXPECT_EQ(bar->pageStep(), region->GetScrollPage()->height());
    Key(XB_KEY_DOWN);
    EXPECT_EQ(bar->value(), 30);
    Key(XB_KEY_RIGHT);
    // Right adds a page to the row already scrolled, so the 30 lines must be long enough for the
    // bar not to stop earlier.
    EXPECT_EQ(bar->value(), 30 + region->GetScrollPage()->height());
    Picture("formattedtext");

    EXPECT_EQ(region->GetCurrentItem(), -1);
    bool reached = false;
    EXPECT_THAT(ActionsOnReturn(region, reached), ::testing::ElementsAre(REGION_ACTION_CLICK_ITEM));
    EXPECT_TRUE(reached);
}

// ---- status region

KRList<CustomNotify> Notes(int count, const std::string& icon = "")
{
    KRList<CustomNotify> lines;
    for (int i = 1; i <= count; ++i) {
        CustomNotify line;
        line.color = TEXT_FONT_COLOR_BLACK;
        line.text = "Status line " + std::to_string(i);
        line.iconPath = icon;
        lines.push_back(line);
    }
    return lines;
}

// Adds nothing to its base; the separate name makes the status tests a suite of their own.
class StatusRegion : public TextRegions {};

TEST_F(StatusRegion, RowsBelowTheRegionAreHiddenAndTheCrossingRowIsCut)
{
    CUIRegionTextStatus region;
    region.SetStatusFrameGeometry(QRect(0, 0, 360, 100));
    KRList<CustomNotify> lines = Notes(6);
    region.Update(&lines);
    AutoResizeListView* list = region.GetStatusList();
    ASSERT_EQ(list->GetLabels().size(), 6u);
    const int row = list->GetLabels().front()->height();
    ASSERT_GE(row, 28) << "a row is at least an icon high";
    // With rows of 30, 100 / 30 = 3 rows fit and 10 pixels are left for the fourth, so 4 are shown
    // and rows 5 and 6 hidden. The minimum of 28 keeps this at 3 or less, so six lines always
    // reach past the crossing row.
    const int fitting = 100 / row;
    const std::vector<std::string> texts = Texts(list);
    ASSERT_EQ(static_cast<int>(texts.size()), fitting + 1) << "the rows below the crossing one are hidden";
    EXPECT_EQ(texts.front(), "Status line 1");
    const int left = 100 - fitting * row;
    // Counted from 0, the index of the crossing row equals the number of rows that fit.
    AutoResizeLab* crossing = *std::next(list->GetLabels().begin(), fitting);
    if (left < crossing->FontlineSpacing()) {
        EXPECT_EQ(texts.back(), "") << "less than a line left: the crossing row is emptied";
    }
    EXPECT_EQ(region.GetQuitTime(), 0);
    EXPECT_EQ(list->GetItemFixWidth(), 360);

    // Shown again (the idle screen comes back): still cut the same way.
    region.installEventFilter(&region);
    // The region now filters its own events, so the event of the coming show() passes through its
    // eventFilter first.
    region.hide();
    region.show();
    // The whole vector is compared, so cutting an already cut row a second time must not change
    // its text.
    EXPECT_EQ(Texts(list), texts);
}

TEST_F(StatusRegion, MoreStatusLinesThanTheIdleScreenHoldsAreCutAtItsBottom)
{
    Push(tatest::ReadFile(phonetest::sourceDir() + "/tests/data/xmlbrowser/status.xml"));
    CUIRegionTextStatus* status = IdleStatus();
    ASSERT_NE(status, nullptr);
    const std::vector<CustomNotify> lines = platform::ui::xmlBrowserStatusLines();
    const std::list<AutoResizeLab*>& rows = status->GetStatusList()->GetLabels();
    ASSERT_EQ(rows.size(), lines.size());
    // Sums the heights of hidden rows too, so at each turn it is where that row starts.
    int top = 0;
    int shown = 0;
    for (AutoResizeLab* row : rows) {
        if (row->isVisibleTo(status)) {
            EXPECT_LT(top, status->height()) << "a shown row starts inside the region";
            ++shown;
        }
        top += row->height();
    }
    // Proves that the fixture has more lines than fit; otherwise no row would need hiding.
    EXPECT_GT(top, status->height());
    EXPECT_LT(shown, static_cast<int>(rows.size())) << "the rows below the bottom are hidden";
    EXPECT_EQ(Texts(status->GetStatusList()).front(), "Do not disturb");
}

TEST_F(StatusRegion, ABadRectangleAndANullUpdateChangeNothing)
{
    CUIRegionTextStatus region;
    region.SetStatusFrameGeometry(QRect(10, 20, 300, 120));
    KRList<CustomNotify> lines = Notes(2);
    region.Update(&lines);
    // Built from two corner points, these have negative sizes: the first is 50 - 100 + 1 = -49
    // wide, the second 20 - 100 + 1 = -79 high.
    const QRect rects[] = {
        QRect(QPoint(100, 0), QPoint(50, 50)),  // right left of left
        QRect(QPoint(0, 100), QPoint(50, 20)),  // bottom above top
    };
    for (const QRect& bad : rects) {
        region.SetStatusFrameGeometry(bad);
        EXPECT_EQ(region.geometry(), QRect(10, 20, 300, 120));
        EXPECT_EQ(region.GetStatusList()->GetItemFixWidth(), 300);
    }
    // Null keeps the two lines, unlike a Status object without messages, which clears them.
    region.Update(nullptr);
    EXPECT_THAT(Texts(region.GetStatusList()), ::testing::ElementsAre("Status line 1", "Status line 2"));
    EXPECT_EQ(region.GetCurrentItem(), -1);
}

TEST_F(StatusRegion, TheFrameNeverHandsItAParsedStatusRecord)
{
    // A Status record that reached the frame anyway is not read as lines.
    XBStatusData record;
    // The test owns this item and deletes it last, after the frame has been cleared and pending
    // events have run.
    StatusItem* item = new StatusItem;
    item->strText = "parsed";
    record.listStatusItem.push_back(item);
    XMLLogicToUIData data;
    data.eType = XET_STATUS;
    data.nElementID = 7;
    data.pData = &record;
    CXMLBrowserUIFrame frame;
    frame.resize(480, 232);
    frame.UpdateUI(data);
    CUIRegionTextStatus* region = qobject_cast<CUIRegionTextStatus*>(frame.GetCurrentRegion());
    ASSERT_NE(region, nullptr);
    // The frame still makes a status region for this type, but the region has to stay without
    // rows.
    EXPECT_TRUE(region->GetStatusList()->GetLabels().empty());
    frame.ClearData();
    platform::ui::processScreenEvents();
    delete item;
}

TEST_F(StatusRegion, TheIdleScreenShowsTheLinesOfStatusObjects)
{
    // The icons of the device's resources.
    const std::string dnd = phonetest::sourceDir() + "/rootfs/phone/resource/xml_pic/DND.png";
    QFile icon(QString::fromStdString(dnd));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    // The icon must be in the test's root before the push for the first row to draw it.
    root.write("/phone/resource/xml_pic/DND.png", icon.readAll().toStdString());
    ASSERT_TRUE(root.exists("/phone/resource/xml_pic/DND.png"));

    Push("<KorvaneIPPhoneStatus Beep=\"no\" SessionID=\"a\">"
         "<Message Icon=\"DND\" Color=\"red\" Size=\"large\">Do not disturb</Message>"
         "<Message Color=\"blue\" Align=\"center\">Meeting at 3</Message>"
         "<Message Color=\"black\">" +
         LongText(40) + "</Message></KorvaneIPPhoneStatus>");

    CUIRegionTextStatus* status = IdleStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->geometry(), CUIRegionTextStatus::IdleScreenStatusRect());
    AutoResizeListView* list = status->GetStatusList();
    ASSERT_EQ(list->GetLabels().size(), 3u);
    EXPECT_TRUE(list->GetLabels().front()->IsDrawIcon()) << "the icon file of the root is drawn";
    EXPECT_EQ(list->GetLabels().front()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const std::vector<std::string> texts = Texts(list);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "Meeting at 3");
    EXPECT_NE(texts[2], LongText(40)) << "one line, cut to the width";
    EXPECT_TRUE(GetMainWndInstance()->GetIdleScreen()->isVisibleTo(GetMainWndInstance()));
    Picture("status");

    // A browser window covers the idle screen; closing it shows it again.
    Push(TextScreen("Title", "Body"));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(GetMainWndInstance()->GetIdleScreen()->isVisibleTo(GetMainWndInstance()));
    Key(XB_KEY_OK);
    ASSERT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(GetMainWndInstance()->GetIdleScreen()->isVisibleTo(GetMainWndInstance()));

    // A Status object without messages clears the lines.
    Push("<KorvaneIPPhoneStatus Beep=\"no\" SessionID=\"a\"></KorvaneIPPhoneStatus>");
    // The same region must still be there, because the list pointer taken from it earlier is read
    // next.
    ASSERT_EQ(IdleStatus(), status);
    EXPECT_TRUE(list->GetLabels().empty());
}

}  // namespace
