// Dialogs, soft keys, boxes, keypad hooks and timers of the screens framework.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "DssKey/DssKeyInfo.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "screen_test.h"
#include "ui/dialog.h"
#include "ui/mainwnd.h"
#include "ui/msgbox.h"
#include "ui/uitimer.h"

using ::testing::ElementsAre;

namespace {

// A dialog that draws: a label and an edit, three soft keys bound to its
// slot, one left to OnAction.
class CDlgProbe : public CBaseDialog {
    Q_OBJECT

public:
    // Keys 0 to 2 get a receiver and a slot, with i = 0 giving the title "Key1" and the action
    // "action1". Key 3 gets a title and an action only, so its press has to arrive through
    // OnAction.
    CDlgProbe()
    {
        m_iWindowType = 11;
        label = new QLabel("Probe dialog", this);
        label->setGeometry(10, 10, 460, 40);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 60, 300, 36);
        for (int i = 0; i < 3; ++i) {
            m_SoftkeyData[i].m_strSoftkeyTitle = QString("Key%1").arg(i + 1);
            m_SoftkeyData[i].m_strSoftkeyAction = "action" + std::to_string(i + 1);
            // The leading 1 is what Qt's SLOT() macro puts before a signature. The text after it
            // must match the slot's signature, or the lookup by name finds nothing.
            m_SoftkeyData[i].m_strSlotName = "1OnSoftKeyAction(qSoftButton*)";
            m_SoftkeyData[i].m_pReceiver = this;
        }
        m_SoftkeyData[3].m_strSoftkeyTitle = "Back";
        m_SoftkeyData[3].m_strSoftkeyAction = "back";
        ++made;
    }
    ~CDlgProbe() override { --made; }
    static CDlgProbe* CreateInstance() { return new CDlgProbe; }

    void Init() override
    {
        events.push_back("Init");
        edit->setFocus();
    }
    void Uninit() override { events.push_back("Uninit"); }
    // Logged apart from Init, so a test can tell a first showing from a return to the top.
    void OnFocusChanged(bool focus) override { events.push_back(focus ? "Focus" : "Unfocus"); }
    void OnReturnToIdle() override
    {
        events.push_back("OnReturnToIdle");
        platform::journal::record("CDlgProbe::OnReturnToIdle()");
    }
    // Holds for the window type the constructor sets; with another type the dialog asks for no
    // soft keys.
    bool IsShowSoftkey() override { return m_iWindowType == 11; }
    bool OnAction(const QString& action) override
    {
        events.push_back("OnAction " + action.toStdString());
        return true;
    }

    QLabel* label;
    QLineEdit* edit;
    std::vector<std::string> events;
    // Number of probes alive: the constructor adds one and the destructor takes one off, which
    // lets a test see when a closed dialog is really deleted.
    static int made;

public slots:
    void OnSoftKeyAction(qSoftButton* button)
    {
        events.push_back("slot " + (button != nullptr ? button->m_strAction : std::string("null")));
    }
};
int CDlgProbe::made = 0;

// Makes the probe known to the dialog factory for the length of one test. The destructor registers
// null under the same name, so the creator does not stay behind for the next test.
class Framework : public phonetest::ScreenTest {
protected:
    Framework() { CDialogFactory::RegisterDialog("CDlgProbe", CDlgProbe::CreateInstance); }
    ~Framework() override { CDialogFactory::RegisterDialog("CDlgProbe", nullptr); }

    // Takes the manager's usual two steps, create and then update; the update is what leads to
    // Init. The result is null if the manager gives back something other than a probe, so callers
    // assert on it first.
    CDlgProbe* Open()
    {
        CDlgProbe* dialog = dynamic_cast<CDlgProbe*>(UIManager_CreatePrivateDlg("CDlgProbe", "probe"));
        if (dialog != nullptr) {
            UIManager_UpdateWnd(dialog);
        }
        return dialog;
    }
};

