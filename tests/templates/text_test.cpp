// Character and text functions, and the platform's code page behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "_chString.h"
#include "template_test_support.h"

using namespace QEL_StringHelper;
// Checks the free character functions, the search and comparison helpers in case-sensitive and
// case-blind form, number parsing and overlapping object copies. Results are mostly compared as
// pointers into the source text, which shows exactly where a function stopped. Many cases use
// two-byte characters, which have to be handled as one unit: stepping, searching and skipping must
// not stop between their bytes. Bad arguments are tested for both the fallback result and the
// report they cause.
typedef uCTextHelper<char, true> Text;
typedef uCTextHelper<char, false> TextNoCase;

namespace {

const char* kStr = "lib/QELLib/_chString";

class TextTest : public tpltest::TemplateTest {
protected:
    int reports(const char* text) const { return TemplateTest::reports(kStr, text); }
};

// "a", e-acute (two bytes), "b".
const char kMixed[] = "a\xC3\xA9"
                      "b";

// In the mixed text the offsets are 0 for "a", 1 and 2 for the two-byte character, 3 for "b" and 4
// for the terminator. The tests below use the same offsets.
TEST_F(TextTest, CodePageRecognisesTwoByteCharacters)
{
    // A lead byte only counts as one when a trail byte follows: C3 before the terminator or before
    // "A" is an ordinary character. C1 and E0 are refused even with a trail byte behind them.
    struct Case {
        const char* text;
        bool lead;
    } cases[] = {
        {"\xC3\xA9", true},  {"\xDF\xBF", true},   {"\xC1\xA9", false}, {"\xE0\xA9", false},
        {"\xC3", false},     {"\xC3"
                              "A",
                              false},
        {"A", false},        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.lead, chIsLeadbyte(c.text)) << c.text;
    }
    EXPECT_FALSE(chIsTrailbyte(kMixed, kMixed + 1));
    EXPECT_TRUE(chIsTrailbyte(kMixed, kMixed + 2));
    EXPECT_FALSE(chIsTrailbyte(kMixed, kMixed + 3));
    // With the head on the byte itself there is no lead byte in reach, so it is not taken for a
    // trail byte.
    EXPECT_FALSE(chIsTrailbyte(kMixed + 2, kMixed + 2));
    EXPECT_EQ('a', chLower('A'));
    EXPECT_EQ('\xC3', chLower('\xC3'));
}

TEST_F(TextTest, Utf8WordDecodesAndNeverPassesTheTerminator)
{
    // Holds characters of one, two, three and four bytes, then the invalid byte FF, a "z" and a C3
    // cut off by the terminator. The two malformed bytes come back as their own values, one step
    // each.
    const char* text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xFFz\xC3";
    std::vector<unsigned int> codes;
    const char* p = text;
    while (*p != '\0') {
        // The call moves p forward itself, so the loop has no step of its own.
        codes.push_back(chUTF8Word(p));
    }
    std::vector<unsigned int> expected = {'a', 0xE9, 0x4E2D, 0x1F600, 0xFF, 'z', 0xC3};
    EXPECT_EQ(expected, codes);
    EXPECT_EQ(text + strlen(text), p);
    // At the terminator the result is 0 and p stays put, so a further call cannot run past the
    // end.
    EXPECT_EQ(0u, chUTF8Word(p));
    EXPECT_EQ(text + strlen(text), p);
}

