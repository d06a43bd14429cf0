// Input methods, scroll pages, the scrolling label and the language service
// of the screens framework.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "platform/journal.h"
#include "platform/loop.h"
#include "screen_test.h"
#include "ui/framework.h"
#include "ui/ime.h"
#include "ui/mainwnd.h"
#include "ui/scrollpage.h"
#include "ui/uistyle.h"

namespace {

class Widgets : public phonetest::ScreenTest {};

TEST_F(Widgets, InputMethodsCycleAndDigitMethodsTakeDigitsOnly)
{
    QLineEdit edit;
    // The order of this list is the order of switching, and its first entry is the method in use
    // at the start.
    qInstallIME(&edit, "123,abc,ABC,2aB");
    EXPECT_EQ(qGetCurrentIMEName(&edit), "123");
    QTest::keyClicks(&edit, "a1b2");
    // The digit method drops the letters of "a1b2" and keeps 12.
    EXPECT_EQ(edit.text(), "12");

    GetMainWndInstance()->SwitchNextIMEName(&edit);
    QTest::keyClicks(&edit, "Xy");
    GetMainWndInstance()->SwitchNextIMEName(&edit);
    QTest::keyClicks(&edit, "xY");
    GetMainWndInstance()->SwitchNextIMEName(&edit);
    QTest::keyClicks(&edit, "Zz");
    // The method decides the case, not the key typed: "Xy" became xy under abc and "xY" became XY
    // under ABC, while 2aB left "Zz" as it was.
    EXPECT_EQ(edit.text(), "12xyXYZz");
    // Round the list to the first method again.
    EXPECT_EQ(qSwitchNextIMEName(&edit), "123");
    EXPECT_THAT(platform::journal::entries(),
                testing::ElementsAre("CMainWnd::SwitchNextIMEName(abc)", "CMainWnd::SwitchNextIMEName(ABC)",
                                     "CMainWnd::SwitchNextIMEName(2aB)"));

    EXPECT_TRUE(SetCurrentInputMethod(&edit, QString("ABC")));
    EXPECT_FALSE(SetCurrentInputMethod(&edit, QString("Hebrew")));
    // 5 is past the end of the four methods and selects the first one; it does not wrap, which
    // would have given abc.
    SetCurrentInputMethod(&edit, 5);
    EXPECT_EQ(qGetCurrentIMEName(&edit), "123");
    qOnBackspaceClicked(&edit);
    EXPECT_EQ(edit.text(), "12xyXYZ");
    edit.setReadOnly(true);
    qOnBackspaceClicked(&edit);
    // A read-only edit ignores the backspace, so the text keeps the seven characters left by the
    // one before.
    EXPECT_EQ(edit.text(), "12xyXYZ");

    qUninstallIME(&edit);
    EXPECT_EQ(qGetCurrentIMEName(&edit), "");
    EXPECT_EQ(qSwitchNextIMEName(&edit), "");
}

TEST_F(Widgets, TheImeSoftKeyShowsTheFocusEditsMethod)
{
    CMainWnd* wnd = GetMainWndInstance();
    QLineEdit edit;
    qInstallIME(&edit, "2aB,123");
    // No key of the bar carries "IME": nothing to show, but journaled.
    wnd->DisplayIMESoftkey(&edit);
    // Without an edit the call is still journaled, with an empty method name.
    wnd->DisplayIMESoftkey(nullptr);
    EXPECT_THAT(platform::journal::entries(),
                testing::ElementsAre("CMainWnd::DisplayIMESoftkey(2aB)", "CMainWnd::DisplayIMESoftkey()"));
    wnd->SetTimerLock(true);
    wnd->SetCheckTimerActive(false);
    EXPECT_TRUE(wnd->IsTimerLock());
    EXPECT_FALSE(wnd->IsCheckTimerActive());
}

TEST_F(Widgets, ScrollPagesScrollByTheirStepsOnTheArrowKeys)
{
    CP5XScrollPage page;
    page.resize(480, 100);
    QWidget* child = new QWidget;
    // The child is 1000 high in a view of 100, which gives the scroll bar a range to move in.
    page.SetChildPage(child, 1000, true);
    page.AutoResizeByHeight(100, 25);
    page.SetPageStep(100);
    page.show();
    QScrollBar* bar = page.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(page.ProcessPhonekey(Qt::Key_Down));
    EXPECT_EQ(bar->value(), 25);
    EXPECT_TRUE(page.ProcessPhonekey(Qt::Key_Right));
    // Up and Down move by the small step of 25, Right by the page step of 100: 0 + 25 = 25, then
    // 25 + 100 = 125, and Up brings it back to 100.
    EXPECT_EQ(bar->value(), 125);
    EXPECT_TRUE(page.ProcessPhonekey(Qt::Key_Up));
    EXPECT_EQ(bar->value(), 100);
    // False tells the caller that the key was not used for scrolling.
    EXPECT_FALSE(page.ProcessPhonekey(Qt::Key_Return));
    EXPECT_EQ(page.height(), 100);

    CScrollPage form;
    form.resize(480, 100);
    form.SetChildPage(new QWidget, 600, true);
    form.show();
    form.OnChildPageFocusWgtChange(QRect(0, 500, 100, 36));
    // The focused field covers rows 500 to 535 and the view shows 100, so the page must move down
    // by more than 400 for the field to be seen whole.
    EXPECT_GT(form.verticalScrollBar()->value(), 400);
}

TEST_F(Widgets, ALongTextScrollsOnTheVirtualClockWhileShown)
{
    qScrollTextLabel label;
    label.resize(100, 30);
    label.SetScrollText("A text far wider than the label it is shown in");
    EXPECT_FALSE(label.IsScrolling()) << "hidden";
    label.show();
    // Two things are needed for scrolling: a text wider than the label and a visible label.
    // Showing it is enough to start, without setting the text again.
    EXPECT_TRUE(label.IsScrolling());
    platform::advanceClock(900);
    EXPECT_EQ(label.ScrollOffset(), 12);
    label.SetScrollText("Short");
    EXPECT_FALSE(label.IsScrolling());
    // A text that fits stops the movement and puts the offset back from 12 to 0, so its start is
    // not cut off.
    EXPECT_EQ(label.ScrollOffset(), 0);
}

TEST_F(Widgets, TranslationsAndHelpers)
{
    EXPECT_EQ(CLanguageHelper::TranslateText("Note"), "Note");
    platform::ui::setTranslations({{"Note", "Hinweis"}});
    EXPECT_EQ(CLanguageHelper::TranslateText("Note"), "Hinweis");
    // A text that is not in the table comes back unchanged.
    EXPECT_EQ(CLanguageHelper::TranslateText(std::string("Exit")), "Exit");

    QWidget parent;
    QWidget* child = new QWidget(&parent);
    QWidget* grandChild = new QWidget(child);
    // Descent counts at any depth, but a widget is not its own child, and null is a child of
    // nothing.
    EXPECT_TRUE(isChildOf(grandChild, &parent));
    EXPECT_FALSE(isChildOf(&parent, &parent));
    EXPECT_FALSE(isChildOf(&parent, grandChild));
    EXPECT_FALSE(isChildOf(nullptr, &parent));
    // A QRect made from two points includes both corners, so this one is 480 wide and 232 high.
    EXPECT_EQ(RECT_XMLBrowser, QRect(QPoint(0, 0), QPoint(479, 231)));
}

}  // namespace