TEST_F(Framework, ARegisteredDialogIsBuiltShownAndClosedByTheManager)
{
    CDlgProbe* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetClassName(), "CDlgProbe");
    EXPECT_EQ(UIManager_GetPrivateDlg("CDlgProbe"), dialog);
    // The second request gives the same pointer but is journaled all the same, which is why the
    // list at the end of this test holds two create entries.
    EXPECT_EQ(UIManager_CreatePrivateDlg("CDlgProbe", "probe"), dialog) << "one private dialog per class";
    EXPECT_EQ(UIManager_GetTopWindow(), dialog);
    EXPECT_FALSE(UIManager_IsInIdle());
    EXPECT_FALSE(LogicUIManager_IsTopWndIdle());
    EXPECT_FALSE(LogicUIManager_IsTopWndZero());
    // Refreshing an active dialog does not initialise it again.
    UIManager_UpdateWnd(dialog);
    EXPECT_THAT(dialog->events, ElementsAre("Init"));

    CMainWnd* wnd = GetMainWndInstance();
    EXPECT_EQ(dialog->parentWidget(), wnd);
    // The dialog gets 232 of the screen's 272 rows; the other 40 are left for the soft key bar.
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 480, 232));
    EXPECT_EQ(wnd->GetSoftButton(0)->text(), "Key1");
    EXPECT_EQ(wnd->GetSoftButton(3)->text(), "Back");

    UIManager_PutPrivateDlg(dialog);
    // The dialog can still be read after it was put back, because its deletion waits for the event
    // loop. After processScreenEvents below, the pointer must not be used.
    EXPECT_THAT(dialog->events, ElementsAre("Init", "Uninit"));
    EXPECT_EQ(UIManager_GetPrivateDlg("CDlgProbe"), nullptr);
    EXPECT_EQ(UIManager_GetTopWindow(), nullptr);
    EXPECT_TRUE(UIManager_IsInIdle());
    platform::ui::processScreenEvents();
    EXPECT_EQ(CDlgProbe::made, 0) << "the closed dialog is deleted from the event loop";
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("UIManager_CreatePrivateDlg(\"CDlgProbe\", \"probe\")", "UIManager_UpdateWnd(CDlgProbe)",
                            "UIManager_CreatePrivateDlg(\"CDlgProbe\", \"probe\")", "UIManager_UpdateWnd(CDlgProbe)",
                            "UIManager_PutPrivateDlg(CDlgProbe)", "IdleScreenUI_Shown()"));
}

// CDlgIdleScreen has no creator registered here, yet the manager still returns a dialog. Its calls
// go to the journal, but it becomes neither visible nor the top window, so the phone still counts
// as idle.
TEST_F(Framework, UnregisteredClassesStayRecordingDialogsThatDrawNothing)
{
    CBaseDialog* idle = UIManager_CreatePrivateDlg("CDlgIdleScreen", "");
    ASSERT_NE(idle, nullptr);
    idle->SetData(nullptr);
    UIManager_UpdateWnd(idle);
    EXPECT_EQ(UIManager_GetTopWindow(), nullptr);
    EXPECT_FALSE(idle->isVisible());
    EXPECT_TRUE(UIManager_IsInIdle());
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("UIManager_CreatePrivateDlg(\"CDlgIdleScreen\", \"\")", "CDlgIdleScreen::SetData(null)",
                            "UIManager_UpdateWnd(CDlgIdleScreen)"));
}

TEST_F(Framework, SoftKeysReachTheNamedSlotByClickAndByFunctionKey)
{
    CDlgProbe* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    CMainWnd* wnd = GetMainWndInstance();
    QTest::mouseClick(wnd->GetSoftButton(0), Qt::LeftButton);
    // F2 as the keypad sends it, F3 as a key press on the focused edit.
    inputHook_SendKey(0x01000031, true);
    // The press and release together must give a single "slot action2", not one event for each.
    inputHook_SendKey(0x01000031, false);
    QTest::keyClick(dialog->edit, Qt::Key_F3);
    // The fourth key has no receiver: the dialog's OnAction gets its action.
    QTest::keyClick(wnd, Qt::Key_F4);
    EXPECT_THAT(dialog->events,
                ElementsAre("Init", "slot action1", "slot action2", "slot action3", "OnAction back"));
}

// Type 15 takes all 272 rows. F1 would otherwise reach key 0 and log "slot action1"; the list
// holding only Init shows that the key is dead and that the second update did not initialise the
// dialog again.
TEST_F(Framework, AFullScreenDialogHidesTheBarAndItsKeys)
{
    CDlgProbe* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->SetWindowType(15);
    UIManager_UpdateWnd(dialog);
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 480, 272));
    QTest::keyClick(dialog->edit, Qt::Key_F1);
    EXPECT_THAT(dialog->events, ElementsAre("Init"));
}

