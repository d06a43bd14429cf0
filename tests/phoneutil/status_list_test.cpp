// The idle-screen status list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ActionUR/actionur_api.h"
#include "Backlight/backlight_api.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/commonunits_status.h"
#include "config/configParser.h"
#include "phoneutil_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"

using phoneutiltest::Entry;
using phoneutiltest::StatusList;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class StatusListTest : public phoneutiltest::PhoneUtilTest {
protected:
    // Notifications on, and the 609 of switching them on forgotten.
    void StartNotifying()
    {
        // Turning notifications on sends one itself. The loop is drained before the count is
        // cleared, so that nothing left over adds to the totals a test checks.
        CommonUnits_TurnOnStatusMgr();
        platform::runUntilIdle();
        platform::clearNotifications();
    }
    static int Changed() { return platform::notificationCount(PHONESTATE_TOP_LIST_CHANGED); }
    static void Post(unsigned int id, QEL_WPARAM w, QEL_LPARAM l)
    {
        // Posting just queues the message; running the loop until idle lets its handler finish
        // before the caller looks at the list.
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), id, w, l);
        platform::runUntilIdle();
    }
};

// One call on the status list, kept as data so that a table row can hold a whole sequence. The
// text matters to Add and Refresh, the value to SetPopup; the other kinds ignore both.
struct Op {
    enum Kind { Add, Remove, Refresh, ClearPopup, SetPopup } kind;
    int id;
    std::string text;
    int value;
};

// The expected entries stand newest first, as StatusList returns them, and the count covers the
// notifications sent after StartNotifying.
struct Sequence {
    const char* name;
    std::vector<Op> ops;
    std::vector<Entry> expected;
    int changed;  // notifications 609
};

void Apply(const Op& op)
{
    switch (op.kind) {
    case Op::Add: CommonUnits_AddStatus(op.id, op.text); break;
    case Op::Remove: CommonUnits_RemoveStatus(op.id); break;
    case Op::Refresh: CommonUnits_RefreshStatus(op.id, op.text); break;
    case Op::ClearPopup: CommonUnits_ClearPopupFlag(op.id); break;
    case Op::SetPopup: CommonUnits_SetPopupStatus(op.id, op.value); break;
    }
}

Op Add(int id, const std::string& text = "") { return {Op::Add, id, text, 0}; }
Op Remove(int id) { return {Op::Remove, id, "", 0}; }
Op Refresh(int id, const std::string& text) { return {Op::Refresh, id, text, 0}; }
Op ClearPopup(int id) { return {Op::ClearPopup, id, "", 0}; }
Op SetPopup(int id, int status) { return {Op::SetPopup, id, "", status}; }

// With the factory settings, missed calls (12) and voice mail (13) want a
// popup (1); the network fault (10) always does; the others never (3).
TEST_F(StatusListTest, SequencesGiveOrderPopupsAndNotifications)
{
    // The last row can be traced by hand: six adds and one removal notify once each, which makes
    // 7. Status 3 is gone, and the others stand in reverse order of adding: 8, 18, 17, 4, 2. In
    // the row that raises 12 with "a", then 13, then 12 with "a" again, the third call reorders
    // the list but leaves the count at 2.
    const std::vector<Sequence> cases = {
        {"Bluetooth headset replaces Bluetooth on", {Add(23), Add(24)}, {{24, "", 3}}, 2},
        {"removing 23 removes an active 24", {Add(24), Remove(23)}, {}, 2},
        {"newest first, raised again moves to the front with its new text",
         {Add(12, "1 missed"), Add(13, "vm"), Add(12, "2 missed")},
         {{12, "2 missed", 1}, {13, "vm", 1}},
         3},
        {"same text while a popup is wanted: moved, no notification",
         {Add(12, "a"), Add(13, "b"), Add(12, "a")},
         {{12, "a", 1}, {13, "b", 1}},
         2},
        {"same text while the popup is shown: popup mode back, no notification",
         {Add(12, "a"), SetPopup(12, 2), Add(12, "a")},
         {{12, "a", 1}},
         1},
        {"same text after the popup was dismissed notifies", {Add(12, "a"), ClearPopup(12), Add(12, "a")},
         {{12, "a", 1}}, 2},
        {"statuses without a popup always notify", {Add(2), Add(2)}, {{2, "", 3}}, 2},
        {"a second IP Conflicted changes nothing",
         {Add(10, "IP Conflicted"), Add(2), SetPopup(10, 3), Add(10, "IP Conflicted")},
         {{2, "", 3}, {10, "IP Conflicted", 3}},
         2},
        {"a new fault text replaces the old one", {Add(10, "Cable Disconnect"), Add(10, "IP conflict")},
         {{10, "IP conflict", 1}}, 2},
        {"ids without a row change nothing; removing them still notifies",
         {Add(11), Add(1), Remove(11), Remove(1)},
         {},
         2},
        {"removing a known id that is not active notifies", {Add(2), Remove(4)}, {{2, "", 3}}, 2},
        {"refresh keeps position and popup, notifies nothing",
         {Add(12, "x"), Add(4, "fwd"), Refresh(12, "y"), Refresh(7, "z")},
         {{4, "fwd", 3}, {12, "y", 1}},
         2},
        {"popup status outside 1 to 3 is ignored",
         {Add(10), SetPopup(10, 0), SetPopup(10, 4), SetPopup(2, 2)},
         {{10, "", 1}},
         1},
        {"one status per group, groups independent",
         {Add(2), Add(3), Add(4), Add(17), Add(18), Add(8), Remove(3)},
         {{8, "", 3}, {18, "", 3}, {17, "", 3}, {4, "", 3}, {2, "", 3}},
         7},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new manager, or the entries of the row before would still be listed. A
        // new manager is silent, so notifications have to be turned on again after the release.
        NS_CU::CStatusManager::ReleaseInstance();
        StartNotifying();
        for (const Op& op : c.ops) {
            Apply(op);
        }
        platform::runUntilIdle();
        EXPECT_EQ(StatusList(), c.expected);
        EXPECT_EQ(Changed(), c.changed);
    }
}

