// Emergency numbers: the dialled-number list and the DND ring-through list.
#include <gtest/gtest.h>

#include "CommonUnits/Access/EmergencyManager.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "test_root.h"

namespace {

using NS_CU::CEmergencyManager;

// Checks numbers against two comma-separated settings: the emergency numbers that may be dialled
// and the callers that ring through DND. A test writes a list and asks at once; the manager
// notices a changed text during the query, so no reload call is needed. An empty dialled-number
// list falls back to built-in numbers. The DND list has no such fallback, and a switch of 0 turns
// it off.
class EmergencyTest : public phonetest::RootedTest {};

struct DialCase {
    const char* list;
    const char* number;
    // When set, the number may go on after a list item: "1125" matches 112. It does not work the
    // other way round, so "11" does not.
    bool prefix;
    bool expected;
};

TEST_F(EmergencyTest, DialledNumbersAgainstTheList)
{
    // Blanks are trimmed from the list items but not from the number, hence " 112" fails. The
    // empty items are tried with prefix set because an empty text begins every number and would
    // turn each call into an emergency call.
    const DialCase cases[] = {
        // Empty setting: the built-in list.
        {"", "999", false, true},
        {"", "9999", false, false},
        {"", "9999", true, true},
        {"", "110", false, true},
        {"", "", false, false},
        {"", "", true, false},
        {"112", "110", false, false},
        {"112", "112", false, true},
        {"112", "11", true, false},
        {"112", "1125", true, true},
        // Blanks around items are not part of the number.
        {" 112 , 911\t", "911", false, true},
        {" 112 , 911\t", "112", false, true},
        {" 112 , 911\t", " 112", false, false},
        // Empty items never match, whatever the number.
        {"112,,911", "", false, false},
        {"112,,911", "5", true, false},
        {",", "5", true, false},
        {"112, ,", "0", true, false},
        {",112", "112", false, true},
        // Items keep their order; any of them may match.
        {"1,22,333", "333", false, true},
        {"1,22,333", "3", true, false},
        {"1,22,333", "19", true, true},
    };
    for (const DialCase& c : cases) {
        SCOPED_TRACE(std::string("list \"") + c.list + "\" number \"" + c.number + "\"" + (c.prefix ? " prefix" : ""));
        configParser_SetConfigString("EmergencyNumberList", c.list);
        EXPECT_EQ(CEmergencyManager::GetInstance()->IsEmergencyNumber(c.number, c.prefix), c.expected);
    }
}

struct IncomingCase {
    int dndSwitch;
    const char* list;
    const char* number;
    bool expected;
};

TEST_F(EmergencyTest, IncomingCallersAgainstTheDndList)
{
    const IncomingCase cases[] = {
        {1, "1001,2002", "1001", true},
        {1, "1001,2002", "2002", true},
        {1, "1001,2002", "10011", false},  // exact match only
        {1, "1001,2002", "100", false},
        {0, "1001,2002", "1001", false},   // switched off
        {1, "", "1001", false},            // no list (no built-in one)
        {1, "", "", false},
        {1, "1001,,2002", "", false},
        {1, " 1001 ,2002", "1001", true},
        {1, "110,119", "110", true},
    };
    for (const IncomingCase& c : cases) {
        SCOPED_TRACE(std::string("switch ") + std::to_string(c.dndSwitch) + " list \"" + c.list + "\" number \"" +
                     c.number + "\"");
        // Both settings are written for each case, since the values of the case before stay in the
        // configuration.
        configParser_SetConfigInt("DNDEmergencySwitch", c.dndSwitch);
        configParser_SetConfigString("DNDEmergencyNumberList", c.list);
        EXPECT_EQ(CommonUnits_IsIncomingEmergency(c.number), c.expected);
    }
    // The dialled-number list does not let callers through DND.
    configParser_SetConfigInt("DNDEmergencySwitch", 1);
    configParser_SetConfigString("DNDEmergencyNumberList", "");
    EXPECT_FALSE(CommonUnits_IsIncomingEmergency("999"));
}

TEST_F(EmergencyTest, ListsAreParsedAgainOnlyWhenTheirTextChanges)
{
    configParser_SetConfigString("EmergencyNumberList", "112");
    configParser_SetConfigString("DNDEmergencyNumberList", "1001");
    configParser_SetConfigInt("DNDEmergencySwitch", 1);
    CEmergencyManager* manager = CEmergencyManager::GetInstance();
    // These two queries load both lists before the capture starts; their answers do not matter.
    manager->IsEmergencyNumber("1", false);
    CommonUnits_IsIncomingEmergency("1");

    platform::LogCapture log;
    EXPECT_TRUE(manager->IsEmergencyNumber("112", false));
    EXPECT_TRUE(CommonUnits_IsIncomingEmergency("1001"));
    // The texts are the same as at the first queries, so neither list was parsed again.
    EXPECT_TRUE(log.lines().empty());

    configParser_SetConfigString("EmergencyNumberList", "911");
    EXPECT_FALSE(manager->IsEmergencyNumber("112", false));
    EXPECT_TRUE(manager->IsEmergencyNumber("911", false));
    EXPECT_TRUE(log.contains("[Emergency] Reload emergency number list."));
    // Each list is compared with its own last text, so a change of one does not reload the other.
    EXPECT_FALSE(log.contains("DND"));

    configParser_SetConfigString("DNDEmergencyNumberList", "");
    EXPECT_FALSE(CommonUnits_IsIncomingEmergency("1001"));
    EXPECT_TRUE(log.contains("[Emergency] Reload DND emergency number list."));
    // One line for each change: the query for "911" came after the reload and added none.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(EmergencyTest, ReleasedManagerStartsAfresh)
{
    configParser_SetConfigString("EmergencyNumberList", "112");
    EXPECT_TRUE(CEmergencyManager::GetInstance()->IsEmergencyNumber("112", false));
    CEmergencyManager::ReleaseInstance();
    // The second call finds no instance left and must do nothing.
    CEmergencyManager::ReleaseInstance();
    configParser_SetConfigString("EmergencyNumberList", "");
    // 112 is not among the built-in numbers but 120 is. Together the two checks show that the new
    // instance read the empty setting and kept nothing of the old list.
    EXPECT_FALSE(CEmergencyManager::GetInstance()->IsEmergencyNumber("112", false));
    EXPECT_TRUE(CEmergencyManager::GetInstance()->IsEmergencyNumber("120", false));
}

}  // namespace
