// Text cutting, paging and the kind tables of the browser screens, and the
// widget pool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>

#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/XMLWidgetPool.h"
#include "platform/log_capture.h"
#include "screen_test.h"
#include "ui/scrollpage.h"

namespace {

// Checks the text, paging and kind helpers of the browser screens, largely through tables of
// cases, and then the pool that lends out widgets for reuse. Text widths are computed with the
// same font metrics the helpers receive, so the cases do not depend on fixed pixel counts. In the
// pool tests a widget has the region it was fetched for as parent while in use, and no parent once
// it is given back. The pool is a single shared instance, released after each of its tests.
class TextHelpers : public phonetest::ScreenTest {
protected:
    QFont font{QString(), 18, 75};
    // Members are initialised in the order they are declared, so font has to stay above fm, which
    // is built from it.
    QFontMetrics fm{font};
    int W(const QString& text) const { return fm.horizontalAdvance(text); }
};

TEST_F(TextHelpers, CuttingToAWidth)
{
    const QString three = "alpha beta gamma";
    // Room for the first two words and the first letter of the third.
    const int roomForG = W("alpha beta g");
    const QString word = "Supercalifragilistic";
    struct Case {
        const char* name;
        QString text;
        int width;
        bool anywhere;
        QString cut;
    };
    // In word mode the first word is not split, so the result can be wider than the width asked
    // for. Cutting anywhere keeps to the width and can therefore return an empty text, as with
    // width 1. A width of 0 switches the cutting off and returns the whole text.
    const Case cases[] = {
        {"word mode drops the part word and the space", three, roomForG, false, "alpha beta"},
        {"anywhere keeps the space and the letter", three, roomForG, true, "alpha beta g"},
        {"a text that fits stays", three, W(three), false, three},
        {"a first word wider than the width stays whole", word, W("Super"), false, word},
        {"a long first word before a space", "Supercalifragilistic x", W("Super"), false, word},
        {"anywhere on one word", word, W("Super"), true, "Super"},
        {"nothing fits anywhere", word, 1, true, ""},
        {"no width", three, 0, false, three},
        {"empty", "", 100, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cutTextForWidth(c.text, fm, c.width, c.anywhere), c.cut);
    }
}

TEST_F(TextHelpers, EndingWithDotsAtAWidth)
{
    const QString text = "The quick brown fox jumps";
    const int dots = W("...");
    struct Case {
        const char* name;
        int width;
        bool unchanged;
    };
    // A width equal to the dots leaves 0 pixels for text, and the text comes back whole instead of
    // as bare dots. With room for one letter, what remains is W("T") + 1, just enough for the T
    // under the strict comparison below.
    const Case cases[] = {
        {"fits", W(text), true},
        {"narrower than the dots", dots, true},
        {"a little narrower", W(text) - 1, false},
        {"half", W(text) / 2, false},
        {"room for one letter", dots + W("T") + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = replaceTextByWidth(text, c.width, fm);
        if (c.unchanged) {
            EXPECT_EQ(result, text);
            continue;
        }
        ASSERT_TRUE(result.endsWith("..."));
        const QString prefix = result.left(result.length() - 3);
        EXPECT_TRUE(text.startsWith(prefix));
        // The longest prefix narrower than what the dots leave.
        EXPECT_LT(W(prefix), c.width - dots);
        // One more letter must reach or pass the room left. A prefix exactly as wide as that room
        // is already too wide, so the pair of checks fixes the length of the prefix.
        EXPECT_GE(W(text.left(prefix.length() + 1)), c.width - dots);
    }
    EXPECT_EQ(replaceTextByWidth("", 10, fm), "");

    QLabel label;
    label.setFont(font);
    // Half the text's width forces the dots. The calls after this show the two ways round it: a
    // wrapping label and a null label both give back the text as it is.
    label.resize(W(text) / 2, 30);
    EXPECT_TRUE(replaceLabelText(text, &label).endsWith("..."));
    label.setWordWrap(true);
    EXPECT_EQ(replaceLabelText(text, &label), text);
    EXPECT_EQ(replaceLabelText(text, nullptr), text);
}

TEST_F(TextHelpers, PagesOfItemHeights)
{
    struct Case {
        const char* name;
        int page;
        std::vector<int> heights;
        std::vector<int> pages;
    };
    // Heights are added until the next item would pass the page. 50 + 50 = 100 still fits, so the
    // third 50 opens page two, giving {2, 1}; 60 + 60 = 120 does not fit, giving {1, 1}. An item
    // of 150 gets a page to itself, so no page has a count of 0.
    const Case cases[] = {
        {"a page filled exactly", 100, {50, 50, 50}, {2, 1}},
        {"an item that does not fit starts the next page", 100, {60, 60}, {1, 1}},
        {"one item", 100, {10}, {1}},
        {"an item taller than the page stands alone, no empty page", 100, {150, 50}, {1, 1}},
        {"a tall item after others", 100, {50, 150, 50}, {1, 1, 1}},
        {"an item exactly a page high after another", 100, {30, 100, 20}, {1, 1, 1}},
        {"many short items", 100, {25, 25, 25, 25, 25}, {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> pages;
        EXPECT_EQ(GetSumPage(c.page, c.heights, pages), static_cast<int>(c.pages.size()));
        EXPECT_EQ(pages, c.pages);
    }
    // Without items the result is 0 pages and the output vector is left as it was. The 7 is there
    // to show that it is not even cleared.
    std::vector<int> untouched = {7};
    EXPECT_EQ(GetSumPage(100, {}, untouched), 0);
    EXPECT_EQ(untouched, std::vector<int>{7});
}

TEST_F(TextHelpers, KindsAsToolkitValues)
{
    EXPECT_EQ(TypeToFontPointSize(X_FONT_SMALL), 12);
    EXPECT_EQ(TypeToFontPointSize(X_FONT_LARGE), 28);
    // Values outside the tables fall back instead of failing: font kind 9 gives 18 points,
    // alignment 7 centres, and colour 16 gives opaque white, the same as the default colour.
    EXPECT_EQ(TypeToFontPointSize(static_cast<X_FONT_TYPE>(9)), 18);
    EXPECT_EQ(TypeToAlignmentFlag(TEXT_FONT_ALIGN_LEFT), Qt::AlignLeft);
    EXPECT_EQ(TypeToAlignmentFlag(TEXT_FONT_ALIGN_RIGHT), Qt::AlignRight);
    EXPECT_EQ(TypeToAlignmentFlag(static_cast<TEXT_FONT_ALIGN>(7)), Qt::AlignHCenter);
    EXPECT_EQ(TypeToColor(TEXT_FONT_COLOR_DEFAULT), QColor(255, 255, 255));
    EXPECT_EQ(TypeToColor(TEXT_FONT_COLOR_BROWN), QColor(128, 128, 0));
    EXPECT_EQ(TypeToColor(TEXT_FONT_COLOR_LIGHTCYAN), QColor(224, 255, 255));
    EXPECT_EQ(TypeToColor(static_cast<TEXT_FONT_COLOR>(16)), QColor(255, 255, 255, 255));

    // The kinds 7, 12 and 13 have no label and share the URI of Exit. The type returned is still
    // the number asked for, so a caller can tell them apart from a real Exit key.
    const struct {
        int kind;
        const char* label;
        const char* uri;
    } keys[] = {{1, "Exit", "SoftKey:Exit"}, {6, "Next", "SoftKey:Next"}, {9, "BackSpace", "SoftKey:BackSpace"},
                {7, "", "SoftKey:Exit"},     {12, "", "SoftKey:Exit"},     {13, "", "SoftKey:Exit"}};
    for (const auto& k : keys) {
        SoftkeyParam key = TypeToSoftInfo(static_cast<XB_SOFTKEY_TYPE>(k.kind));
        EXPECT_EQ(key.eType, k.kind);
        EXPECT_EQ(key.strLabel, k.label) << k.kind;
        EXPECT_EQ(key.strURI, k.uri) << k.kind;
    }
}

class WidgetPool : public phonetest::ScreenTest {
protected:
    // This runs after the locals of the test body are gone, so regions have already deleted the
    // widgets still in use. Releasing the instance gives the next test a pool without leftovers.
    ~WidgetPool() override { CXMLWidgetPool::ReleaseInstance(); }
    CXMLWidgetPool* pool = CXMLWidgetPool::GetInstance();
};

TEST_F(WidgetPool, IdleWidgetsAreReusedByTypeAndGivenBack)
{
    QWidget region;
    AutoResizeLab* first = pool->GetWidgetFromPool<AutoResizeLab>(&region);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &region);
    // The width serves as a mark. Finding 123 again later shows that the pool hands out an idle
    // widget with its old settings, so whoever fetches one has to set what it needs.
    first->SetFixWidth(123);
    pool->PutWidget(first);
    EXPECT_EQ(first->parent(), nullptr);

    // Two labels wanted, one idle: it is reused (settings kept) and one new
    // label is made.
    QWidget other;
    AutoResizeLab* again = pool->GetWidgetFromPool<AutoResizeLab>(&other);
    AutoResizeLab* made = pool->GetWidgetFromPool<AutoResizeLab>(&other);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetFixWidth(), 123);
    EXPECT_NE(made, first);
    // The size counts the widgets the pool has made, in use or idle: the reused label counts once
    // and the new one makes two.
    EXPECT_EQ(pool->GetPoolSize(), 2);
    // A scroll page is not taken for a label, nor a label for a page.
    CP5XScrollPage* page = pool->GetWidgetFromPool<CP5XScrollPage>(&other);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pool->GetPoolSize(), 3);

    // The region gives back everything below it.
    pool->PutChildrenWidget(&other);
    EXPECT_EQ(again->parent(), nullptr);
    EXPECT_EQ(made->parent(), nullptr);
    EXPECT_EQ(page->parent(), nullptr);
    // The same page comes back although two idle labels are in the pool as well, and the size
    // stays 3 because nothing new was made.
    EXPECT_EQ(pool->GetWidgetFromPool<CP5XScrollPage>(&region), page);
    EXPECT_EQ(pool->GetPoolSize(), 3);

    // Clearing deletes the idle labels; the page in use stays with its region.
    QPointer<AutoResizeLab> idle(again);
    pool->ClearWidgetPool();
    EXPECT_TRUE(idle.isNull());
    EXPECT_EQ(page->parent(), &region);
    // The page still lives under its region, yet it is no longer counted: clearing drops widgets
    // in use from the pool without deleting them.
    EXPECT_EQ(pool->GetPoolSize(), 0);
}

TEST_F(WidgetPool, AnIdleWidgetThatGotAParentIsSkipped)
{
    QWidget region;
    AutoResizeLab* label = pool->GetWidgetFromPool<AutoResizeLab>(&region);
    pool->PutWidget(label);
    label->setParent(&region);  // somebody took it behind the pool's back
    platform::LogCapture log;
    // The idle label now has a parent, so handing it out would take it away from its holder. The
    // pool logs this, passes over it and makes a new one.
    AutoResizeLab* fresh = pool->GetWidgetFromPool<AutoResizeLab>(&region);
    EXPECT_NE(fresh, label);
    EXPECT_TRUE(log.contains("this unUse widget have parent!"));
    EXPECT_TRUE(log.contains("widgetName(AutoResizeLab)"));
    // A widget the pool did not make keeps its parent.
    QLabel stranger(&region);
    // The label is a local object with region as parent. Being declared after region it is
    // destroyed first and leaves the parent's child list; the other way round, region would try to
    // delete it.
    pool->PutWidget(&stranger);
    EXPECT_EQ(stranger.parent(), &region);
    // Both ways of giving back accept null and do nothing; the test passes by getting through the
    // two calls.
    pool->PutWidget(nullptr);
    pool->PutChildrenWidget(nullptr);
}

}  // namespace