// Changes made while the list is off are kept but not announced. Going from off to on sends one
// notification, and turning on a list that is already on sends none: the count runs 0, 1 after two
// calls in a row, still 1 after a silent add, then 2.
TEST_F(StatusListTest, SwitchedOffListKeepsChangingButStaysSilent)
{
    CommonUnits_TurnOffStatusMgr();
    CommonUnits_AddStatus(12, "3");
    CommonUnits_AddStatus(2, "");
    CommonUnits_RemoveStatus(2);
    EXPECT_EQ(Changed(), 0);
    EXPECT_EQ(StatusList(), (std::vector<Entry>{{12, "3", 1}}));

    CommonUnits_TurnOnStatusMgr();
    CommonUnits_TurnOnStatusMgr();
    EXPECT_EQ(Changed(), 1);

    CommonUnits_TurnOffStatusMgr();
    CommonUnits_AddStatus(4, "");
    EXPECT_EQ(Changed(), 1);
    CommonUnits_TurnOnStatusMgr();
    EXPECT_EQ(Changed(), 2);
}

// Seven statuses are active and 17 is the newest. A count of 0 or less falls back to five entries,
// and a count of 25 stops at the seven that exist.
TEST_F(StatusListTest, TopListFillsAtMostTheCountAsked)
{
    for (int id : {2, 3, 4, 5, 7, 8, 17}) {
        CommonUnits_AddStatus(id, "");
    }
    struct Case {
        int count;
        int filled;
    };
    for (const Case& c : {Case{0, 5}, Case{-3, 5}, Case{1, 1}, Case{3, 3}, Case{7, 7}, Case{25, 7}}) {
        SCOPED_TRACE(c.count);
        TopPhoneStateList list;
        // No status used here has id 99, so an entry that still holds 99 after the call was not
        // written to.
        for (PhoneStateData& d : list.arrState) {
            d.iStatusId = 99;
        }
        list.iCount = c.count;
        ASSERT_TRUE(CommonUnits_GetTopStateList(&list));
        // The caller's count is left as it was, even when fewer entries were filled: 25 stays 25
        // with seven filled.
        EXPECT_EQ(list.iCount, c.count);
        EXPECT_EQ(list.arrState[0].iStatusId, 17);
        EXPECT_NE(list.arrState[c.filled - 1].iStatusId, 99);
        // With the check before it, this pins the exact end: for a count of 3, entry 2 is written
        // and entry 3 is not.
        EXPECT_EQ(list.arrState[c.filled].iStatusId, 99);
    }
    EXPECT_FALSE(CommonUnits_GetTopStateList(nullptr));
}