TEST_F(TextTest, StepForwardAndBack)
{
    EXPECT_EQ(kMixed + 1, chStrinc(kMixed));
    EXPECT_EQ(kMixed + 3, chStrinc(kMixed + 1));
    const char* end = kMixed + strlen(kMixed);
    EXPECT_EQ(end, chStrinc(end));
    const char lone[] = "x\xC3";  // lead-like byte right before the terminator
    // Counting this byte as the start of a pair would step over the terminator.
    EXPECT_EQ(lone + 2, chStrinc(lone + 1));

    // Nothing lies before the head, so the result is null. This is a normal answer and not misuse,
    // as the zero count further down confirms.
    EXPECT_EQ(nullptr, chStrdec(kMixed, kMixed));
    EXPECT_EQ(kMixed, chStrdec(kMixed, kMixed + 1));
    // Going back from "b" skips the trail byte at offset 2 and lands on the lead byte at offset 1.
    EXPECT_EQ(kMixed + 1, chStrdec(kMixed, kMixed + 3));
    EXPECT_EQ(kMixed + 3, chStrdec(kMixed, kMixed + 4));
    EXPECT_EQ(kMixed + 2, chStrdec(kMixed + 2, kMixed + 3));  // head on the trail byte
    EXPECT_EQ(0, reports("szThis != NULL && szHead != NULL && szThis >= szHead"));
    EXPECT_EQ(nullptr, chStrdec(kMixed + 1, kMixed));
    EXPECT_EQ(1, reports("szThis != NULL && szHead != NULL && szThis >= szHead"));
    EXPECT_EQ(0, reports("szThis != NULL"));
    EXPECT_EQ(nullptr, chStrinc<char>(nullptr));
    EXPECT_EQ(1, reports("szThis != NULL"));
}

TEST_F(TextTest, BoundedCopy)
{
    // The destination needs n + 1 characters: "abcde" with 3 writes "abc" and a terminator. A
    // shorter source is padded with zeros up to the same point. With 0 or -1 nothing is written,
    // not even a terminator, and only -1 is reported.
    struct Case {
        const char* src;
        int n;
        std::string expected;  // the first 6 bytes of the destination afterwards
    } cases[] = {
        {"abcde", 3, std::string("abc\0XX", 6)},
        {"a", 3, std::string("a\0\0\0XX", 6)},
        {"abc", 0, std::string("XXXXXX", 6)},
        {"abc", -1, std::string("XXXXXX", 6)},
    };
    for (const Case& c : cases) {
        char dest[7] = "XXXXXX";
        chStrncpy(dest, c.src, c.n);
        // The length is passed explicitly because the expected bytes contain zeros, which would
        // end an ordinary text comparison early.
        EXPECT_EQ(c.expected, std::string(dest, 6)) << c.src << " " << c.n;
    }
    EXPECT_EQ(1, reports("lpszSrc != NULL && lpszDes != NULL && nCount >= 0"));
    char same[] = "same";
    // With the same source and destination the text is left as it is and not cut to two
    // characters.
    EXPECT_EQ(same, chStrncpy(same, same, 2));
    EXPECT_STREQ("same", same);

    unsigned short wide[6] = {9, 9, 9, 9, 9, 9};
    // Writes "a", "b" and zeros at indexes 2 to 4. Index 5 keeps its 9, which shows that the
    // padding stops after n + 1 characters.
    chStrncpy(wide, tpltest::U16(u"ab").get(), 4);
    EXPECT_EQ('a', wide[0]);
    EXPECT_EQ('b', wide[1]);
    EXPECT_EQ(0, wide[2]);
    EXPECT_EQ(0, wide[4]);
    EXPECT_EQ(9, wide[5]);
    EXPECT_EQ(2, chStrlen<unsigned short>(wide));
    EXPECT_EQ(0, chStrlen<char>(nullptr));
    EXPECT_EQ(1, reports("lpszText != NULL"));
}

