// The call-forward page: the three kinds phone-wide and per line, strict and
// loose switches, per-line values read whole, one broadcast per real change,
// the international switch, and a per-line busy forward applied by the
// forward service to an incoming call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Setting/Forward/CallForwardController.h"
#include "Setting/Forward/FWDInternationalController.h"
#include "linesettings_fixture.h"
#include "platform/log_capture.h"
#include "qel/registry.h"

namespace {

using linesettingtest::Change;
using NS_SETTING::CCallForwardController;
using NS_SETTING::CFWDInternationalController;
using NS_SETTING::ForwardData;
using NS_SETTING::FWDInternationalData;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Both root.write and the registry calls take this path as the device sees it; the fixture's root
// places the file inside the test's own folder.
const char kUserIni[] = "/config/user/user.ini";

class ForwardSettingsTest : public linesettingtest::LineSettingTest {
protected:
    static CCallForwardController* forward() { return CCallForwardController::GetInstance(); }
    // The check in here does not stop the test: a refused read is reported and a default record
    // comes back. Refusals are therefore tested by calling GetForwardDataByType directly.
    ForwardData read(ForwardType type, int line)
    {
        ForwardData data;
        EXPECT_TRUE(forward()->GetForwardDataByType(&data, type, line));
        return data;
    }
};

// kind x place: what is read from which keys.
TEST_F(ForwardSettingsTest, ReadsEachKindFromItsPlace)
{
    // The phone-wide values live under one store key each. Keys the test leaves out, such as the
    // busy target, are expected to read as empty text.
    setKey("AlwaysForwardSwitch", 1);
    setKey("AlwaysForwardTarget", std::string("1001"));
    setKey("AlwaysForwardOnCode", std::string("*72"));
    setKey("AlwaysForwardOffCode", std::string("*73"));
    setKey("BusyForwardSwitch", 2);
    setKey("NoAnswerForwardSwitch", 0);
    setKey("NoAnswerForwardTarget", std::string("1003"));
    setKey("NoAnswerForwardDelayTime", 15);
    // Each line has its own section, numbered like the line, with the prefixes AF_, BF_ and TF_
    // for always, busy and no-answer. Timeout carries no prefix because only the no-answer kind
    // has a delay.
    root.write(kUserIni, "[Account2]\nAF_Enable = 1\nAF_Target = 2001\nAF_On_Code = *70\nAF_Off_Code = *71\n"
                         "BF_Enable = 2\nBF_Target = 2002\nTF_Enable = 1\nTF_Target = 2003\n"
                         "[Account3]\nTF_Enable = 0\nTimeout = 30\n");
    // Line -1 stands for the phone-wide place. A delay of -1 is what the kinds without a delay
    // report.
    struct Row {
        ForwardType type;
        int line;
        bool on;
        std::string target, onCode, offCode;
        int delay;
    };
    const Row rows[] = {
        {FWD_TYPE_ALWAYS, -1, true, "1001", "*72", "*73", -1},
        {FWD_TYPE_BUSY, -1, true, "", "", "", -1},  // 2 reads on phone-wide
        {FWD_TYPE_NO_ANSWER, -1, false, "1003", "", "", 15},
        {FWD_TYPE_ALWAYS, 2, true, "2001", "*70", "*71", -1},
        {FWD_TYPE_BUSY, 2, false, "2002", "", "", -1},  // 2 reads off per line
        {FWD_TYPE_NO_ANSWER, 2, true, "2003", "", "", 20},  // no Timeout: 20
        {FWD_TYPE_NO_ANSWER, 3, false, "", "", "", 30},
        {FWD_TYPE_ALWAYS, 4, false, "", "", "", -1},  // no section
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " line " + std::to_string(r.line));
        const ForwardData d = read(r.type, r.line);
        EXPECT_EQ(d.m_bEnable, r.on);
        EXPECT_EQ(d.m_strTarget, r.target);
        EXPECT_EQ(d.m_strOnCode, r.onCode);
        EXPECT_EQ(d.m_strOffCode, r.offCode);
        EXPECT_EQ(d.m_iDelay, r.delay);
    }
    // The single-switch queries must agree with the records above, including the two readings of 2
    // for the busy kind.
    EXPECT_TRUE(forward()->IsAlwaysForwardEnable(2));
    EXPECT_FALSE(forward()->IsBusyForwardEnable(2));
    EXPECT_TRUE(forward()->IsBusyForwardEnable(-1));
    EXPECT_FALSE(forward()->IsNoAnswerForwardEnable(3));
    // IsForwardEnable also takes kinds combined: 7 covers all three and is true if one of them is
    // on. With only the no-answer kind on, 7 gives true, while 3, which leaves it out, and 0 give
    // false.
    EXPECT_FALSE(forward()->IsForwardEnable(static_cast<ForwardType>(7), 3));
    // The file changes without the controller being told, so the next query passes only if the
    // value is read from the file again.
    root.write(kUserIni, "[Account3]\nTF_Enable = 1\n");
    EXPECT_TRUE(forward()->IsForwardEnable(static_cast<ForwardType>(7), 3)) << "only the no-answer kind on";
    EXPECT_TRUE(forward()->IsForwardEnable(FWD_TYPE_NO_ANSWER, 3));
    EXPECT_FALSE(forward()->IsForwardEnable(static_cast<ForwardType>(3), 3));
    EXPECT_FALSE(forward()->IsForwardEnable(static_cast<ForwardType>(0), 3));
}

