// The last-error slot and the error texts.
#include <gtest/gtest.h>

#include "CommonUnits/commonunits_api.h"
#include "phoneutil_fixture.h"

namespace {

// Both tests share one error slot per process, so a test that depends on the stored id sets it
// first.
class ErrorTextTest : public phoneutiltest::PhoneUtilTest {};

TEST_F(ErrorTextTest, LastErrorAndLookupByIdGiveTheTexts)
{
    // The slot lives as long as the process: start from a known id.
    CommonUnits_SetErrorId(0);
    EXPECT_EQ(CommonUnits_GetErrorInfo(), "");

    // A null text marks an id that drives both fallbacks: the slot reader answers an empty string
    // for it, while the lookup by id answers "Undefined Error!".
    struct Case {
        int id;
        const char* text;  // null: no text
    };
    const Case cases[] = {
        {-1, "Group name already existed!"}, {-2, "Contact name already existed!"},
        {-3, "Invalid group id!"},           {-4, "Group not existed!"},
        {-5, "Contact not existed!"},        {-6, nullptr},
        {-7, "Contact list is full!"},       {-8, "Sorry,Only 30 Blacklists are allowed!"},
        {-9, "Group list is full!"},         {-10, "Contact is not local!"},
        {-11, nullptr},                      {-12, "Contact is not black!"},
        {-13, "Contact is syncing!"},        {-14, nullptr},
        {-50, "Fail to alloc memory!"},      {-100, "Args Error!"},
        {0, nullptr},                        {5, nullptr},
    };
    // The setter returns the id it replaces. After the 0 stored above, the round for -1 expects 0,
    // the round for -2 expects -1, and so on down the table.
    int previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CommonUnits_SetErrorId(c.id), previous);
        previous = c.id;
        EXPECT_EQ(CommonUnits_GetErrorInfo(), c.text != nullptr ? c.text : "");
        EXPECT_EQ(CommonUnits_RGetStringByErrorId(c.id), c.text != nullptr ? c.text : "Undefined Error!");
    }
}

TEST_F(ErrorTextTest, LookupByIdLeavesTheLastErrorAlone)
{
    CommonUnits_SetErrorId(-8);
    EXPECT_EQ(CommonUnits_RGetStringByErrorId(-100), "Args Error!");
    EXPECT_EQ(CommonUnits_GetErrorInfo(), "Sorry,Only 30 Blacklists are allowed!");
    // Getting -8 back shows that looking up -100 did not replace the stored id.
    EXPECT_EQ(CommonUnits_SetErrorId(-1), -8);
}

}  // namespace