TEST_F(StatusListTest, PopupOpensOnlyOnTheIdleWindow)
{
    CommonUnits_AddStatus(12, "2");
    CommonUnits_AddStatus(7, "");

    // While another window is on top, the request is dropped without a trace: status 12 keeps
    // popup status 1, so it can still pop up later.
    platform::ui::setTopWndIdle(false);
    CommonUnits_PopupStatus(12);
    EXPECT_EQ(CommonUnits_GetPopupStatus(12), 1);
    EXPECT_THAT(platform::journal::entriesStartingWith("IdleScreenUI_"), IsEmpty());

    platform::ui::setTopWndIdle(true);
    CommonUnits_PopupStatus(12);
    CommonUnits_PopupStatus(7);
    CommonUnits_PopupStatus(11);  // not active: the popup opens all the same
    EXPECT_EQ(CommonUnits_GetPopupStatus(12), 2);
    EXPECT_EQ(CommonUnits_GetPopupStatus(7), 2);
    // A status that is not in the list answers 0, which is distinct from the popup states 1 to 3,
    // and asking for its popup does not add it.
    EXPECT_EQ(CommonUnits_GetPopupStatus(11), 0);
    // Three popup calls leave two entries, so one of the calls opens no window although both
    // active statuses now count as shown.
    EXPECT_THAT(platform::journal::entriesStartingWith("IdleScreenUI_"),
                ElementsAre("IdleScreenUI_PopupMissCall(0)", "IdleScreenUI_PopupNetWorkMessage(0)"));

    // Clearing the flag moves 12 from shown (2) to no popup (3), and a click afterwards does not
    // bring the popup back.
    CommonUnits_ClearPopupFlag(12);
    EXPECT_EQ(CommonUnits_GetPopupStatus(12), 3);
    CommonUnits_ClickStatus(12);
    EXPECT_EQ(CommonUnits_GetPopupStatus(12), 3);
}

TEST_F(StatusListTest, VoiceMailPopupFollowsItsSetting)
{
    CommonUnits_TurnOffStatusMgr();  // the running list, made with the factory settings
    // The setting is changed after the manager exists, so it is the message for group 97, not the
    // creation, that must bring in the new mode.
    configParser_SetConfigString("EnableNewVoiceMailPopWind", "0");
    Post(CONFIG_MSG_BCAST_CHANGED, 97, 0);
    CommonUnits_AddStatus(13, "1");
    CommonUnits_AddStatus(12, "1");
    EXPECT_EQ(CommonUnits_GetPopupStatus(13), 3);
    // The missed-call status is raised under the same conditions and still wants its popup, so
    // this setting affects 13 alone.
    EXPECT_EQ(CommonUnits_GetPopupStatus(12), 1);

    // An active voice-mail status keeps its popup status; the next one gets the new mode.
    configParser_SetConfigString("EnableNewVoiceMailPopWind", "1");
    // Group 96 does not make the manager read the setting again, so the add that follows still
    // gets the old mode 3.
    Post(CONFIG_MSG_BCAST_CHANGED, 96, 0);
    CommonUnits_AddStatus(13, "2");
    EXPECT_EQ(CommonUnits_GetPopupStatus(13), 3);
    Post(CONFIG_MSG_BCAST_CHANGED, 97, 0);
    EXPECT_EQ(CommonUnits_GetPopupStatus(13), 3);
    CommonUnits_AddStatus(13, "3");
    EXPECT_EQ(CommonUnits_GetPopupStatus(13), 1);
}

// The modes read by the first manager outlive it. With the setting at 1, statuses 12 and 13 get
// mode 3 while the network fault 10 keeps mode 1. This works in any test order because SetUp makes
// the manager forget those first values.
TEST_F(StatusListTest, PopupModesAreReadOnceByTheFirstManager)
{
    configParser_SetConfigInt("StatusChangeIsNotPopWind", 1);
    CommonUnits_AddStatus(12, "");
    CommonUnits_AddStatus(13, "");
    CommonUnits_AddStatus(10, "");
    EXPECT_EQ(StatusList(), (std::vector<Entry>{{10, "", 1}, {13, "", 3}, {12, "", 3}}));

    // A manager made again starts from the first values.
    NS_CU::CStatusManager::ReleaseInstance();
    configParser_SetConfigInt("StatusChangeIsNotPopWind", 0);
    CommonUnits_AddStatus(12, "");
    // The setting is back to 0, which would give 1 if the new manager had read it; 3 shows that
    // the remembered value was used.
    EXPECT_EQ(CommonUnits_GetPopupStatus(12), 3);
}

// One network event: the device state when the message arrives, the list before it, the message
// with its two parameters, and what must follow. Both lists are newest first. The last two fields
// tell whether the network backlight event is active and whether action URL 38 is sent once.
struct NetCase {
    const char* name;
    bool ready, cable, conflict;
    std::vector<Entry> before;
    unsigned int message;
    QEL_WPARAM w;
    QEL_LPARAM l;
    std::vector<Entry> after;
    bool backlight;
    bool actionUrl;
};