TEST_F(Framework, TheDialogBelowGetsTheFocusBackAndReturnToIdleClosesEveryDialog)
{
    CDlgProbe* first = Open();
    ASSERT_NE(first, nullptr);
    // The same creator serves under a second name, which gives two probes at once. With this name
    // on top LogicUIManager_IsTopWndZero is true, and with CDlgProbe on top it is false.
    CDialogFactory::RegisterDialog("CDlgAutoboard", CDlgProbe::CreateInstance);
    CDlgProbe* wizard = dynamic_cast<CDlgProbe*>(UIManager_CreatePrivateDlg("CDlgAutoboard", ""));
    ASSERT_NE(wizard, nullptr);
    UIManager_SetTopWindow(wizard);
    EXPECT_TRUE(LogicUIManager_IsTopWndZero());
    EXPECT_FALSE(first->isVisible());
    UIManager_SetTopWindow(first);
    EXPECT_FALSE(LogicUIManager_IsTopWndZero());

    int shown = 0;
    // A lambda can use a static without capturing it, so the hook reaches this run's local
    // counter. It is assigned separately because a static's initialiser runs only once, even if
    // the test is repeated.
    static int* s_shown = nullptr;
    s_shown = &shown;
    IdleScreenUI_ShownHook hook = [] {
        ++*s_shown;
        platform::journal::record("idle hook");
    };
    IdleScreenUI_AddShownHook(hook);
    // Drops the entries of the set-up, so that the list checked below begins with the return to
    // idle.
    platform::journal::clear();
    UIManager_ReturnToIdle(false);
    // The hook must go before the test ends, as it writes through a pointer to the local counter.
    IdleScreenUI_RemoveShownHook(hook);
    CDialogFactory::RegisterDialog("CDlgAutoboard", nullptr);

    // Both dialogs are closed by now but not yet deleted, since no events have been processed. The
    // first showing logs Init without Focus; Focus comes only when the first dialog returns to the
    // top, and the wizard, which never returns, has none.
    EXPECT_THAT(first->events, ElementsAre("Init", "Unfocus", "Focus", "OnReturnToIdle", "Uninit"));
    EXPECT_THAT(wizard->events, ElementsAre("Init", "Unfocus", "OnReturnToIdle", "Uninit"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(UIManager_GetTopWindow(), nullptr);
    // The dialogs hear of the return before the idle screen's hooks run.
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("UIManager_ReturnToIdle(false)", "CDlgProbe::OnReturnToIdle()",
                            "CDlgProbe::OnReturnToIdle()", "IdleScreenUI_Shown()", "idle hook"));
}

TEST_F(Framework, KeypadHooksSeeKeysFirstAndCanStopThem)
{
    static std::vector<std::pair<int, bool>> seen;
    // The list is static so that the hook needs no capture, and it therefore keeps its contents if
    // the test is repeated.
    seen.clear();
    KeyPadHookProc hook = [](int key, bool pressed) {
        seen.emplace_back(key, pressed);
        // True stops the key before it gets to the dialog; other keys are noted and passed on.
        return key == '7';
    };
    inputHook_RegisterKeyPadHookProc(hook);
    // Registering the same hook twice must count once: each key appears once in seen, and a single
    // unregister is enough to remove it.
    inputHook_RegisterKeyPadHookProc(hook);
    // No drawn dialog: the key is only journaled.
    inputHook_SendKey('5', true);
    EXPECT_TRUE(seen.empty());

    CDlgProbe* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    inputHook_SendKey('5', true);
    inputHook_SendKey('7', true);
    inputHook_SendKey('8', true);
    inputHook_UnRegisterKeyPadHookProc(hook);
    inputHook_SendKey('7', true);
    // 5 passes, the first 7 is stopped, 8 passes, and the last 7 arrives after the hook is gone.
    // That one is in the text but not in seen.
    EXPECT_EQ(dialog->edit->text(), "587") << "the hook stopped the first 7 only";
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{'5', true}, {'7', true}, {'8', true}}));
}

