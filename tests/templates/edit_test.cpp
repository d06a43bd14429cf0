// String editing: lower-casing, replacing, removing, middle pieces, trims.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "_chString.h"
#include "template_test_support.h"

using QEL_StringHelper::chReferenceStringT;
typedef chReferenceStringT<char> String;

namespace {

const char* kStr = "lib/QELLib/_chString";

// The tests work from tables: each case starts from a fresh String, applies one edit and compares
// text, length and, where it matters, the number of reports. The later tests cover empty,
// multi-byte and shared strings.
class EditTest : public tpltest::TemplateTest {
protected:
    int reports(const char* text) const { return TemplateTest::reports(kStr, text); }
};

TEST_F(EditTest, ReplaceCases)
{
    // Matches are taken from left to right without overlap, so "aaa" with "aa" replaced by "b"
    // gives "ba". Inserted text is not searched again, so "xx" with "x" replaced by "xx" ends at
    // four letters.
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* result;
    } cases[] = {
        {"abcabab", "ab", "x", "xcxx"}, {"aaa", "aa", "b", "ba"},     {"abc", "z", "y", "abc"},
        {"abc", "abc", "", ""},         {"", "a", "b", ""},           {"a.b.c", ".", "::", "a::b::c"},
        {"xx", "x", "xx", "xxxx"},      {"h\xC3\xA9h", "h", "H", "H\xC3\xA9H"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        s.Replace(c.oldText, c.newText);
        EXPECT_STREQ(c.result, s) << c.text << " / " << c.oldText;
        // The string keeps its length apart from the terminating 0, so both have to be right after
        // an edit.
        EXPECT_EQ(static_cast<int>(strlen(c.result)), s.GetLength());
    }
    EXPECT_EQ(0, allReports());
}

TEST_F(EditTest, ReplaceWithMissingTexts)
{
    String s("abab");
    s.Replace("ab", nullptr);  // removes every occurrence
    EXPECT_STREQ("", s);
    // The null replacement is reported and then acts like an empty text.
    EXPECT_EQ(1, reports("lpszOldText != NULL && lpszNewText != NULL"));

    String t("abc");
    t.Replace("", "x");
    EXPECT_STREQ("abc", t);
    // A null search text fails both checks, the one for null and the one for length, while the
    // empty text above failed only the second. That gives two reports of each kind in this test,
    // counting the null replacement.
    t.Replace(nullptr, "x");
    EXPECT_STREQ("abc", t);
    EXPECT_EQ(2, reports("nOldTextLen > 0"));
    EXPECT_EQ(2, reports("lpszOldText != NULL && lpszNewText != NULL"));
}

TEST_F(EditTest, RemovingAndTakingPieces)
{
    // A start equal to the length, 6 here, is allowed and silent, while 7 or a negative start is
    // reported. A count past the end is cut to what is there. A count of 0 differs between the
    // calls: RemoveAt removes nothing, DeleteLetters removes everything from the start position
    // on, and MidLetters gives an empty piece.
    struct Case {
        // Returning a String lets calls that edit in place and calls that hand out a piece share
        // one table.
        std::function<String(String&)> op;
        const char* result;
        int reported;  // reports of any kind
    } cases[] = {
        {[](String& s) { return s.RemoveAt(2, 100); }, "ab", 0},
        {[](String& s) { return s.RemoveAt(1, 2); }, "adef", 0},
        {[](String& s) { return s.RemoveAt(0, 0); }, "abcdef", 0},
        {[](String& s) { return s.RemoveAt(6, 1); }, "abcdef", 0},
        {[](String& s) { return s.RemoveAt(7, 1); }, "abcdef", 1},
        {[](String& s) { return s.RemoveAt(-1, 1); }, "abcdef", 1},
        {[](String& s) { return s.DeleteLetters(1, 0); }, "a", 0},
        {[](String& s) { return s.DeleteLetters(1, 2); }, "adef", 0},
        {[](String& s) { return s.DeleteLetters(4, 9); }, "abcd", 0},
        {[](String& s) { return s.DeleteLetters(6, 1); }, "abcdef", 0},
        {[](String& s) { return s.DeleteLetters(-2, 1); }, "abcdef", 1},
        {[](String& s) { return s.MidLetters(2, 3); }, "cde", 0},
        {[](String& s) { return s.MidLetters(0, 100); }, "abcdef", 0},
        {[](String& s) { return s.MidLetters(6, 3); }, "", 0},
        {[](String& s) { return s.MidLetters(7, 1); }, "", 1},
        {[](String& s) { return s.MidLetters(2, 0); }, "", 0},
        {[](String& s) { return s.MidLetters(-1, 2); }, "", 1},
        {[](String& s) { return s.MidLetters(1, -2); }, "", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A capture of its own for each case keeps earlier reports out of the count.
        platform::LogCapture local;
        String s("abcdef");
        String result = c.op(s);
        EXPECT_STREQ(c.result, result) << "case " << n;
        EXPECT_EQ(static_cast<int>(strlen(c.result)), result.GetLength()) << "case " << n;
        EXPECT_EQ(c.reported, tpltest::countAllReports(local)) << "case " << n;
        ++n;
    }
}

TEST_F(EditTest, EditingAnEmptyStringChangesNothing)
{
    String s;
    s.RemoveAt(0, 3);
    s.DeleteLetters(0, 3);
    s.MakeLower();
    s.TrimBoth(" ");
    EXPECT_TRUE(s.IsEmpty());
    // A default string has no data block, and edits that find nothing to do must not allocate one.
    EXPECT_EQ(nullptr, s.getStringData());
    EXPECT_TRUE(s.MidLetters(0, 1).IsEmpty());
    EXPECT_EQ(0, allReports());
}

TEST_F(EditTest, MidLettersAtTheEndOwnsAnEmptyBlock)
{
    String s("abcdef");
    // Starting at the end is legal, and the result gets a block of its own with room for 16,
    // unlike a default string, which has none.
    String piece = s.MidLetters(6, 3);
    EXPECT_TRUE(piece.IsEmpty());
    ASSERT_NE(nullptr, piece.getStringData());
    EXPECT_EQ(16, piece.getStringData()->m_nAllocLength);
}

TEST_F(EditTest, DoubleByteCharactersCountAsOneLetter)
{
    // The literal is split because b and c are hex digits and would otherwise be read as part of
    // the \xA9 escape.
    const char* text = "a\xC3\xA9"
                       "bc";  // a, e-acute, b, c
    String s(text);
    // The start is a byte offset but the count is in letters: from byte 1, two letters are three
    // bytes, the two of e-acute and the b.
    EXPECT_STREQ("\xC3\xA9"
                 "b",
                 s.MidLetters(1, 2));
    s.DeleteLetters(1, 1);
    EXPECT_STREQ("abc", s);

    String t(text);
    // Byte 1 is the lead byte and byte 2 the trail byte of e-acute, so this start splits the
    // character.
    t.RemoveAt(2, 1);  // starts on the trail byte: reported, bytes removed
    EXPECT_EQ(1, reports("!chIsTrailbyte(m_lpszStringData, lpszRemoveFrom)"));
    String u(text);
    u.MidLetters(2, 1);
    EXPECT_EQ(1, reports("!chIsTrailbyte(m_lpszStringData, lpszCopyFrom)"));

    // Only the ASCII letters change. The capital E-acute keeps both of its bytes, since lowering
    // single bytes must not touch part of a longer character.
    String upper("AB\xC3\x89"
                 "CD");
    upper.MakeLower();
    EXPECT_STREQ("ab\xC3\x89"
                 "cd",
                 upper);
}

TEST_F(EditTest, TrimCases)
{
    // The set is a collection of letters to strip, not a text to match as a whole. A text made up
    // only of such letters ends empty, an empty set strips nothing, and a two-byte letter in the
    // set is removed as a unit.
    struct Case {
        const char* text;
        int which;  // 0 left, 1 right, 2 both
        const char* set;
        const char* result;
    } cases[] = {
        {" \t ab c \t", 2, " \t", "ab c"}, {" \t ", 2, " \t", ""},     {"  x  ", 0, " ", "x  "},
        {"  x  ", 1, " ", "  x"},          {"xyx", 2, "x", "y"},       {"abc", 2, "xyz", "abc"},
        {"\xC3\xA9x\xC3\xA9", 2, "\xC3\xA9", "x"}, {"abc", 2, "", "abc"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        if (c.which == 0) {
            s.TrimLeft(c.set);
        } else if (c.which == 1) {
            s.TrimRight(c.set);
        } else {
            s.TrimBoth(c.set);
        }
        EXPECT_STREQ(c.result, s) << "[" << c.text << "] " << c.which;
        EXPECT_EQ(static_cast<int>(strlen(c.result)), s.GetLength());
    }
}

TEST_F(EditTest, TrimWithMissingOrOwnSet)
{
    String s("  abc ");
    s.TrimBoth(nullptr);
    EXPECT_STREQ("  abc ", s);
    // TrimBoth checks the set once for each side, hence two reports for one call.
    EXPECT_EQ(2, reports("lpszRemove != NULL && lpszRemove != m_lpszStringData"));

    String own("abc");
    // The set is the very buffer being trimmed. Every letter of the text is in it, so nothing
    // remains.
    own.TrimLeft(own);
    EXPECT_STREQ("", own);
    String own2("abc");
    own2.TrimRight(own2);
    EXPECT_STREQ("", own2);
}

TEST_F(EditTest, EditingASharedStringLeavesTheOtherHolder)
{
    // Each edit has to alter " ABCD ", because the loop also checks that the copy really changed.
    std::function<void(String&)> edits[] = {
        [](String& s) { s.MakeLower(); },          [](String& s) { s.Replace("B", "x"); },
        [](String& s) { s.RemoveAt(1, 2); },       [](String& s) { s.DeleteLetters(0, 1); },
        [](String& s) { s.TrimBoth(" A"); },       [](String& s) { s.TrimLeft(" "); },
    };
    int n = 0;
    for (auto& edit : edits) {
        String original(" ABCD ");
        String copy(original);
        edit(copy);
        EXPECT_STREQ(" ABCD ", original) << "edit " << n;
        EXPECT_NE(std::string(" ABCD "), static_cast<const char*>(copy)) << "edit " << n;
        // A count of 1 means the edited copy has let go of the common block and works on its own.
        EXPECT_EQ(1, original.getStringData()->m_nReferenceCount) << "edit " << n;
        ++n;
    }
}

}  // namespace