TEST_F(StatusListTest, NetworkCableConflictVpnAndMessage2613)
{
    // The same message can give opposite results, because the device state decides. 0x2001 removes
    // fault 10 when the network is ready and adds "Network Unavailable" when it is not. 0x2005
    // with first parameter 0 removes the fault when the cable is in and keeps it when the cable is
    // out.
    const std::vector<NetCase> cases = {
        {"address changed, network ready", true, true, false, {{10, "x", 1}}, 0x2002, 0, 0, {}, true, true},
        {"network changed, ready", true, true, false, {{10, "x", 1}}, 0x2001, 0, 0, {}, true, false},
        {"network changed, not ready", false, true, false, {}, 0x2001, 0, 0, {{10, "Network Unavailable", 1}}, true,
         false},
        {"address changed, not ready", false, true, false, {{2, "", 3}}, 0x2002, 0, 0,
         {{10, "Network Unavailable", 1}, {2, "", 3}}, true, false},
        {"cable gone", true, false, false, {}, 0x2003, 0, 0, {{10, "Cable Disconnect", 1}}, true, false},
        {"cable back", true, true, false, {{10, "Cable Disconnect", 1}}, 0x2004, 0, 0,
         {{10, "Cable Disconnect", 1}}, false, false},
        {"conflict over, cable in", true, true, false, {{10, "IP conflict", 1}}, 0x2005, 0, 0, {}, true, false},
        {"conflict over, cable out", true, false, false, {{10, "IP conflict", 1}}, 0x2005, 0, 0,
         {{10, "IP conflict", 1}}, false, false},
        {"conflict", true, true, true, {}, 0x2005, 1, 0, {{10, "IP conflict", 1}}, true, false},
        {"conflicted", true, true, true, {}, 0x2005, 2, 1, {{10, "IP Conflicted", 1}}, false, false},
        {"other conflict report", true, true, true, {}, 0x2005, 3, 0, {}, false, false},
        {"message 0x2008", false, false, false, {}, 0x2008, 0, 0, {}, false, false},
        {"2613 on", true, true, false, {}, 0xa35, 1, 0, {{5, "", 3}}, false, false},
        {"2613 off", true, true, false, {{5, "", 3}}, 0xa35, 0, 0, {}, false, false},
        {"VPN up", true, true, false, {}, 0x10102, 1, 0, {{8, "", 3}}, false, false},
        {"VPN down", true, true, false, {{8, "", 3}}, 0x10102, 0, 0, {}, false, false},
    };
    for (const NetCase& c : cases) {
        SCOPED_TRACE(c.name);
        NS_CU::CStatusManager::ReleaseInstance();
        backlight_UnInit();
        // A working network is set first because a new manager looks for faults itself and would
        // otherwise add a 10 that the row does not list.
        SetNetwork(true, true, false);
        CommonUnits_TurnOffStatusMgr();
        // Adding puts a status at the front, so the newest-first list is walked from its end. For
        // {10, 2}, adding 2 and then 10 restores that order.
        for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) {
            CommonUnits_AddStatus(it->id, it->text);
        }
        // The backlight is started and the journal emptied after the initial statuses are in
        // place, so that the checks concern the posted message.
        backlight_Init();
        platform::journal::clear();
        // The device state has to be written before the message goes out, since the outcome
        // depends on the state at that moment.
        SetNetwork(c.ready, c.cable, c.conflict);
        Post(c.message, c.w, c.l);
        EXPECT_EQ(StatusList(), c.after);
        EXPECT_EQ(backlight_IsEventActive(BACK_LIGHT_NETWORK), c.backlight);
        EXPECT_EQ(platform::journal::entriesStartingWith("ActionUR_SendUrl(38)").size(), c.actionUrl ? 1u : 0u);
    }
}

// An answer of 0 does not mean that a message has no effect: 0xa35, which is 2613 in decimal, adds
// status 5 in the table above when it is posted.
TEST_F(StatusListTest, HandlerAnswersOnlyTheVpnMessage)
{
    QEL_MsgQueueHelper::msgObject vpn(0x10102, 1, 0);
    QEL_MsgQueueHelper::msgObject ring(0xa35, 1, 0);
    EXPECT_EQ(NS_CU::CStatusManager::OnStatusMessage(vpn), 1);
    EXPECT_EQ(NS_CU::CStatusManager::OnStatusMessage(ring), 0);
}

