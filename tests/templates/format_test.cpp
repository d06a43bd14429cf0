// The formatted-length estimate, the platform formatter and formatting into a
// string.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "_chString.h"
#include "template_test_support.h"

using namespace QEL_StringHelper;
typedef chReferenceStringT<char> String;
using tpltest::U16;

namespace {

const char* kStr = "lib/QELLib/_chString";

// Three layers are tested: chGetFormattedLength estimates how much room a format needs, chVsprintf
// writes the text within a bound, and String::Format uses both. The small variadic helpers below
// turn plain calls into the va_list calls that the first two layers expect.
class FormatTest : public tpltest::TemplateTest {
protected:
    int reports(const char* text) const { return TemplateTest::reports(kStr, text); }
};

// The arguments are fetched as the format directs, so a test must pass exactly the types its
// format names.
int estimate(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = chGetFormattedLength(format, args);
    va_end(args);
    return n;
}

// Buffer and bound go through untouched, so a test can pass a null buffer or a bound of 0.
int vformatInto(char* buffer, int max, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = chVsprintf(buffer, max, format, args);
    va_end(args);
    return n;
}

// Gives the returned count and the written text as one string, such as "6:abc": the count is 6,
// though only three characters fitted.
std::string vformat(int max, const char* format, ...)
{
    // At least one byte is allocated, and the # filling would show up in the result if the
    // terminating 0 were missing.
    std::string buffer(static_cast<size_t>(max > 0 ? max : 1), '#');
    va_list args;
    va_start(args, format);
    int n = chVsprintf(&buffer[0], max, format, args);
    va_end(args);
    return std::to_string(n) + ":" + std::string(buffer.c_str());
}

TEST_F(FormatTest, EstimateOfPlainTextAndPercentSigns)
{
    EXPECT_EQ(5, estimate("hello"));
    // Lengths are in bytes, and e-acute takes two.
    EXPECT_EQ(6, estimate("h\xC3\xA9llo"));
    EXPECT_EQ(0, estimate(""));
    // A doubled percent sign counts as the one character it prints.
    EXPECT_EQ(4, estimate("100%%"));
    EXPECT_EQ(2, estimate("%%%%"));
    EXPECT_EQ(0, reports("FALSE"));
    // A lone percent sign at the end is reported and adds nothing to the three letters.
    EXPECT_EQ(3, estimate("abc%"));
    EXPECT_EQ(1, reports("FALSE"));
    EXPECT_EQ(0, estimate(nullptr));
    EXPECT_EQ(1, reports("lpszFormat != NULL"));
}

TEST_F(FormatTest, EstimateOfConversions)
{
    U16 wideText(u"abc");
    // Integers count as a flat 32, whatever their value. Width and precision together can raise
    // that, as 40 + 5 = 45 does below, and each # adds 2.
    EXPECT_EQ(32, estimate("%d", 7));
    EXPECT_EQ(32, estimate("%d", -2000000000));
    EXPECT_EQ(45, estimate("%40.5d", 1));
    EXPECT_EQ(34, estimate("%#x", 255));
    EXPECT_EQ(36, estimate("%##x", 255));
    EXPECT_EQ(64, estimate("%ld%lu", 1L, 2UL));
    EXPECT_EQ(32, estimate("%lld", 1LL));
    EXPECT_EQ(32, estimate("%zu", sizeof(int)));
    EXPECT_EQ(312, estimate("%f", 1.5));
    EXPECT_EQ(315, estimate("%.3f", 1.5));
    // The width is left out for %f, so the estimate stays at 312 although 400 characters will be
    // printed. For %g it does count: 200 + 10 = 210.
    EXPECT_EQ(312, estimate("%400f", 1.5));
    EXPECT_EQ(128, estimate("%e", 1.5));
    EXPECT_EQ(210, estimate("%200.10g", 1.5));
    EXPECT_EQ(128, estimate("%Lg", static_cast<long double>(1.5)));
    // Texts are measured from the argument itself: precision caps the length and width raises it.
    // A null pointer counts 6, the length of "(null)", and an empty text counts 1.
    EXPECT_EQ(3, estimate("%s", "abc"));
    EXPECT_EQ(2, estimate("%.2s", "abc"));
    EXPECT_EQ(10, estimate("%10s", "abc"));
    EXPECT_EQ(6, estimate("%s", static_cast<const char*>(nullptr)));
    EXPECT_EQ(1, estimate("%s", ""));
    EXPECT_EQ(3, estimate("%hs", "abc"));
    EXPECT_EQ(3, estimate("%hS", "abc"));
    // A wide text counts two bytes for each 16-bit unit, so three letters give 6.
    EXPECT_EQ(6, estimate("%S", wideText.get()));
    EXPECT_EQ(6, estimate("%ls", wideText.get()));
    EXPECT_EQ(6, estimate("%lS", wideText.get()));
    EXPECT_EQ(6, estimate("%S", static_cast<const unsigned short*>(nullptr)));
    EXPECT_EQ(2, estimate("%c", 'x'));
    EXPECT_EQ(5, estimate("%5c", 'x'));
    EXPECT_EQ(1, estimate("%.1c", 'x'));
    EXPECT_EQ(32, estimate("%p", static_cast<void*>(nullptr)));
    int count = 0;
    EXPECT_EQ(0, estimate("%n", &count));
    EXPECT_EQ(0, allReports());
}

TEST_F(FormatTest, EstimateStepsOverStarArgumentsWithoutUsingThem)
{
    // The conversion after a star still finds its own argument.
    EXPECT_EQ(32 + 2, estimate("%*d%s", 99, 5, "ab"));
    // The 50 is taken from the argument list but not used as a width, so "abc" counts 3. In the
    // same way, the precision of 1 in the next check does not shorten it.
    EXPECT_EQ(3 + 2, estimate("%*s%s", 50, "abc", "de"));
    EXPECT_EQ(3 + 4, estimate("%.*s%s", 1, "abc", "defg"));
    EXPECT_EQ(0, allReports());
}

TEST_F(FormatTest, EstimateReportsConversionsOutsideTheTable)
{
    // The estimate does not know %E, although the formatter itself prints it.
    EXPECT_EQ(0, estimate("%E", 1.5));
    EXPECT_EQ(1, reports("FALSE"));
    // The I64 prefix is reported, yet the conversion still counts 32 and takes its argument, so %s
    // finds "abc".
    EXPECT_EQ(32 + 3, estimate("%I64d%s", static_cast<int64_t>(1) << 40, "abc"));
    EXPECT_EQ(2, reports("FALSE"));
    EXPECT_EQ(1 + 3, estimate("x%y%s", "abc"));  // y is no conversion: no argument taken
    EXPECT_EQ(3, reports("FALSE"));
    EXPECT_EQ(0, reports("nWidth >= 0"));
    EXPECT_EQ(0, reports("nPrecision >= 0"));
}

TEST_F(FormatTest, EstimateLeavesTheArgumentsForTheFormatter)
{
    String s;
    // Format goes through its arguments twice, first to estimate and then to write. The second
    // pass has to start again at "a".
    s.Format("%s=%d,%s", "a", 1, "bc");
    EXPECT_STREQ("a=1,bc", s);
    EXPECT_EQ(6, s.GetLength());
}

TEST_F(FormatTest, FormatterConversions)
{
    // Each expected text starts with the returned count and a colon. Repeated flags act like one.
    // %hd keeps the low 16 bits, so 70000 prints as 70000 - 65536 = 4464. Wide letters come out as
    // UTF-8, a star takes its width or precision from the arguments, and an unknown conversion
    // such as %y is copied as it stands.
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {vformat(64, "%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42), "24:42|   42|42   |00042|+42"},
        {vformat(64, "%x|%X|%#o|%u", 255, 255, 8, 7u), "11:ff|FF|010|7"},
        {vformat(64, "%d|%d|%--5d|%++d", -42, INT_MIN, 7, 3), "24:-42|-2147483648|7    |+3"},
        {vformat(64, "%ld|%lu|%lld|%zu", -5L, 6UL, -7LL, static_cast<size_t>(8)), "9:-5|6|-7|8"},
        {vformat(64, "%I64d|%I64u", -(static_cast<int64_t>(1) << 40), static_cast<uint64_t>(1) << 40),
         "28:-1099511627776|1099511627776"},
        {vformat(64, "%hd|%hu", 70000, 70000), "9:4464|4464"},
        {vformat(64, "%.2f|%8.3f|%e|%g", 3.14159, 2.5, 1000.0, 0.5), "30:3.14|   2.500|1.000000e+03|0.5"},
        {vformat(64, "%E|%Lf", 1.0, static_cast<long double>(2.0)), "21:1.000000E+00|2.000000"},
        {vformat(64, "%s|%5s|%-5s|%.2s", "ab", "ab", "ab", "abc"), "17:ab|   ab|ab   |ab"},
        {vformat(64, "%s|%S", static_cast<const char*>(nullptr), static_cast<const unsigned short*>(nullptr)),
         "13:(null)|(null)"},
        {vformat(64, "%S|%ls|%hs", U16(u"h\u00e9").get(), U16(u"\u4e2d").get(), "n"), "9:h\xC3\xA9|\xE4\xB8\xAD|n"},
        {vformat(64, "%c%C%lc%hc", 'a', 0xE9, 0x4E2D, 'b'), "7:a\xC3\xA9\xE4\xB8\xAD"
                                                            "b"},
        {vformat(64, "%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 2.25), "12:   1|2  |2.2"},
        {vformat(64, "100%%|%y|%", 1), "8:100%|%y|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.got);
    }
    int stored = 77;
    EXPECT_EQ("2:ab", vformat(64, "a%nb", &stored));
    EXPECT_EQ(77, stored);  // nothing is stored through a format
}

TEST_F(FormatTest, FormatterWritesWithinItsBound)
{
    // The bound includes the terminating 0, so 4 leaves room for three letters. The returned count
    // is that of the full text, which lets a caller see that it was cut.
    EXPECT_EQ("6:abc", vformat(4, "abcdef"));
    EXPECT_EQ("6:ab", vformat(3, "%s", "abcdef"));
    EXPECT_EQ("5:", vformat(1, "%d", 12345));
    char untouched[2] = "Z";
    // With a bound of 0 not even the terminating 0 is written, but the length is still returned. A
    // null buffer behaves the same, whatever the bound.
    EXPECT_EQ(3, vformatInto(untouched, 0, "abc"));
    EXPECT_STREQ("Z", untouched);
    EXPECT_EQ(3, vformatInto(nullptr, 10, "abc"));
}

TEST_F(FormatTest, FormatReplacesTheText)
{
    String s(std::string(30, 'x').c_str());
    s.Format("%d items", 5);
    EXPECT_STREQ("5 items", s);
    EXPECT_EQ(7, s.GetLength());
    // The estimate is 32 for %d plus 6 for " items", and 38 is rounded up to the next multiple of
    // 16.
    EXPECT_EQ(48, s.getStringData()->m_nAllocLength);  // sized by the estimate, 38
    s += '!';
    EXPECT_STREQ("5 items!", s);
    // Everything behind the text must be 0, with no x left from the old content. Index 48 is the
    // byte after the stated room, kept for the terminator.
    for (int i = 8; i <= 48; ++i) {
        EXPECT_EQ(0, static_cast<const char*>(s)[i]) << i;
    }

    s.Format("%s", static_cast<const char*>(nullptr));
    EXPECT_STREQ("(null)", s);
    s.Format("50%%");
    EXPECT_STREQ("50%", s);
    s.Format("%S", U16(u"ab\u00e9").get());
    EXPECT_STREQ("ab\xC3\xA9", s);
    s.Format("ab%cxyz", 0);  // the text ends at the 0 character
    EXPECT_EQ(2, s.GetLength());
    // The letter lands at offset 2, right behind "ab", which shows that the length was taken from
    // the first 0.
    s += 'c';
    EXPECT_STREQ("abc", s);
    EXPECT_EQ(0, allReports());

    s.Format(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(2, reports("lpszFormat != NULL"));  // Format's own check and the estimate's

    EXPECT_STREQ("1-2", fmtString("%d-%d", 1, 2));
    EXPECT_EQ(2, reports("lpszFormat != NULL"));
}

TEST_F(FormatTest, ResultsLongerThanTheEstimateAreReportedButNotCut)
{
    String s;
    // The estimate is 312 and the result 400 characters: 392 blanks and the eight of "1.500000".
    // The mismatch is reported, but the text arrives whole.
    s.Format("%400f", 1.5);
    EXPECT_EQ(400, s.GetLength());
    EXPECT_EQ(std::string(392, ' ') + "1.500000", static_cast<const char*>(s));
    EXPECT_EQ(1, reports("nActualSize <= nMaxLen && nActualSize >= 0"));

    // The estimate is 3, one for each bracket and one for "x", while the result is 1 + 50 + 1 =
    // 52.
    s.Format("[%*s]", 50, "x");  // the star width is not in the estimate
    EXPECT_EQ(52, s.GetLength());
    EXPECT_EQ("[" + std::string(49, ' ') + "x]", static_cast<const char*>(s));
    EXPECT_EQ(2, reports("nActualSize <= nMaxLen && nActualSize >= 0"));

    s.Format("%S", U16(u"\u4e2d\u6587").get());  // 6 bytes of UTF-8 for an estimate of 4
    EXPECT_STREQ("\xE4\xB8\xAD\xE6\x96\x87", s);
    EXPECT_EQ(3, reports("nActualSize <= nMaxLen && nActualSize >= 0"));
}

TEST_F(FormatTest, ArgumentsMayBeTheStringsOwnText)
{
    String s("abc");
    // Both arguments point into the buffer that Format is about to replace, so the old text has to
    // stay intact until the new one is written.
    s.Format("%s-%s", static_cast<const char*>(s), static_cast<const char*>(s));
    EXPECT_STREQ("abc-abc", s);
    String big("0123456789abcdef");
    // The result is 48 characters, three times the old text, so the string needs more room while
    // its arguments still point at the old block.
    big.Format("%s%s%s", static_cast<const char*>(big), static_cast<const char*>(big), static_cast<const char*>(big));
    EXPECT_EQ(std::string("0123456789abcdef0123456789abcdef0123456789abcdef"), static_cast<const char*>(big));
    String fmt("<%d>");
    // Here the format itself is the string's own text.
    fmt.Format(fmt, 5);
    EXPECT_STREQ("<5>", fmt);
    EXPECT_EQ(0, allReports());
}

TEST_F(FormatTest, FormattingASharedStringLeavesTheOtherHolder)
{
    String a("keep me");
    String b(a);
    b.Format("%d", 12);
    EXPECT_STREQ("keep me", a);
    EXPECT_STREQ("12", b);
    // Format moved b to a block of its own, leaving a as the single holder of the old one.
    EXPECT_EQ(1, a.getStringData()->m_nReferenceCount);
}

}  // namespace