// The expected results are 2 for cancel, 1 for OK and 0 for a box that was removed or ran out of
// time. The widgets are looked up by object name inside each lambda because they are needed only
// once the box is up.
TEST_F(Framework, BoxesAreModalAndAnsweredInsideTheirLoop)
{
    struct Case {
        const char* name;
        int type;
        int ms;
        std::function<void()> inLoop;
        int result;
    };
    const Case cases[] = {
        {"cancel key", MSGBOX_TYPE_NOTE, 0,
         [] { QTest::keyClick(GetMainWndInstance()->findChild<QWidget*>("MessageBox"), Qt::Key_F13); }, 2},
        {"cancel button", MSGBOX_TYPE_NOTE, 0,
         [] { QTest::mouseClick(GetMainWndInstance()->findChild<QWidget*>("MessageBoxCancel"), Qt::LeftButton); }, 2},
        {"OK of a question", MSGBOX_TYPE_QUESTION, 0,
         [] { QTest::mouseClick(GetMainWndInstance()->findChild<QWidget*>("MessageBoxOK"), Qt::LeftButton); }, 1},
        {"removed", MSGBOX_TYPE_NOTE, 0, [] { MsgBox_RemoveTopPopupBox(0); }, 0},
        {"removed with all", MSGBOX_TYPE_NOTE, 3000, [] { MsgBox_RemoveAllPopupBox(0); }, 0},
        {"its time ran out", MSGBOX_TYPE_NOTE, 3000, [] { platform::advanceClock(3000); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the box opens, because the popup call does not return until the box is
        // closed. The zero timer then fires inside the box's own loop and answers it.
        QTimer::singleShot(0, c.inLoop);
        EXPECT_EQ(MsgBox_PopupMessageBox("Note", "Loading, please wait...", c.type, c.ms, "", "", ""), c.result);
        EXPECT_EQ(MsgBox_GetPopupBoxCount(), 0);
    }
    // The first entry comes from the first case, so it ends with that case's type, printed as 1,
    // and its time of 0.
    EXPECT_EQ(platform::journal::entries().front(), "MsgBox_PopupMessageBox(\"Note\", \"Loading, please wait...\", 1, 0)");
}

TEST_F(Framework, PlatformTimersAndTheMainQueueRunWhileABoxIsUp)
{
    // A thread timer of the logic removes the box: it fires as the clock
    // moves inside the box's loop.
    platform::ui::CUiTimer timer;
    timer.setSingleShot(true);
    int fired = 0;
    QObject::connect(&timer, &platform::ui::CUiTimer::timeout, [&] {
        ++fired;
        MsgBox_RemoveTopPopupBox(0);
    });
    timer.start(500);
    int responded = 0;
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        ++responded;
        EXPECT_EQ(info.text, "Wait");
        // The timer is due at 500: after 499 nothing has fired, and the one more millisecond sets
        // it off and removes the box.
        platform::advanceClock(499);
        EXPECT_EQ(fired, 0);
        platform::advanceClock(1);
        // -1 gives no answer of its own, so the 0 returned by the popup comes from the removal by
        // the timer.
        return -1;
    });
    EXPECT_EQ(MsgBox_PopupMessageBox("Note", "Wait", MSGBOX_TYPE_NOTE, 0, "", "", ""), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(responded, 1);

    // The responder's answer closes a box by itself.
    platform::ui::setMessageBoxResponder([](const platform::ui::MessageBoxInfo&) { return 2; });
    EXPECT_EQ(MsgBox_PopupMessageBox("Note", "Again", MSGBOX_TYPE_NOTE, 0, "", "", ""), 2);
}

TEST_F(Framework, UiTimersMoveWithTheVirtualClock)
{
    platform::ui::CUiTimer repeating;
    platform::ui::CUiTimer single;
    single.setSingleShot(true);
    int ticks = 0;
    int shots = 0;
    QObject::connect(&repeating, &platform::ui::CUiTimer::timeout, [&] { ++ticks; });
    QObject::connect(&single, &platform::ui::CUiTimer::timeout, [&] { ++shots; });
    repeating.start(100);
    single.start(250);
    EXPECT_TRUE(repeating.isActive());
    platform::advanceClock(99);
    EXPECT_EQ(ticks, 0);
    // 99 + 201 makes 300: the repeating timer fires at 100, 200 and 300, and the single one once
    // at 250.
    platform::advanceClock(201);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(single.isActive());
    // Restarting counts a full period from now; stopping ends it.
    platform::advanceClock(50);
    // The clock stands at 350, so the restart moves the next tick from 400 to 450. The 99 that
    // follow reach 449; without a new period a fourth tick would have come at 400.
    repeating.start(100);
    platform::advanceClock(99);
    EXPECT_EQ(ticks, 3);
    repeating.stop();
    platform::advanceClock(500);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(shots, 1);
}

TEST_F(Framework, TheScreenIsPicturedWithItsBox)
{
    CDlgProbe* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const std::string plain = screenshotPath("dialog");
    ASSERT_TRUE(platform::ui::grabScreen(plain));
    QImage image(QString::fromStdString(plain));
    EXPECT_EQ(image.size(), QSize(480, 272));

    const std::string withBox = screenshotPath("box");
    // The popup call blocks, so the picture has to be taken from the responder, while the box is
    // on the screen. Returning 2 then closes it.
    platform::ui::setMessageBoxResponder([&](const platform::ui::MessageBoxInfo&) {
        EXPECT_TRUE(platform::ui::grabScreen(withBox));
        return 2;
    });
    MsgBox_PopupMessageBox("Note", "Loading, please wait...", MSGBOX_TYPE_NOTE, 0, "", "", "");
    QImage boxed(QString::fromStdString(withBox));
    // Asserted before the comparison, because a picture that failed to load has no size and would
    // differ from the plain one anyway.
    ASSERT_EQ(boxed.size(), QSize(480, 272));
    EXPECT_NE(boxed, image) << "the box is drawn over the dialog";
    // With PHONE_KEEP_SCREENS set to a directory, both pictures are also saved there to be looked
    // at by eye.
    if (const char* keep = getenv("PHONE_KEEP_SCREENS")) {
        image.save(QString(keep) + "/ui_dialog.png");
        boxed.save(QString(keep) + "/ui_box.png");
    }
}

// The soft keys draw what their style sheet says: nothing under the text but
// a line on the left, white bold text, a lighter ground while pressed. Each
// key is compared with a plain push button drawn by that style sheet.
TEST_F(Framework, SoftKeysDrawAsTheirStyleSheetSays)
{
    const QString sheet = "QPushButton { color: white; background: transparent; border: none;"
                          " border-left: 1px solid #56687a; }"
                          "QPushButton:pressed { background: #4a6a8a; }";
    CDlgProbe* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    CMainWnd* wnd = GetMainWndInstance();
    QWidget* bar = wnd->GetSoftButton(0)->parentWidget();
    ASSERT_NE(bar, nullptr);

    QWidget reference;
    reference.setFixedSize(bar->size());
    // The keys have a transparent ground, so the reference must paint the bar's palette behind
    // them for the pixels to match.
    reference.setAutoFillBackground(true);
    reference.setPalette(bar->palette());
    std::vector<QPushButton*> keys;
    for (int i = 0; i < CMainWnd::kSoftkeyCount; ++i) {
        // Geometry, font and text are copied from the real key, which leaves the style as the only
        // thing that can differ. The new buttons belong to the reference widget and are deleted
        // with it.
        const qSoftButton* shown = wnd->GetSoftButton(i);
        QPushButton* key = new QPushButton(&reference);
        key->setFocusPolicy(Qt::NoFocus);
        key->setGeometry(shown->geometry());
        key->setFont(shown->font());
        key->setText(shown->text());
        key->setStyleSheet(sheet);
        keys.push_back(key);
    }
    EXPECT_EQ(keys[3]->text(), "Back");
    EXPECT_EQ(bar->grab().toImage(), reference.grab().toImage());
    for (int i = 0; i < CMainWnd::kSoftkeyCount; ++i) {
        SCOPED_TRACE(i);
        // setDown changes the look without emitting pressed or clicked, so no soft key action
        // runs. Both sides change together and are released before the next key, keeping one key
        // down at a time.
        wnd->GetSoftButton(i)->setDown(true);
        keys[i]->setDown(true);
        const QImage pressed = bar->grab().toImage();
        EXPECT_EQ(pressed, reference.grab().toImage());
        wnd->GetSoftButton(i)->setDown(false);
        keys[i]->setDown(false);
        EXPECT_NE(pressed, bar->grab().toImage()) << "a pressed key is drawn lighter";
    }
}

TEST_F(Framework, LineKeysOfTheKeypadGiveTheirKeyAddress)
{
    // The ten codes from 0x0110004B to 0x01100054 map to line keys 0 to 9, as 0x54 - 0x4B = 9. The
    // loop tries the codes just outside both ends, a function key and a digit, which must all give
    // -1.
    EXPECT_EQ(dsskey_GetLinekeyIndex(0x0110004B), static_cast<int>(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1)));
    EXPECT_EQ(dsskey_GetLinekeyIndex(0x01100054), static_cast<int>(DSSKEYINFO(DMT_LINEKEY_MODULE, 9, -1)));
    for (int key : {0x0110004A, 0x01100055, 0x01000030, int('1')}) {
        EXPECT_EQ(dsskey_GetLinekeyIndex(key), -1) << std::hex << key;
    }
}

}  // namespace

#include "framework_test.moc"
