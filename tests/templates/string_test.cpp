// The reference-counted string: blocks, growth, copy-on-write, copies and
// appends, comparison, both character widths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "_chString.h"
#include "template_test_support.h"

using QEL_StringHelper::chReferenceStringT;
using QEL_StringHelper::dynamicAlloc;
// Checks the reference-counted string in both character widths by looking at its text and at the
// block behind it: capacity, holder count and stored length. Small helpers read these fields and
// also cope with a string that has no block. The allocator's counters show how many blocks are
// alive and how large the last request was, and a simulated allocation failure tests the error
// paths. That failure setting outlives a single string, so the fixture resets it after each test.
typedef chReferenceStringT<char> String;
typedef chReferenceStringT<unsigned short> WString;
using tpltest::U16;

namespace {

const char* kStr = "lib/QELLib/_chString";

class StringTest : public tpltest::TemplateTest {
protected:
    // The failure setting is shared by all strings, so one left armed would otherwise carry over
    // into the next test.
    void TearDown() override { dynamicAlloc::failAllocationAfter(-1); }
    int reports(const char* text) const { return TemplateTest::reports(kStr, text); }
};

// Gives -1 for a string without a block, because 0 is a real capacity: un-sharing an empty text
// produces it.
template <class S>
int capacityOf(const S& s)
{
    return s.getStringData() != nullptr ? s.getStringData()->m_nAllocLength : -1;
}

template <class S>
int countOf(const S& s)
{
    return s.getStringData() != nullptr ? s.getStringData()->m_nReferenceCount : 0;
}

// Every character from the end of the text up to the capacity is 0.
bool zeroBehindText(const String& s)
{
    const char* p = s;
    int cap = capacityOf(s);
    // The bound is inclusive because the capacity leaves out the terminator, so index cap still
    // belongs to the block. Without a block cap is -1, the loop does not run and the result is
    // true.
    for (int i = static_cast<int>(strlen(p)); i <= cap; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(StringTest, EmptyStringHasNoBlockAndReadsAsEmptyText)
{
    String s;
    WString w;
    EXPECT_EQ(nullptr, s.getStringData());
    EXPECT_EQ(nullptr, w.getStringData());
    EXPECT_STREQ("", static_cast<const char*>(s));
    EXPECT_EQ(0, static_cast<const unsigned short*>(w)[0]);
    // Both widths return the same address for an empty string, so that storage has to read as a
    // terminator in either width.
    EXPECT_EQ(static_cast<const void*>(static_cast<const char*>(s)),
              static_cast<const void*>(static_cast<const unsigned short*>(w)));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_EQ(0, s.GetLength());
    EXPECT_EQ(0, w.GetLength());
}

TEST_F(StringTest, PrepareOnEmptyStringRoundsToSixteenAndSizesTheBlock)
{
    // The expected sizes are capacity + 16 bytes for 8-bit text and 2 * capacity + 16 for 16-bit
    // text. For n = 17 the capacity is 32, which gives 48 and 80 bytes; for n = 100 it is 112,
    // which gives 128 and 240. Zero and negative requests still get the smallest capacity, 16.
    struct Case {
        int n;
        int capacity;
        size_t bytes8;
        size_t bytes16;
    } cases[] = {
        {1, 16, 32, 48}, {16, 16, 32, 48}, {17, 32, 48, 80}, {0, 16, 32, 48}, {-1, 16, 32, 48}, {-7, 16, 32, 48},
        {100, 112, 128, 240},
    };
    for (const Case& c : cases) {
        String s;
        ASSERT_NE(nullptr, s.PrepareTextBuffer(c.n));
        // Has to be read before the 16-bit string below makes its own request, which replaces the
        // value.
        EXPECT_EQ(c.bytes8, dynamicAlloc::lastRequestBytes()) << c.n;
        EXPECT_EQ(c.capacity, capacityOf(s)) << c.n;
        EXPECT_EQ(1, countOf(s));
        EXPECT_EQ(0, s.GetLength());
        EXPECT_TRUE(zeroBehindText(s));

        WString w;
        ASSERT_NE(nullptr, w.PrepareTextBuffer(c.n));
        EXPECT_EQ(c.bytes16, dynamicAlloc::lastRequestBytes()) << c.n;
        EXPECT_EQ(c.capacity, capacityOf(w)) << c.n;
    }
}

TEST_F(StringTest, AppendingCharactersGrowsInStepsOfSixteen)
{
    long before = dynamicAlloc::liveBlocks();
    String s;
    std::string expected;
    for (int i = 1; i <= 50; ++i) {
        s += static_cast<char>('a' + i % 26);
        expected += static_cast<char>('a' + i % 26);
        // Rounds i up to a multiple of 16: 1 and 16 give 16, 17 gives 32, and 50 gives 64.
        EXPECT_EQ((i + 15) / 16 * 16, capacityOf(s)) << i;
        EXPECT_EQ(i, s.GetLength());
        EXPECT_TRUE(zeroBehindText(s));
    }
    EXPECT_EQ(expected, static_cast<const char*>(s));
    // Growing replaces the old block, so a single block is left after all 50 appends.
    EXPECT_EQ(before + 1, dynamicAlloc::liveBlocks());
}

TEST_F(StringTest, CopiesShareTheBlockUntilOneIsWritten)
{
    long before = dynamicAlloc::liveBlocks();
    String a("hello");
    String b(a);
    String c;
    c = b;
    EXPECT_EQ(before + 1, dynamicAlloc::liveBlocks());
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(c));
    EXPECT_EQ(3, countOf(a));

    // Writing to a shared string moves it to a block of its own first. The count seen by a drops
    // from 3 to 2, for a and c.
    b += " world";
    EXPECT_STREQ("hello", a);
    EXPECT_STREQ("hello world", b);
    EXPECT_NE(static_cast<const char*>(a), static_cast<const char*>(b));
    EXPECT_EQ(2, countOf(a));
    EXPECT_EQ(1, countOf(b));

    // c now leaves the shared block as well. Three blocks are alive: "hello" for a, "hello world"
    // for b and "bye" for c.
    c = "bye";
    EXPECT_EQ(1, countOf(a));
    EXPECT_STREQ("hello", a);
    EXPECT_EQ(before + 3, dynamicAlloc::liveBlocks());

    a = a;  // self-assignment keeps everything
    EXPECT_EQ(1, countOf(a));
    EXPECT_STREQ("hello", a);
}

TEST_F(StringTest, UnsharingWithoutSizeKeepsTextAndChoosesCapacity)
{
    // With a counted length the new capacity is that length rounded up to 16: 3 gives 16, 20 gives
    // 32 and 16 stays 16, whatever the source had reserved. With an uncounted length of -1 the
    // copy takes over the source's capacity of 48 and its length stays uncounted.
    struct Case {
        const char* text;
        int reserve;       // capacity asked for before sharing
        bool uncounted;    // length field set to -1 before sharing
        int capacity;      // after PrepareTextBuffer(-1) on the copy
        int length;        // length field after
    } cases[] = {
        {"abc", 40, true, 48, -1},
        {"abc", 40, false, 16, 3},
        {"abcdefghijklmnopqrst", 40, false, 32, 20},
        {"abcdefghijklmnop", 0, false, 16, 16},
    };
    for (const Case& c : cases) {
        String a;
        // A reserve of 40 gives a block of 48 that the assignment below keeps using, so the source
        // is larger than its text needs.
        a.PrepareTextBuffer(c.reserve);
        a = c.text;
        if (c.uncounted) {
            a.getStringData()->m_nDataLength = -1;
        }
        String b(a);
        // An argument of -1 asks for a private, writable block without naming a size.
        ASSERT_NE(nullptr, b.PrepareTextBuffer(-1));
        EXPECT_EQ(c.capacity, capacityOf(b)) << c.text;
        EXPECT_EQ(c.length, b.getStringData()->m_nDataLength) << c.text;
        EXPECT_STREQ(c.text, b);
        EXPECT_EQ(1, countOf(a));
        EXPECT_EQ(1, countOf(b));
        EXPECT_STREQ(c.text, a);
        EXPECT_TRUE(zeroBehindText(b));
    }
}

TEST_F(StringTest, UnsharingAnEmptyTextGivesCapacityZero)
{
    String a("abc");
    a.Clear();  // sole owner keeps its block, length 0
    String b(a);
    // The length 0 rounds to capacity 0, unlike a request on a string without a block, which gets
    // at least 16. The block exists but has room for the terminator only, so appending one
    // character has to grow it to 16.
    ASSERT_NE(nullptr, b.PrepareTextBuffer(-1));
    EXPECT_EQ(0, capacityOf(b));
    EXPECT_EQ(0, b.GetLength());
    EXPECT_STREQ("", b);
    b += 'x';
    EXPECT_STREQ("x", b);
    EXPECT_EQ(16, capacityOf(b));
}

TEST_F(StringTest, CuttingAPrivateBlockZeroesWhatIsCut)
{
    String s("abcdefgh");
    int cap = capacityOf(s);
    // A sole owner is cut in place: the capacity does not change, and "fgh" is overwritten with
    // zeros.
    s.PrepareTextBuffer(5);
    EXPECT_STREQ("abcde", s);
    EXPECT_EQ(5, s.GetLength());
    EXPECT_EQ(cap, capacityOf(s));
    EXPECT_TRUE(zeroBehindText(s));

    // Length not counted yet: everything from n up to the capacity is zeroed.
    s = "abcdefgh";
    s.getStringData()->m_nDataLength = -1;
    s.PrepareTextBuffer(3);
    // The stored length stays at -1 while GetLength() still answers 3, so code that needs the
    // length has to call GetLength() and not read the field.
    EXPECT_EQ(-1, s.getStringData()->m_nDataLength);
    EXPECT_EQ(3, s.GetLength());
    EXPECT_TRUE(zeroBehindText(s));
}

TEST_F(StringTest, UnsharingForFewerCharactersKeepsOnlyThose)
{
    String a("abcdefghij");
    String b(a);
    // The request is shorter than the shared text, so only "abcde" reaches the new block and the
    // other holder keeps all ten characters.
    b.PrepareTextBuffer(5);
    EXPECT_STREQ("abcde", b);
    EXPECT_EQ(5, b.GetLength());
    EXPECT_TRUE(zeroBehindText(b));
    EXPECT_STREQ("abcdefghij", a);

    // Copying a shorter text into a shared string, then appending: no stale
    // characters of the old text may reappear.
    String c(a);
    c.CopyTextFrom("xy", 2);
    c += 'z';
    EXPECT_STREQ("xyz", c);
    EXPECT_EQ(3, c.GetLength());
    EXPECT_STREQ("abcdefghij", a);
}

TEST_F(StringTest, ClearOfSharedAndPrivateStrings)
{
    String a("shared text");
    String b(a);
    // A shared string gives up its hold and ends without a block. Zeroing the block instead would
    // wipe the text that a still reads.
    b.Clear();
    EXPECT_STREQ("shared text", a);
    EXPECT_EQ(1, countOf(a));
    EXPECT_EQ(nullptr, b.getStringData());
    EXPECT_TRUE(b.IsEmpty());

    // The temporary lives until the end of this statement, long enough for the constructor to copy
    // its 40 characters. They round up to a capacity of 48.
    String p(std::string(40, 'x').c_str());
    const void* block = p.getStringData();
    p.Clear();
    EXPECT_EQ(block, p.getStringData());
    EXPECT_EQ(48, capacityOf(p));
    EXPECT_EQ(0, p.GetLength());
    EXPECT_TRUE(zeroBehindText(p));
    // Five characters fit into the kept block, so its address must not change.
    p += "again";
    EXPECT_EQ(block, p.getStringData());
    EXPECT_STREQ("again", p);
}

TEST_F(StringTest, CopyTextFromCases)
{
    // The count is an upper limit: "ab" with 3 stops at its terminator, and -1 takes the whole
    // text. A null source gives an empty string.
    struct Case {
        const char* text;
        int n;
        const char* result;
    } cases[] = {
        {"abcdef", 3, "abc"}, {"ab", 3, "ab"}, {"abc", -1, "abc"}, {nullptr, -1, ""},
        {"", -1, ""},         {"abc", 0, ""},  {"abcdef", 6, "abcdef"},
    };
    for (const Case& c : cases) {
        // Starts with a longer text, so that leftovers of it would show behind a shorter result.
        String s("previous text");
        s.CopyTextFrom(c.text, c.n);
        EXPECT_STREQ(c.result, s) << (c.text ? c.text : "null") << " " << c.n;
        EXPECT_EQ(static_cast<int>(strlen(c.result)), s.GetLength());
        if (s.getStringData() != nullptr) {
            EXPECT_TRUE(zeroBehindText(s));
        }
    }
    String self("same");
    // The source is the string's own text, so it must not be cleared before it has been copied.
    self.CopyTextFrom(self, -1);
    EXPECT_STREQ("same", self);
}

TEST_F(StringTest, AppendCases)
{
    String s("ab");
    s.AppendTextFrom("cdef", 2);
    EXPECT_STREQ("abcd", s);
    // These four appends add nothing: a count of zero, a null source, an empty text and a zero
    // character. The length stays at 4.
    s.AppendTextFrom("xyz", 0);
    s.AppendTextFrom(nullptr, -1);
    s.AppendTextFrom("", -1);
    s += '\0';
    EXPECT_STREQ("abcd", s);
    EXPECT_EQ(4, s.GetLength());
    s.AppendTextFrom("xy", 5);  // stops at the source's terminator
    EXPECT_STREQ("abcdxy", s);
    EXPECT_EQ(6, s.GetLength());
    s << "!" << "?";
    EXPECT_STREQ("abcdxy!?", s);

    String other("++");
    String sharer(other);
    // The left side leaves the shared block while its source text lies in it. The other string
    // still holds that block, so the characters remain readable during the copy.
    sharer += other;  // shares its block with the appended string
    EXPECT_STREQ("++++", sharer);
    EXPECT_STREQ("++", other);

    String empty;
    s += empty;
    EXPECT_STREQ("abcdxy!?", s);
}

TEST_F(StringTest, SourcesInsideTheOwnBlockAreCopiedFirst)
{
    String s("abcde");
    // The source starts one character into the string's own block, so writing the result must not
    // destroy characters that are still to be read.
    s = static_cast<const char*>(s) + 1;
    EXPECT_STREQ("bcde", s);

    String t("0123456789abcdef");  // capacity 16: appending must grow the block
    // Growing from 16 to 32 characters replaces the block the source points into. The source has
    // to be read before the old block goes.
    t += static_cast<const char*>(t);
    EXPECT_STREQ("0123456789abcdef0123456789abcdef", t);
    // Offset 30 of the 32 characters is the final "ef", which gives 34 characters after the
    // append.
    t.AppendTextFrom(static_cast<const char*>(t) + 30, -1);
    EXPECT_STREQ("0123456789abcdef0123456789abcdefef", t);
}

TEST_F(StringTest, FreeOperatorsAndComparison)
{
    String a("abc");
    String b = a + "def";
    String c = "xy" + a;
    String d = a + c;
    EXPECT_STREQ("abcdef", b);
    EXPECT_STREQ("xyabc", c);
    EXPECT_STREQ("abcxyabc", d);
    EXPECT_STREQ("abc", a);

    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE("abd" != a);
    EXPECT_LT(a.Compare("abd"), 0);
    EXPECT_GT(a.Compare("abb"), 0);

    String same("abc");
    // One string now has a stored length of 3 and the other -1. Equality has to depend on the
    // characters, not on a comparison of the two fields.
    same.getStringData()->m_nDataLength = -1;
    EXPECT_TRUE(a == same);
    EXPECT_FALSE(a != same);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);

    EXPECT_EQ(0, reports("lpszText != NULL"));
    EXPECT_GT(a.Compare(nullptr), 0);  // compares as the empty text
    EXPECT_EQ(1, reports("lpszText != NULL"));
}

TEST_F(StringTest, IndexOutsideTheTextIsReportedAndReadsZero)
{
    String s("abc");
    EXPECT_EQ('c', s[2]);
    EXPECT_EQ(0, reports("iIndex < GetLength()"));
    // Index 3 equals the length, so even the terminator counts as outside. Together with -1 and
    // index 0 of an empty string this makes three reports.
    EXPECT_EQ(0, s[3]);
    EXPECT_EQ(0, s[-1]);
    EXPECT_EQ(0, String()[0]);
    EXPECT_EQ(3, reports("iIndex < GetLength()"));
}

TEST_F(StringTest, SixteenBitStrings)
{
    // The accented letter is a single 16-bit unit, so the text has five characters.
    U16 text(u"h\u00e9llo");
    WString w(text.get(), -1);
    EXPECT_EQ(5, w.GetLength());
    EXPECT_EQ(0xE9, w[1]);
    EXPECT_FALSE(w.IsEmpty());
    WString copy(w);
    EXPECT_EQ(static_cast<const unsigned short*>(w), static_cast<const unsigned short*>(copy));
    copy += static_cast<unsigned short>(0x4E2D);
    // Appending a zero character adds nothing, so the length is 6 and not 7.
    copy += static_cast<unsigned short>(0);
    EXPECT_EQ(6, copy.GetLength());
    EXPECT_EQ(0x4E2D, copy[5]);
    EXPECT_EQ(5, w.GetLength());
    copy.AppendTextFrom(U16(u"ab"), 1);
    EXPECT_EQ(7, copy.GetLength());
    EXPECT_EQ('a', copy[6]);
    // Reads the terminator through the pointer, because indexing at the length would be reported.
    EXPECT_EQ(0, static_cast<const unsigned short*>(copy)[7]);
    WString part(text.get(), 2);
    EXPECT_EQ(2, part.GetLength());
    for (int i = 0; i < 40; ++i) {
        part += static_cast<unsigned short>('x');
    }
    EXPECT_EQ(42, part.GetLength());
    // 2 + 40 characters make 42, which rounds up to a capacity of 48.
    EXPECT_EQ(48, capacityOf(part));
}

TEST_F(StringTest, FailedAllocationLeavesTheStringUnchanged)
{
    String s("abc");
    // The argument 0 makes the very next string allocation fail. It is set again before each
    // failing step, because one failure uses it up.
    dynamicAlloc::failAllocationAfter(0);
    s += std::string(40, 'x').c_str();  // needs a bigger block
    EXPECT_STREQ("abc", s);
    EXPECT_EQ(1, reports("pNewStringData != NULL"));

    String shared(s);
    dynamicAlloc::failAllocationAfter(0);
    // Four characters would fit into the existing capacity of 16, so sharing is the only reason a
    // new block is needed here. After the failure both strings still hold the old one, hence the
    // count of 2.
    shared += 'd';  // un-sharing needs a new block
    EXPECT_STREQ("abc", shared);
    EXPECT_EQ(2, countOf(s));
    EXPECT_EQ(2, reports("pNewStringData != NULL"));

    String empty;
    dynamicAlloc::failAllocationAfter(0);
    // A string without a block needs one for its first text, so the failed request leaves it
    // empty.
    empty = "text";
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(3, reports("pNewStringData != NULL"));

    // The failure is not armed this time, so the same append succeeds and shows that the string is
    // still usable.
    shared += 'd';
    EXPECT_STREQ("abcd", shared);
}

TEST_F(StringTest, StringsAreReleasedWithTheirLastHolder)
{
    long before = dynamicAlloc::liveBlocks();
    {
        String a("one");
        String b(a);
        String c("two");
        c = a;
        b.Clear();
        // "two" was released when c took over the block of a, and b has dropped its hold. The one
        // remaining block is held by a and c and goes when the scope ends.
        EXPECT_EQ(before + 1, dynamicAlloc::liveBlocks());
    }
    EXPECT_EQ(before, dynamicAlloc::liveBlocks());
    EXPECT_EQ(0, allReports());
}

}  // namespace
