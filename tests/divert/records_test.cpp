// Forward and DND records, the key=value readers, and loading and saving
// both stores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CommonUnits/commonunits_status.h"
#include "config/configParser.h"
#include "divert_fixture.h"
#include "platform/log_capture.h"

using testing::HasSubstr;

namespace {

using divtest::DivertTest;

// Logged when a kind is switched on while neither the call nor the record supplies a target. An
// empty string counts as no target here.
const char kNoTarget[] = "Warning! Try to enable no target forward !\n";

TEST(ForwardRecordTest, SetForwardElemStepByStep)
{
    // One record lives through all the steps, so the rows depend on their order. The last row can
    // switch busy on without a target because the fourth row stored 2001 and the off step kept it.
    CFWDData data;
    const Code_Info_s codes = {"*71", "*72"};
    const struct {
        const char* what;
        int type;
        int on;
        const char* target;
        const Code_Info_s* codes;
        // A ring count is taken for the no-answer kind alone. The 9 passed for always leaves its
        // count at -1, while the 4 passed for no-answer is stored.
        int ring;
        bool changed;
        // Bit set of the kinds that are on: always is 1, busy 2 and no-answer 4. Setting codes or
        // ring times does not switch a kind on, so it stays 2 through those rows.
        int typeSet;   // after the step
        // Kinds changed so far, in the same bits. It accumulates over the steps: busy gives 2, the
        // codes of always make it 3, the no-answer ring times make it 7, and it stays 7 until
        // RemainFwdType clears it.
        int changedType;
        const char* log;
    } steps[] = {
        {"kind 3 is no kind", 3, 1, "2000", nullptr, FWD_RING_TIMES_NONE, false, 0, 0, ""},
        {"on without any target", FWD_TYPE_BUSY, 1, nullptr, nullptr, FWD_RING_TIMES_NONE, false, 0, 0, kNoTarget},
        {"on with an empty target", FWD_TYPE_BUSY, 1, "", nullptr, FWD_RING_TIMES_NONE, false, 0, 0, kNoTarget},
        {"on with a target", FWD_TYPE_BUSY, 1, "2001", nullptr, FWD_RING_TIMES_NONE, true, 2, 2, ""},
        {"the same again", FWD_TYPE_BUSY, 1, "2001", nullptr, FWD_RING_TIMES_NONE, false, 2, 2, ""},
        {"codes alone", FWD_TYPE_ALWAYS, 0, nullptr, &codes, FWD_RING_TIMES_NONE, true, 2, 3, ""},
        {"ring times of always are ignored", FWD_TYPE_ALWAYS, 0, nullptr, nullptr, 9, false, 2, 3, ""},
        {"no-answer ring times", FWD_TYPE_NO_ANSWER, 0, nullptr, nullptr, 4, true, 2, 7, ""},
        {"off keeps the target", FWD_TYPE_BUSY, 0, nullptr, nullptr, FWD_RING_TIMES_NONE, true, 0, 7, ""},
        {"on again with the stored target", FWD_TYPE_BUSY, 1, nullptr, nullptr, FWD_RING_TIMES_NONE, true, 2, 7, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Clears what the step before left pending. Without this the row that repeats the same
        // target would still show FWD_SYNC_ALL from the row above it.
        data.RemoveSyncSendTypes(FWD_SYNC_ALL);
        platform::LogCapture log;
        EXPECT_EQ(data.SetForwardElem(s.type, s.on, s.target, s.codes, s.ring), s.changed);
        EXPECT_EQ(data.GetForwardType(), s.typeSet);
        EXPECT_EQ(data.GetChangedType(), s.changedType);
        EXPECT_EQ(data.GetSyncSendTypes(), s.changed ? FWD_SYNC_ALL : 0) << "every kind pending after a change";
        // An empty text in the table means that the log is not checked, not that nothing may be
        // logged.
        if (*s.log != '\0') {
            EXPECT_TRUE(log.contains(s.log)) << log.all();
        }
    }
    EXPECT_EQ(data.GetForwardElem(FWD_TYPE_BUSY)->strTarget, "2001");
    EXPECT_STREQ(data.GetForwardElem(FWD_TYPE_ALWAYS)->objCodeInfo.GetOnCode(), "*71");
    EXPECT_EQ(data.GetForwardElem(FWD_TYPE_ALWAYS)->iRingCount, -1);
    EXPECT_EQ(data.GetForwardElem(FWD_TYPE_NO_ANSWER)->iRingCount, 4);

    platform::LogCapture log;
    // A lookup with an unknown kind yields null and a log line, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(data.GetForwardElem(8), nullptr);
    EXPECT_TRUE(log.contains("Error!! Invalid Forward Type [8] !\n"));
    // Starts a new round of changes: the changed set drops from 7 to 0 and the set that is on now,
    // busy alone, is kept as the remaining type 2.
    data.RemainFwdType();
    EXPECT_EQ(data.GetChangedType(), 0);
    EXPECT_EQ(data.GetRemainType(), 2);
}

TEST(DndRecordTest, SetDNDDataStepByStep)
{
    CDNDData data;
    const struct {
        const char* what;
        int on;
        const char* onCode;
        const char* offCode;
        // Expected both as the return value and from GetChanged. The flag describes the latest
        // call and does not add up, so a repeated call takes it back to 0.
        int changed;
        // New codes alone leave just the feature code pending, while a switch on or off leaves
        // every kind pending. Forward differs: there new codes mark every kind.
        int pending;
    } steps[] = {
        {"nothing new", 0, nullptr, nullptr, 0, 0},
        {"on", 1, nullptr, nullptr, 1, FWD_SYNC_ALL},
        {"codes changed", 1, "*78", "*79", 1, FWD_SYNC_FEATURE_CODE},
        {"the same codes", 1, "*78", "*79", 0, 0},
        {"off", 0, nullptr, nullptr, 1, FWD_SYNC_ALL},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        data.RemoveSyncSendTypes(FWD_SYNC_ALL);
        EXPECT_EQ(data.SetDNDData(s.on, s.onCode, s.offCode), s.changed);
        EXPECT_EQ(data.GetChanged(), s.changed);
        EXPECT_EQ(data.GetSyncSendTypes(), s.pending);
        EXPECT_EQ(data.IsOn(), s.on);
    }
}

TEST(TextReaderTest, StringAndIntValues)
{
    const struct {
        const char* text;
        const char* key;
        bool found;
        const char* value;  // out after the call ("untouched" when kept)
    } strings[] = {
        {"a=1&b=22", "b", true, "22"},
        {"a=&b=2", "a", true, ""},
        {"a&b=2", "a", true, ""},                                   // no '=': found, empty
        {"a=1", "c", false, "untouched"},
        {"x=sip:b=7@h&b=8", "b", true, "8"},                        // a value cannot pose as a key
        {"ab=1&b=2", "b", true, "2"},
        {"bb=1", "b", false, "untouched"},                          // a longer key is another key
        {nullptr, "b", false, "untouched"},
        {"b=1", "", false, "untouched"},
    };
    for (const auto& c : strings) {
        SCOPED_TRACE(std::string(c.text != nullptr ? c.text : "(null)") + " / " + c.key);
        char out[128];
        // Filled beforehand so that a failed read can be told from one that found an empty value:
        // a miss leaves the buffer alone, while "a=" overwrites it with an empty string.
        strcpy(out, "untouched");
        EXPECT_EQ(GetStringValue(c.text, c.key, out), c.found);
        EXPECT_STREQ(out, c.value);
    }
    char out[128];
    EXPECT_FALSE(GetStringValue("b=1", "b", nullptr));
    const std::string longValue(200, 'x');
    // The reader is not told the buffer size, so a caller has to supply at least 128 bytes. Of the
    // 200 characters 127 are copied and the last byte holds the terminator; the call still reports
    // success.
    EXPECT_TRUE(GetStringValue(("t=" + longValue + "&u=1").c_str(), "t", out));
    EXPECT_EQ(std::string(out), std::string(127, 'x')) << "cut to 127 characters";

    // A number is read as far as its digits go, so "12abc" gives 12. A value with no leading
    // number, or one too large for an int such as 99999999999, counts as not found.
    const struct {
        const char* text;
        const char* key;
        bool found;
        int value;
    } ints[] = {
        {"account=3&x=1", "account", true, 3}, {"a=-4", "a", true, -4},   {"a=x1", "a", false, 77},
        {"a=", "a", false, 77},                {"a", "a", false, 77},     {"t=account=3", "account", false, 77},
        {"a=12abc", "a", true, 12},            {"a=99999999999", "a", false, 77},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key);
        // Set again for every row, so that a failed read is seen to keep the caller's default of
        // 77.
        int value = 77;
        EXPECT_EQ(GetIntValue(c.text, c.key, value), c.found);
        EXPECT_EQ(value, c.value);
    }
    int value = 77;
    EXPECT_FALSE(GetIntValue(nullptr, "a", value));
    EXPECT_FALSE(GetIntValue("a=1", nullptr, value));
}

// ---------------------------------------------------------------- stores

class StoreTest : public DivertTest {};

TEST_F(StoreTest, PhoneWideLoadReadsOnlyOneAsOn)
{
    set("AlwaysForwardSwitch", 2);
    set("AlwaysForwardTarget", "2000");
    set("BusyForwardSwitch", 1);
    set("BusyForwardTarget", "2001");
    set("NoAnswerForwardSwitch", 1);  // no target: refused, with the rest of the kind
    set("NoAnswerForwardDelayTime", 3);
    set("DndStatus", 7);
    // The settings have to be in place before this call, which loads the records from them.
    start();
    // The switch value 2 leaves always off, yet its target is still loaded. No-answer is on
    // without a target, so the whole kind is dropped and its delay of 3 is lost too, leaving -1.
    EXPECT_EQ(forward(0), "always=0,2000 busy=1,2001 noans=0,,-1");
    EXPECT_EQ(fwd_IsForwardOn(0, FWD_TYPE_ALWAYS), 0);
    EXPECT_EQ(fwd_IsForwardOn(5, FWD_TYPE_BUSY), 1) << "the phone-wide state serves every line";
    // DND is less strict than forward: the stored 7 counts as on, where a forward switch has to be
    // exactly 1.
    EXPECT_EQ(dnd_IsDNDOn(-1), 1);
    EXPECT_THAT(statuses(), testing::UnorderedElementsAre(PHONE_STATUS_DND, PHONE_STATUS_FORWARD));
}

TEST_F(StoreTest, PerLineLoadAndItsDefaults)
{
    set("ForwardMode", 1);
    set("DndMode", 1);
    writeUserIni("[Account1]\nAF_Enable=1\nAF_Target=2000\nAF_On_Code=*72\nBF_Enable=1\nTF_Target=2002\n"
                 "[Account2]\nTimeout=2\nTF_Enable=2\nTF_Target=3000\n"
                 "[DNDAccount3]\nDND=5\nDND_On_Code=*78\n");
    start();
    // Per line the default ring count is 5, while an untouched phone-wide record shows -1.
    EXPECT_EQ(forward(0), "always=0, busy=0, noans=0,,5") << "a line without a section: the defaults";
    // A target without its enable key is loaded and the kind stays off, as 2002 shows.
    EXPECT_EQ(forward(1), "always=1,2000 busy=0, noans=0,2002,5") << "busy on without a target is refused";
    EXPECT_EQ(forward(2), "always=0, busy=0, noans=0,3000,2") << "only 1 is on";
    EXPECT_STREQ(fwd()->GetFWDElemData(1, FWD_TYPE_ALWAYS)->objCodeInfo.GetOnCode(), "*72");
    // The stored 5 is read as on, the same rule as in the phone-wide store.
    EXPECT_EQ(dnd_IsDNDOn(3), 1);
    EXPECT_EQ(dnd_IsDNDOn(0), 0);
    EXPECT_EQ(statuses(), std::vector<int>{}) << "the default line 0 has neither";
}

TEST_F(StoreTest, DamagedUserIniKeepsWhatIsReadable)
{
    set("ForwardMode", 1);
    writeUserIni("[Account1]\nAF_Enable=1\nthis is no ini line\nAF_Target=2000\n\x01\x02garbage\n[Account2\n");
    platform::LogCapture log;
    start();
    EXPECT_EQ(forward(1), "always=1,2000 busy=0, noans=0,,5");
    EXPECT_EQ(forward(2), "always=0, busy=0, noans=0,,5");
}

TEST_F(StoreTest, PerLineSaveWritesOnlyTheChangedKinds)
{
    set("ForwardMode", 1);
    writeUserIni("[Account1]\nAF_Enable=1\nAF_Target=2000\n");
    start();
    configChange(1);  // a reload that changes nothing: the reference point
    // Edited behind the library's back: a save of another kind keeps it.
    writeUserIni("[Account1]\nAF_Enable=1\nAF_Target=9999\n");
    // Changes busy alone. The record in memory still holds 2000 for always, so writing the whole
    // record would overwrite the 9999 in the file.
    EXPECT_EQ(fwd_SyncForwardData(1, FWD_TYPE_BUSY, 1, "2001", 0), 1);
    // The comparison is exact: existing lines keep their spelling without spaces, new keys are
    // appended to the section, and codes that are not set are written as empty values.
    EXPECT_EQ(userIni(), "[Account1]\nAF_Enable=1\nAF_Target=9999\nBF_Enable = 1\nBF_Target = 2001\n"
                         "BF_On_Code = \nBF_Off_Code = \n");
    // The no-answer kind writes its ring times too.
    EXPECT_EQ(fwd_SyncForwardData(1, FWD_TYPE_NO_ANSWER, 1, "2002", 4), 1);
    EXPECT_THAT(userIni(), HasSubstr("TF_Enable = 1\nTF_Target = 2002\nTF_On_Code = \nTF_Off_Code = \nTimeout = 4\n"));
    EXPECT_THAT(userIni(), HasSubstr("AF_Target=9999\n"));
}

TEST_F(StoreTest, PhoneWideSaveWritesOnlyTheChangedKinds)
{
    set("AlwaysForwardSwitch", 1);
    set("AlwaysForwardTarget", "2000");
    start();
    configChange(1);                     // a reload that changes nothing: the reference point
    set("AlwaysForwardTarget", "9999");  // behind the library's back
    EXPECT_EQ(fwd_SyncForwardData(0, FWD_TYPE_BUSY, 1, "2001", 0), 1);
    EXPECT_EQ(configParser_GetConfigString("BusyForwardTarget"), "2001");
    EXPECT_EQ(configParser_GetConfigInt("BusyForwardSwitch"), 1);
    EXPECT_EQ(configParser_GetConfigString("AlwaysForwardTarget"), "9999");
    // The saved type is the full set that is on, not just the kind that changed: always 1 plus
    // busy 2 gives 3.
    EXPECT_EQ(configParser_GetConfigInt("ForwardTypeLastSaved"), 3);
}

TEST_F(StoreTest, LastSavedTypeSurvivesAnAllOffReload)
{
    set("ForwardTypeLastSaved", 6);
    set("BusyForwardTarget", "2001");
    start();
    // The stored target alone does not switch busy on, so the set is empty and the earlier 6 is
    // left in place.
    EXPECT_EQ(configParser_GetConfigInt("ForwardTypeLastSaved"), 6) << "all off: nothing written";
    set("BusyForwardSwitch", 1);
    configChange(1);
    EXPECT_EQ(configParser_GetConfigInt("ForwardTypeLastSaved"), 2);
    set("BusyForwardSwitch", 0);
    configChange(1);
    // Busy is off again, but an empty set does not replace the saved one, so the last set that was
    // on can still be found.
    EXPECT_EQ(configParser_GetConfigInt("ForwardTypeLastSaved"), 2) << "the set that was on before the reload";
}

TEST_F(StoreTest, DndSavesPhoneWideAndPerLine)
{
    start();
    // Each press toggles the state and saves it at once; the return value 1 reports a change.
    EXPECT_EQ(dnd_OnProgrammableKeyPress(), 1);
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 1);
    EXPECT_EQ(dnd_OnProgrammableKeyPress(), 1);
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 0) << "two presses bring the old value back";

    set("DndMode", 1);
    // The new mode takes effect with this notification. The calls after it work on line records
    // and save to the user file, no longer to DndStatus.
    configChange(30);
    EXPECT_EQ(dnd_On(3), 1);
    EXPECT_EQ(userIni(), "[DNDAccount3]\nDND = 1\nDND_On_Code = \nDND_Off_Code = \n");
    // The return value tells whether the record changed, not whether DND is on.
    EXPECT_EQ(dnd_On(3), 0) << "nothing changed";
}

