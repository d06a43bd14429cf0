// Rules of the common utility functions that the directories and the call
// log rely on: search keys, text matching and click actions.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <random>
#include <string>

#include "common/commonapi.h"

namespace {

TEST(CommonApiRules, KeypadKeysAreDigitsStarAndHash)
{
    struct Case {
        const char* key;
        bool keypad;
    };
    // One character outside the digits, star and hash disqualifies the whole key, wherever it
    // stands, and so do non-ASCII bytes. An empty key does not count as a keypad key.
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
    // An empty pattern matches nothing, not even a text that has characters, although an empty
    // string is contained in any string.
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
    // Kind 0 compares whole strings, kind 2 compares the start of the text, and kind 3 finds the
    // pattern anywhere, so "bc" in "abcd" fails for 2 and succeeds for 3.
    EXPECT_FALSE(CommonAPI_StringMatch("abcd", "abc", false, 0));
    EXPECT_TRUE(CommonAPI_StringMatch("abcd", "ab", true, 2));
    EXPECT_FALSE(CommonAPI_StringMatch("abcd", "bc", true, 2));
    EXPECT_TRUE(CommonAPI_StringMatch("abcd", "bc", true, 3));
}

// The comparison takes the C library's lower-case table once per call; it
// must answer as a comparison through std::tolower of every character pair.
TEST(CommonApiRules, MatchesAsTheLibraryLowerCaseDoesInEveryLocale)
{
    // A plain second version of the matching rules, written for clarity, that gives the expected
    // answer for the random inputs below.
    auto reference = [](const std::string& text, const std::string& pattern, bool caseSensitive, int kind) {
        auto equalAt = [&](size_t pos) {
            // The position is checked first because the sizes are unsigned: with a position past
            // the end, the subtraction would wrap to a huge number and the second test would pass.
            if (pos > text.size() || text.size() - pos < pattern.size()) {
                return false;
            }
            for (size_t i = 0; i < pattern.size(); ++i) {
                // std::tolower is defined for values of unsigned char and EOF. A plain char
                // holding a byte such as 0xC4 may be negative, hence the casts.
                const unsigned char a = static_cast<unsigned char>(text[pos + i]);
                const unsigned char b = static_cast<unsigned char>(pattern[i]);
                if (caseSensitive ? a != b : std::tolower(a) != std::tolower(b)) {
                    return false;
                }
            }
            return true;
        };
        // This comes before the choice of kind, because an empty pattern would otherwise match at
        // position 0.
        if (pattern.empty()) {
            return false;
        }
        switch (kind) {
        case 0:
            return text.size() == pattern.size() && equalAt(0);
        case 2:
            return equalAt(0);
        case 1:
        case 3:
            for (size_t pos = 0; pos + pattern.size() <= text.size(); ++pos) {
                if (equalAt(pos)) {
                    return true;
                }
            }
            return false;
        // The random kinds run from 0 to 4, so 4 lands here and checks that an unknown kind
        // matches nothing.
        default:
            return false;
        }
    };
    // Few letters, so that matches are common; bytes of Latin-1 and UTF-8.
    const char alphabet[] = {'a', 'A', 'b', 'B', '5', '*', ' ', '\xC4', '\xE4', '\xC3', '\x84', '\0'};
    // The fixed seed produces the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(3);
    auto text = [&](size_t most) {
        // The length runs from 0 to the given maximum, so empty texts and patterns turn up too.
        // The zero byte in the alphabet checks that matching goes by length and does not stop at
        // it.
        std::string out(random() % (most + 1), ' ');
        for (char& c : out) {
            c = alphabet[random() % sizeof alphabet];
        }
        return out;
    };
    // The name is copied into a string because a later setlocale call may overwrite the buffer
    // that this one returns.
    const std::string before = setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "de_DE.ISO-8859-1", "de_DE.UTF-8", "tr_TR.ISO-8859-9"}) {
        if (setlocale(LC_CTYPE, locale) == nullptr) {
            continue;  // not installed here
        }
        SCOPED_TRACE(locale);
        for (int i = 0; i < 4000; ++i) {
            // Patterns of at most three characters against texts of at most nine keep matches
            // frequent enough to test both answers.
            const std::string t = text(9);
            const std::string p = text(3);
            const bool caseSensitive = random() % 4 == 0;
            const int kind = static_cast<int>(random() % 5);
            ASSERT_EQ(CommonAPI_StringMatch(t, p, caseSensitive, kind), reference(t, p, caseSensitive, kind))
                << testing::PrintToString(t) << " / " << testing::PrintToString(p) << " kind " << kind;
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    setlocale(LC_CTYPE, before.c_str());
}

// The x at the end of the second argument stands for the number in the action. That number counts
// from 1 and the result from 0, so 12 gives 11. A missing number, another list's name or the
// number 0 gives -1.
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
    // Five entries from index 8 would end at 12, but the last of ten entries is 9, so the window
    // is cut there.
    ASSERT_TRUE(CommonAPI_GetFromAndToIndex(&from, &to, 8, 5, 10));
    EXPECT_EQ(to, 9);
    EXPECT_FALSE(CommonAPI_GetFromAndToIndex(&from, &to, 0, 3, 0));
    // The start has to lie inside the list: with ten entries the last valid index is 9, so 10 is
    // refused, as is any window on an empty list.
    EXPECT_FALSE(CommonAPI_GetFromAndToIndex(&from, &to, 10, 3, 10));
}

}  // namespace