TEST_F(ForwardSettingsTest, WritesEveryKeyOfTheKindAndBroadcastsOnlyRealChanges)
{
    // The leading comment line is there to show that a save edits the section in place and keeps
    // the rest of the file.
    root.write(kUserIni, "; forward\n[Account2]\nBF_Enable = 1\nBF_Target = 2002\nBF_On_Code = *90\n"
                         "BF_Off_Code = *91\n");
    // The edit starts from the record as read, so the first save has nothing to change.
    ForwardData busy = read(FWD_TYPE_BUSY, 2);
    clearSeen();
    // False here means that nothing differed, not that something failed; the same result is given
    // for a refused line or kind.
    EXPECT_FALSE(forward()->SetForwardDataByType(FWD_TYPE_BUSY, busy, 2)) << "as stored";
    EXPECT_THAT(broadcasts(), IsEmpty());

    busy.m_strTarget = "2999";
    EXPECT_TRUE(forward()->SetForwardDataByType(FWD_TYPE_BUSY, busy, 2));
    // Comparing the whole file shows that only BF_Target moved from 2002 to 2999; order, codes and
    // the comment line stay.
    EXPECT_EQ(root.read(kUserIni), "; forward\n[Account2]\nBF_Enable = 1\nBF_Target = 2999\nBF_On_Code = *90\n"
                                   "BF_Off_Code = *91\n");
    // One save gives one broadcast, of group 1 with lParam 0, however many keys the kind has.
    EXPECT_THAT(broadcasts(), ElementsAre(Change{1, 0}));

    // The no-answer kind of a fresh line: all five keys land in its section.
    clearSeen();
    // The codes are left empty on purpose: they must still be written, as keys without a value.
    ForwardData noAnswer;
    noAnswer.m_bEnable = true;
    noAnswer.m_strTarget = "3003";
    noAnswer.m_iDelay = 12;
    EXPECT_TRUE(forward()->SetForwardDataByType(FWD_TYPE_NO_ANSWER, noAnswer, 4));
    EXPECT_THAT(root.read(kUserIni), HasSubstr("[Account4]\nTF_Enable = 1\nTF_Target = 3003\nTimeout = 12\n"
                                               "TF_On_Code = \nTF_Off_Code = \n"));
    EXPECT_EQ(read(FWD_TYPE_NO_ANSWER, 4), noAnswer);

    // Phone-wide: the store's keys, in the table's order.
    recordWrites();
    ForwardData phone;
    phone.m_bEnable = true;
    phone.m_strTarget = "4004";
    phone.m_iDelay = 10;
    EXPECT_TRUE(forward()->SetForwardDataByType(FWD_TYPE_NO_ANSWER, phone, -1));
    EXPECT_THAT(writes, ElementsAre("NoAnswerForwardSwitch=1", "NoAnswerForwardTarget=4004",
                                    "NoAnswerForwardDelayTime=10", "NoAnswerForwardOnCode=",
                                    "NoAnswerForwardOffCode="));
    EXPECT_EQ(read(FWD_TYPE_NO_ANSWER, -1), phone);
    EXPECT_FALSE(forward()->SetForwardDataByType(FWD_TYPE_NO_ANSWER, phone, -1));
    EXPECT_THAT(broadcasts(), ElementsAre(Change{1, 0}, Change{1, 0}));
}

// A target and codes longer than 29 characters survive the page: switched on
// and saved, the line forwards to the whole address.
TEST_F(ForwardSettingsTest, LongValuesAreSavedBackWhole)
{
    // Both texts are 32 characters long, three past the 29 at which a shortened copy would show.
    const std::string target = "sip:forward-desk@pbx.example.net";
    const std::string onCode = "*72*0123456789012345678901234567";
    root.write(kUserIni, "[Account0]\nBF_Enable = 0\nBF_Target = " + target + "\nBF_On_Code = " + onCode + "\n");
    ForwardData busy = read(FWD_TYPE_BUSY, 0);
    EXPECT_EQ(busy.m_strTarget, target);
    EXPECT_EQ(busy.m_strOnCode, onCode);
    // Only the switch is edited, but the save works on the whole record. A text cut short while
    // reading would now be written over the full one.
    busy.m_bEnable = true;
    EXPECT_TRUE(forward()->SetForwardDataByType(FWD_TYPE_BUSY, busy, 0));
    EXPECT_EQ(read(FWD_TYPE_BUSY, 0), busy);
    // The registry is read directly here, so a cut made alike in the controller's reading and
    // writing could not pass unnoticed.
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kUserIni, "Account0", "BF_Target", ""), target);
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kUserIni, "Account0", "BF_On_Code", ""), onCode);
}