TEST_F(StatusListTest, FaultFoundAtCreationLightsTheBacklightOnceItExists)
{
    // Start-up: the list is made before the backlight is started.
    SetNetwork(false, true, false);
    // Turning notifications off is the call that makes the manager here. It finds the network not
    // ready and lists status 10 with an empty text.
    CommonUnits_TurnOffStatusMgr();
    EXPECT_EQ(StatusList(), (std::vector<Entry>{{10, "", 1}}));
    backlight_Init();
    // Starting the backlight is not enough to light it; the event becomes active when the loop
    // next runs. Without that delay, a fault found before the backlight exists would have nothing
    // to light.
    EXPECT_FALSE(backlight_IsEventActive(BACK_LIGHT_NETWORK));
    platform::runUntilIdle();
    EXPECT_TRUE(backlight_IsEventActive(BACK_LIGHT_NETWORK));
}

TEST_F(StatusListTest, CreationFindsCableConflictAndVpn)
{
    struct Case {
        bool ready, cable, conflict;
        bool fault;
    };
    root.write("/tmp/openvpn_status ", "[link_status]\nlink = 1\n");
    // Any one of the three conditions is enough for a fault: network not ready, cable out or
    // address conflict. Just the first row, with none of them, leaves status 10 out.
    for (const Case& c : {Case{true, true, false, false}, Case{true, false, false, true},
                          Case{true, true, true, true}, Case{false, true, false, true}}) {
        NS_CU::CStatusManager::ReleaseInstance();
        SetNetwork(c.ready, c.cable, c.conflict);
        // Status 8 comes before 10 in the newest-first list, so the fault is expected to be raised
        // before the VPN status when a manager is made.
        std::vector<Entry> expected = {{8, "", 3}};
        if (c.fault) {
            expected.push_back({10, "", 1});
        }
        // Reading the list makes the new manager, so the network state written just above is the
        // one it finds.
        EXPECT_EQ(StatusList(), expected);
    }
}

TEST_F(StatusListTest, ReleasedListStopsListeningAndStartsEmpty)
{
    StartNotifying();
    CommonUnits_AddStatus(2, "");
    NS_CU::CStatusManager::ReleaseInstance();
    // With a manager listening, this message would add status 5. The empty list below shows that
    // nothing was carried over to the new manager.
    Post(0xa35, 1, 0);
    platform::clearNotifications();
    EXPECT_THAT(StatusList(), IsEmpty());
    CommonUnits_AddStatus(4, "");
    // The earlier manager had notifications on and the new one does not inherit that, so this add
    // goes unannounced.
    EXPECT_EQ(Changed(), 0);
}

// The Bluetooth thread raises and clears its statuses while the main thread
// reads the list, handles network messages and changes other statuses.
TEST_F(StatusListTest, StatusesFromAnotherThreadWhileTheMainThreadReads)
{
    StartNotifying();
    // The stop flag is atomic because both threads use it. The violation count needs no
    // protection, as the main thread alone touches it.
    std::atomic<bool> stop{false};
    int violations = 0;
    std::thread bluetooth([&] {
        for (int i = 0; i < 3000 && !stop.load(); ++i) {
            // Even rounds raise 23 and odd rounds raise 24, so each add replaces the other one if
            // it is active. Removing 23 clears an active 24 as well.
            CommonUnits_AddStatus(i % 2 == 0 ? 23 : 24, "bt");
            if (i % 3 == 0) {
                CommonUnits_RemoveStatus(23);
            }
            CommonUnits_RefreshStatus(24, std::to_string(i));
        }
    });
    for (int i = 0; i < 3000; ++i) {
        TopPhoneStateList list;
        list.iCount = 20;
        CommonUnits_GetTopStateList(&list);
        // 23 and 24 share one group, so a consistent copy of the list holds at most one of them.
        // Two would mean that the list was read in the middle of a change.
        int bluetoothEntries = 0;
        for (const PhoneStateData& d : list.arrState) {
            bluetoothEntries += d.iStatusId == 23 || d.iStatusId == 24;
        }
        if (bluetoothEntries > 1) {
            ++violations;
        }
        CommonUnits_AddStatus(12, std::to_string(i));
        if (i % 5 == 0) {
            CommonUnits_RemoveStatus(12);
            // The network message makes the main thread work on the list from inside a handler,
            // next to its direct calls and the other thread's changes.
            Post(0x2001, 0, 0);
        }
        platform::runUntilIdle();
    }
    // The other thread is told to stop and joined before the last checks; otherwise it could still
    // put its own status in front of the one added below.
    stop = true;
    bluetooth.join();
    platform::runUntilIdle();
    EXPECT_EQ(violations, 0);
    CommonUnits_AddStatus(23, "on");
    EXPECT_EQ(StatusList().front(), (Entry{23, "on", 3}));
    // How the two threads interleave varies from run to run, so the number of notifications cannot
    // be checked exactly.
    EXPECT_GT(Changed(), 0);
}

}  // namespace