namespace {

TEST(CommonApiRules, TranslateReplacesEveryOccurrenceOnce)
{
    // In the "---" row the first two dashes become one and the third, left without a partner, is
    // copied, which gives two. An empty search text leaves the input unchanged; there is no
    // position at which it could sensibly be replaced.
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"a-b-c", "-", "", "abc"},
        {"a-b-c", "-", "--", "a--b--c"},    // inserted text is not searched again
        {"--", "-", "", ""},
        {"---", "--", "-", "--"},           // left to right, no overlap
        {"aaa", "a", "aa", "aaaaaa"},
        {"from in to", "from", "to", "to in to"},
        {"#MAC/#MAC", "#MAC", "001565A1B2C3", "001565A1B2C3/001565A1B2C3"},
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"", "a", "x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonAPI_TranslateString(c.text, c.from, c.to), c.result)
            << c.text << " / " << c.from << " / " << c.to;
    }
}

TEST(CommonApiRules, PercentEncodingKeepsUnreservedAndAskedCharacters)
{
    const struct {
        std::string text;
        const char* keep;
        const char* result;
    } cases[] = {
        {"a b&c/d", "", "a%20b%26c%2Fd"},
        {"a b&c/d", "/", "a%20b%26c/d"},
        {"+49 30 123", "+", "+49%2030%20123"},
        {"+49", "", "%2B49"},
        {"M\xc3\xbcller", "", "M%C3%BCller"},  // each UTF-8 byte
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"%41?=#", "", "%2541%3F%3D%23"},
        {std::string("a\0b", 3), "", "a%00b"},
        {"", "+", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonAPI_PercentEncode(c.text, c.keep), c.result) << c.text;
        // Decoding must give back the input whatever was kept. This works because the percent sign
        // is itself encoded: "%41" becomes "%2541" and returns as "%41" instead of "A". A kept
        // plus sign stays a plus sign and does not turn into a space.
        EXPECT_EQ(CommonAPI_PercentDecode(c.result), c.text) << c.result;
    }
    // Only complete escapes are decoded.
    EXPECT_EQ(CommonAPI_PercentDecode("p%40ss%2b1%zz%4+x%"), "p@ss+1%zz%4+x%");
    // The text ends inside the escape, so it is copied as it stands and nothing past its end is
    // needed.
    EXPECT_EQ(CommonAPI_PercentDecode("%4"), "%4");
}

TEST(CommonApiRules, ClickActionsSplitIntoNameAndArgument)
{
    const struct {
        const char* action;
        bool ok;
        const char* name;
        const char* argument;
    } cases[] = {
        {"OpenPage(status_list.xml)", true, "OpenPage", "status_list.xml"},
        {"OpenPage()", true, "OpenPage", ""},
        {"Do(a(b))", true, "Do", "a(b)"},
        {"OpenPage", false, "", ""},
        {"OpenPage(x", false, "", ""},
        {"(x)", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start with a marker, which shows that a failed parse leaves the caller's
        // strings untouched.
        std::string name = "unchanged";
        std::string argument = "unchanged";
        ASSERT_EQ(CommonAPI_ParseActionInfo(&name, &argument, c.action), c.ok) << c.action;
        EXPECT_EQ(name, c.ok ? c.name : "unchanged") << c.action;
        EXPECT_EQ(argument, c.ok ? c.argument : "unchanged") << c.action;
    }
    std::string name;
    // Both outputs are required: a null pointer for either one makes the call fail even though the
    // action is well formed.
    EXPECT_FALSE(CommonAPI_ParseActionInfo(&name, nullptr, "OpenPage(x)"));
    EXPECT_FALSE(CommonAPI_ParseActionInfo(nullptr, &name, "OpenPage(x)"));
}

TEST(CommonApiRules, WhiteSpaceTrimsByKind)
{
    const std::string text = " \t\r\n a b \v\f ";
    // Kind 1 trims the front, 2 the end and 3 both, while 0 returns the text as it is. The space
    // between a and b stays in all of them, and vertical tab and form feed count as white space.
    EXPECT_EQ(CommonAPI_TrimWhitespaceFromString(text, 1), "a b \v\f ");
    EXPECT_EQ(CommonAPI_TrimWhitespaceFromString(text, 2), " \t\r\n a b");
    EXPECT_EQ(CommonAPI_TrimWhitespaceFromString(text, 3), "a b");
    EXPECT_EQ(CommonAPI_TrimWhitespaceFromString(text, 0), text);
    // A text made up of white space has no character at which trimming could stop, so whichever
    // end is trimmed, the result is empty.
    for (int kind : {1, 2, 3}) {
        EXPECT_EQ(CommonAPI_TrimWhitespaceFromString(" \t ", kind), "") << kind;
        EXPECT_EQ(CommonAPI_TrimWhitespaceFromString("", kind), "") << kind;
    }
}

}  // namespace