TEST_F(TextTest, WordsAndSingleCharacterSearch)
{
    EXPECT_EQ('a', chWord(kMixed));
    // The trail byte is the high part: 0xA9 * 256 + 0xC3 = 43459. A search for this character has
    // to pass the same combined value.
    EXPECT_EQ(0xA9 * 256 + 0xC3, chWord(kMixed + 1));
    // A single high byte gives 255 and not a negative number.
    EXPECT_EQ(0xFF, chWord("\xFF"));
    EXPECT_EQ(kMixed + 1, Text::chFind(kMixed, 0xA9 * 256 + 0xC3));
    EXPECT_EQ(nullptr, Text::chFind(kMixed, 0xC3));  // not its bytes separately
    EXPECT_EQ(nullptr, Text::chFind(kMixed, 0xA9));
    EXPECT_EQ(kMixed + 3, Text::chFind(kMixed, 'b'));
    EXPECT_EQ(nullptr, Text::chFind(kMixed, 'z'));
    EXPECT_EQ(0, reports("lpszText != NULL && ch != '\\0'"));
    // Searching for 0 is reported but still gives the position of the terminator.
    EXPECT_EQ(kMixed + 4, Text::chFind(kMixed, 0));
    EXPECT_EQ(1, reports("lpszText != NULL && ch != '\\0'"));
    EXPECT_EQ(kMixed, TextNoCase::chFind(kMixed, 'A'));
}

TEST_F(TextTest, NumberParsing)
{
    // "zz" in base 36 is 35 * 36 + 35 = 1295. A number that is too large stops at 2147483647
    // although all 11 digits are consumed. Without a digit the value is 0 and the end pointer
    // stays at the start.
    struct Case {
        const char* text;
        int base;
        int value;
        int consumed;
    } cases[] = {
        {"x12", 10, 0, 0}, {"  -42z", 10, -42, 5}, {"+7", 10, 7, 2},
        {"ff", 16, 255, 2}, {"zz", 36, 1295, 2},   {"99999999999", 10, 2147483647, 11},
    };
    for (const Case& c : cases) {
        // Starts with a value no case expects, so that a result that was not written would be
        // noticed.
        int value = 12345;
        const char* end = chStrtol(c.text, &value, c.base);
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.text + c.consumed, end) << c.text;
    }
    EXPECT_EQ(1, reports("lpszText != NULL && ibase >= 2 && ibase < 36"));  // base 36 only
    const char* text = "15";
    // The value pointer may be null when only the end of the number is wanted.
    EXPECT_EQ(text + 2, chStrtol(text, nullptr, 10));
}

TEST_F(TextTest, Comparison)
{
    EXPECT_EQ(0, TextNoCase::chStrcmp("ABC", "abc"));
    EXPECT_NE(0, Text::chStrcmp("ABC", "abc"));
    EXPECT_LT(Text::chStrcmp("abc", "abd"), 0);
    const char* p = "x";
    EXPECT_EQ(0, Text::chStrcmp(p, p));
    EXPECT_EQ(0, Text::chStrncmp("abcx", "abcy", 3));
    EXPECT_NE(0, Text::chStrncmp("abcx", "abcy", 4));
    // A count of 0 compares nothing, so different texts are equal.
    EXPECT_EQ(0, Text::chStrncmp("a", "b", 0));
    EXPECT_EQ(0, TextNoCase::chStrncmp("ABx", "aby", 2));
    EXPECT_EQ(0, reports("s1 != NULL && s2 != NULL"));
    EXPECT_GT(Text::chStrcmp("a", nullptr), 0);
    EXPECT_EQ(1, reports("s1 != NULL && s2 != NULL"));
}

TEST_F(TextTest, TextSearch)
{
    const char* text = "abcabc";
    // "bcx" fails after a partial match, and "abcabcd" is longer than the text, so the search must
    // stop at the terminator.
    struct Case {
        const char* sub;
        int at;  // -1: not found
    } cases[] = {{"ca", 2}, {"abc", 0}, {"bcx", -1}, {"c", 2}, {"abcabcd", -1}};
    for (const Case& c : cases) {
        const char* found = Text::chFind(text, c.sub);
        EXPECT_EQ(c.at < 0 ? nullptr : text + c.at, found) << c.sub;
    }
    EXPECT_EQ(text, Text::chFind(text, text));
    const char empty[1] = {0};
    EXPECT_EQ(nullptr, Text::chFind(empty, "a"));
    EXPECT_EQ(0, reports("lpszText != NULL && !textEMPTY(lpszSubText)"));
    // An empty search text is reported and found at the start, but in an empty text the result is
    // null.
    EXPECT_EQ(text, Text::chFind(text, ""));
    EXPECT_EQ(nullptr, Text::chFind(empty, ""));
    EXPECT_EQ(2, reports("lpszText != NULL && !textEMPTY(lpszSubText)"));
    // A two-byte character is one position: no match starts on its trail byte.
    EXPECT_EQ(nullptr, Text::chFind("\xC3\xA9", "\xA9"));
    // The search starts at "bcabc", so the match is the second "abc", at offset 3 of the whole
    // text.
    EXPECT_EQ(text + 3, TextNoCase::chFind(text + 1, "ABC"));
}

