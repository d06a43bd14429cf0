// Store of default icon paths.
#include <gtest/gtest.h>

#include "CommonUnits/commonunits_media.h"
#include "test_root.h"

namespace {

class DefaultIconStore : public phonetest::RootedTest {};

TEST_F(DefaultIconStore, LastSetWinsAndUnsetKeysAreEmpty)
{
    // The store is never cleared: every run takes keys no earlier run set.
    static int s_run = 0;
    const int first = 41 + 2 * s_run++;
    const auto freeKey = static_cast<ECommonUnitsDefaultIconType>(first);
    EXPECT_EQ("", CommonUnits_GetDefaultIcon(freeKey));
    EXPECT_EQ("", CommonUnits_GetDefaultIcon(freeKey)) << "asking stores nothing";
    CommonUnits_SetDefaultIcon(freeKey, "/a.png");
    CommonUnits_SetDefaultIcon(freeKey, "/b.png");
    EXPECT_EQ("/b.png", CommonUnits_GetDefaultIcon(freeKey));
    EXPECT_EQ("", CommonUnits_GetDefaultIcon(static_cast<ECommonUnitsDefaultIconType>(first + 1)));
}

}  // namespace