TEST_F(StoreTest, InvalidAccountsChangeAndSendNothing)
{
    set("ForwardMode", 1);
    set("DndMode", 1);
    start();
    const std::string invalid = "Invalid LineId [";
    const struct {
        const char* what;
        // Lambdas without captures convert to a plain function pointer, which lets calls with
        // different signatures share one table.
        int (*call)();
        // The last row expects 1: resetting the sync state of an invalid line logs the error but
        // still reports success.
        int expected;
    } calls[] = {
        {"forward off of line 7", [] { return CFWDMng::GetInstance()->Off(7, 1); }, 0},
        {"dnd on line 6", [] { return dnd_On(6); }, 0},
        {"dnd on line -1", [] { return dnd_On(-1); }, 0},
        {"dnd off line 9", [] { return dnd_Off(9); }, 0},
        {"send to line 9", [] { return CFWDMng::GetInstance()->SendSyncStatus(FWD_SYNC_ALL, 9, 1); }, 0},
        {"server state of line 6", [] { return fwd_SyncForwardData(6, FWD_TYPE_ALWAYS, 1, "1", 0); }, 0},
        {"forward of line 8", [] { return fwd_IsForwardOn(8, 0); }, 0},
        {"server control of line 6", [] { return fwd_IsForwardSync(6, FWD_TYPE_BUSY); }, 0},
        {"dnd reset of line 9", [] { return dnd_ResetSyncStatus(9); }, 1},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_TRUE(log.contains(invalid)) << log.all();
    }
    platform::LogCapture log;
    // The line is valid and the kind is not. 3 equals the bits of always and busy together, and
    // such a combination is refused instead of being applied to both.
    EXPECT_EQ(fwd_SyncForwardData(0, static_cast<ForwardType>(3), 1, "1", 0), 0);
    EXPECT_TRUE(log.contains("Error!! Invalid Forward Type [3] !\n"));
    EXPECT_EQ(fwd_IsForwardSync(0, FWD_TYPE_ALWAYS), 0) << "no flag changed";
    EXPECT_EQ(fwd_IsForwardSync(0, FWD_TYPE_BUSY), 0);
    EXPECT_EQ(fwd_GetFWDElemData(6, FWD_TYPE_ALWAYS), nullptr);
    EXPECT_EQ(fwd_GetFWDElemData(0, static_cast<ForwardType>(3)), nullptr);
    // A refused call must leave no trace: no user file is created, no message goes to the SIP
    // client and no event is raised.
    EXPECT_FALSE(root.exists("/config/user/user.ini"));
    EXPECT_TRUE(platform::remoteMessages("app_sipClient0").empty());
    EXPECT_TRUE(events().empty());
}

}  // namespace