TEST_F(TextTest, SkippingCharactersOfASet)
{
    const char* text = "  \tx";
    EXPECT_EQ(text + 3, Text::chSkipOneOf(text, " \t"));
    // The backward version returns the end of what is left after trailing characters of the set
    // are dropped. The last character here is "x", so the end does not move.
    EXPECT_EQ(text + 4, Text::chResverSkipOneOf(text, text + 4, " \t"));
    const char* tail = "x \t ";
    EXPECT_EQ(tail + 1, Text::chResverSkipOneOf(tail, tail + 4, " \t"));
    const char* blanks = " \t ";
    EXPECT_EQ(blanks + 3, Text::chSkipOneOf(blanks, " \t"));
    // If the text consists only of characters of the set, the result is the beginning and goes no
    // further.
    EXPECT_EQ(blanks, Text::chResverSkipOneOf(blanks, blanks + 3, " \t"));
    // Two-byte characters in the set and in the text.
    const char* accents = "\xC3\xA9\xC3\xA9x\xC3\xA9";
    EXPECT_EQ(accents + 4, Text::chSkipOneOf(accents, "\xC3\xA9"));
    // One two-byte character is dropped from the end as a unit: 7 - 2 = 5.
    EXPECT_EQ(accents + 5, Text::chResverSkipOneOf(accents, accents + 7, "\xC3\xA9"));
    // A text is made of its own characters.
    EXPECT_EQ(text + 4, Text::chSkipOneOf(text, text));
    EXPECT_EQ(text, Text::chResverSkipOneOf(text, text + 4, text));
    EXPECT_EQ(1, reports("lpszBegin != NULL && lpszEnding >= lpszBegin && !textEMPTY(lpszSkip) && lpszBegin != lpszSkip"));
    // An empty set skips nothing (reported).
    EXPECT_EQ(text, Text::chSkipOneOf(text, ""));
    EXPECT_EQ(1, reports("lpszText != NULL && !textEMPTY(lpszSkip)"));
}

TEST_F(TextTest, CopyObjectsHandlesOverlap)
{
    char right[] = "abcdef";
    // The destination starts inside the source, so copying from the front would read characters
    // already overwritten and give "aaaaaf".
    QEL_AllocHelper::CopyObjects(right + 1, right, 4);
    EXPECT_STREQ("aabcdf", right);
    char left[] = "abcdef";
    // The overlap lies the other way, and copying from the back would give "efefef". The direction
    // has to follow the positions of the two ranges.
    QEL_AllocHelper::CopyObjects(left, left + 2, 4);
    EXPECT_STREQ("cdefef", left);
    int numbers[] = {1, 2, 3, 4, 5};
    // The count is in elements, not bytes. Three integers move, and the source and destination
    // share index 2.
    QEL_AllocHelper::CopyObjects(numbers + 2, numbers, 3);
    EXPECT_EQ(std::vector<int>({1, 2, 1, 2, 3}), std::vector<int>(numbers, numbers + 5));
    EXPECT_EQ(0, allReports());
    QEL_AllocHelper::CopyObjects(numbers, numbers + 1, -1);
    // Names the base version because the one in this fixture is tied to a different header.
    EXPECT_EQ(1, TemplateTest::reports("lib/QELLib/_chAlloc", "pDest != NULL && pSrc != NULL && nCount >= 0"));
}

}  // namespace
