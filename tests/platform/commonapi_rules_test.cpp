// Rules of the common utility functions that the directories and the call
// log rely on: search keys, text matching and click actions.
#include <gtest/gtest.h>

#include "common/commonapi.h"

namespace {

TEST(CommonApiRules, KeypadKeysAreDigitsStarAndHash)
{
    struct Case {
        const char* key;
        bool keypad;
    };
    for (const Case& c : {Case{"0123456789", true}, Case{"*#", true}, Case{"4", true}, Case{"", false},
                          Case{"4a", false}, Case{"+49", false}, Case{" 4", false}, Case{"\xd9\xa4", false}}) {
        EXPECT_EQ(CommonAPI_IsSearchByT9(c.key), c.keypad) << c.key;
    }
}

TEST(CommonApiRules, MatchKindOneFindsThePatternInsideTheText)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool match;
    };
    const Case cases[] = {
        {"Ginny", "inn", false, true},         {"Ginny", "GIN", false, true},
        {"Ginny", "GIN", true, false},         {"44669", "466", false, true},
        {"44669", "4669x", false, false},      {"", "a", false, false},
        {"abc", "", false, false},             {"/phone/sound/Silent.wav", "silent.wav", false, true},
        {"Resource:Silent.wav", "Silent.wav", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonAPI_StringMatch(c.text, c.pattern, c.caseSensitive, 1), c.match)
            << c.text << " / " << c.pattern;
    }
    // The other kinds stay as they were.
    EXPECT_TRUE(CommonAPI_StringMatch("abc", "ABC", false, 0));
    EXPECT_FALSE(CommonAPI_StringMatch("abcd", "abc", false, 0));
    EXPECT_TRUE(CommonAPI_StringMatch("abcd", "ab", true, 2));
    EXPECT_FALSE(CommonAPI_StringMatch("abcd", "bc", true, 2));
    EXPECT_TRUE(CommonAPI_StringMatch("abcd", "bc", true, 3));
}

TEST(CommonApiRules, ClickActionsNameAListCountedFromOne)
{
    EXPECT_EQ(CommonAPI_ParseIdByClickAction("OpenSubPage(local_contact_1)", "local_contact_x"), 0);
    EXPECT_EQ(CommonAPI_ParseIdByClickAction("OpenSubPage(local_contact_12)", "local_contact_x"), 11);
    EXPECT_EQ(CommonAPI_ParseIdByClickAction("OpenSubPage(local_contact_x)", "local_contact_x"), -1);
    EXPECT_EQ(CommonAPI_ParseIdByClickAction("OpenSubPage(call_log_1)", "local_contact_x"), -1);
    EXPECT_EQ(CommonAPI_ParseIdByClickAction("local_contact_0", "local_contact_x"), -1);
}

TEST(CommonApiRules, PagingWindowsHoldBothEnds)
{
    int from = -1;
    int to = -1;
    ASSERT_TRUE(CommonAPI_GetFromAndToIndex(&from, &to, 0, 3, 10));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);  // three entries: 0, 1 and 2
    ASSERT_TRUE(CommonAPI_GetFromAndToIndex(&from, &to, 8, 5, 10));
    EXPECT_EQ(to, 9);
    EXPECT_FALSE(CommonAPI_GetFromAndToIndex(&from, &to, 0, 3, 0));
    EXPECT_FALSE(CommonAPI_GetFromAndToIndex(&from, &to, 10, 3, 10));
}

}  // namespace