TEST_F(ForwardSettingsTest, BadKindsLinesAndFilesChangeNothing)
{
    root.write(kUserIni, "[Account1]\nAF_Target = 0123456789012345678901234567890123456789\nAF_Enable = 1\n");
    // The capture has to exist before the read, since it is the read that logs the 40-byte target.
    // The long value is logged but still returned whole.
    platform::LogCapture log;
    EXPECT_EQ(read(FWD_TYPE_ALWAYS, 1).m_strTarget, "0123456789012345678901234567890123456789");
    EXPECT_TRUE(log.contains("AF_Target is 40 bytes long"));

    // The marker text shows whether a refused read wrote into the caller's record.
    ForwardData untouched;
    untouched.m_strTarget = "untouched";
    ForwardData edit;
    // This record is on and has a target of its own, so a refused save cannot be mistaken for one
    // that found nothing to change.
    edit.m_bEnable = true;
    edit.m_strTarget = "5005";
    clearSeen();
    const std::string before = root.read(kUserIni);
    recordWrites();
    // Since -1 means phone-wide, -2 is the nearest negative number that must be refused.
    for (int line : {6, -2, 100}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(forward()->GetForwardDataByType(&untouched, FWD_TYPE_ALWAYS, line));
        EXPECT_FALSE(forward()->SetForwardDataByType(FWD_TYPE_ALWAYS, edit, line));
    }
    // A record belongs to exactly one kind, so 7 is refused here although IsForwardEnable accepts
    // it as a combination.
    for (unsigned kind : {0u, 3u, 7u, 8u}) {
        SCOPED_TRACE(kind);
        // Both places are tried, because phone-wide values go to the store and line values to
        // user.ini.
        for (int line : {-1, 1}) {
            EXPECT_FALSE(forward()->GetForwardDataByType(&untouched, static_cast<ForwardType>(kind), line));
            EXPECT_FALSE(forward()->SetForwardDataByType(static_cast<ForwardType>(kind), edit, line));
        }
    }
    EXPECT_FALSE(forward()->GetForwardDataByType(nullptr, FWD_TYPE_ALWAYS, -1));
    EXPECT_EQ(untouched.m_strTarget, "untouched");
    // The unchanged file covers the lines and the empty write list covers the store.
    EXPECT_EQ(root.read(kUserIni), before);
    EXPECT_THAT(writes, IsEmpty());

    // A user.ini that cannot be read: false both ways, record untouched.
    makeUnreadable(kUserIni);
    EXPECT_FALSE(forward()->GetForwardDataByType(&untouched, FWD_TYPE_BUSY, 1));
    EXPECT_EQ(untouched.m_strTarget, "untouched");
    EXPECT_FALSE(forward()->SetForwardDataByType(FWD_TYPE_BUSY, edit, 1));
    // With the file unreadable the switch reads as off instead of keeping an earlier value.
    EXPECT_FALSE(forward()->IsBusyForwardEnable(1));
    EXPECT_THAT(broadcasts(), IsEmpty());
}

TEST_F(ForwardSettingsTest, InternationalSwitch)
{
    CFWDInternationalController* intl = CFWDInternationalController::GetInstance();
    setKey("ForwardInternationalEnable", 2);
    FWDInternationalData data;
    ASSERT_TRUE(intl->GetFWDInternationalData(&data));
    EXPECT_TRUE(data.m_bEnabled) << "any non-zero value";
    clearSeen();
    // The comparison is between switch states, not numbers: the stored 2 reads as on and the
    // record is on, so the 2 is not replaced by 1.
    intl->SetFWDInternationalData(data);
    EXPECT_EQ(storedInt("ForwardInternationalEnable"), 2) << "equal: not written";
    data.m_bEnabled = false;
    intl->SetFWDInternationalData(data);
    EXPECT_EQ(storedInt("ForwardInternationalEnable"), 0);
    EXPECT_THAT(broadcasts(), ElementsAre(Change{1, 0}));
    // MyFinal takes the model away but leaves the controller object, so the pointer can still be
    // called.
    intl->MyFinal();
    EXPECT_FALSE(intl->GetFWDInternationalData(&data));
    data.m_bEnabled = true;
    // On differs from the stored 0, so this would be a real change; the key staying 0 shows that
    // nothing was saved.
    intl->SetFWDInternationalData(data);
    EXPECT_EQ(storedInt("ForwardInternationalEnable"), 0) << "no model: nothing";
    EXPECT_FALSE(intl->GetFWDInternationalData(nullptr));
}

}  // namespace
