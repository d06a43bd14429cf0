// The object array: growth in steps of 4, construction and destruction.
#include <gtest/gtest.h>

#include <string>

#include "_chArray.h"
#include "_chString.h"
#include "template_test_support.h"

using QEL_ArrayHelper::chObjArray;
using QEL_StringHelper::chReferenceStringT;
typedef chReferenceStringT<char> String;

namespace {

const char* kArray = "lib/QELLib/_chArray";

// Each test drives a chObjArray through size changes and compares element count, room and buffer
// pointer. Bad calls are checked through the reports they leave behind, and element lifetimes
// through the counters in Counted.
class ArrayTest : public tpltest::TemplateTest {
protected:
    // This overload hides the two-argument one of the base class, hence the qualified call here
    // and in the last test.
    int reports(const char* text) const { return TemplateTest::reports(kArray, text); }
};

// Counts live objects; its field is left to the zero fill.
struct Counted {
    // Both counters are shared by all Counted objects, so a test sets them to 0 before it makes
    // its first array.
    static int live;
    static int destroyed;
    Counted() { ++live; }
    Counted(const Counted& other) : raw(other.raw) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted()
    {
        --live;
        ++destroyed;
    }
    // No constructor sets this field, so a 0 read from a new element can only come from memory
    // cleared before construction.
    int raw;
};
int Counted::live = 0;
int Counted::destroyed = 0;

TEST_F(ArrayTest, RoomGrowsInStepsOfFour)
{
    // Room is the size rounded up to a multiple of 4, and a smaller size never lowers it: 5 gives
    // 8, going down to 2 keeps 8, and 9 gives 12.
    struct Step {
        int size;
        int room;
    } steps[] = {{1, 4}, {4, 4}, {5, 8}, {2, 8}, {8, 8}, {9, 12}, {0, 12}, {13, 16}};
    chObjArray<String, true, 4> array;
    EXPECT_EQ(nullptr, array.m_aT);
    EXPECT_EQ(0, array.m_nAllocCount);
    for (const Step& s : steps) {
        EXPECT_TRUE(array.SetArraySize(s.size));
        EXPECT_EQ(s.size, array.GetSize());
        EXPECT_EQ(s.room, array.m_nAllocCount) << s.size;
    }
    EXPECT_EQ(0, allReports());
}

TEST_F(ArrayTest, ElementsAreZeroFilledConstructedAndDestroyed)
{
    Counted::live = 0;
    Counted::destroyed = 0;
    {
        chObjArray<Counted, true, 4> array;
        array.SetArraySize(5);
        // Room is 8 by now, but the three spare slots hold no constructed objects.
        EXPECT_EQ(5, Counted::live);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(0, array[i].raw);
            array[i].raw = i + 1;
        }
        // Shrinking from 5 to 2 destroys the three elements at the tail and leaves the buffer
        // alone.
        array.SetArraySize(2);
        EXPECT_EQ(2, Counted::live);
        EXPECT_EQ(3, Counted::destroyed);
        EXPECT_EQ(8, array.m_nAllocCount);
        EXPECT_EQ(2, array[1].raw);
        // Slot 2 held the value 3 before the shrink, so it shows whether reused memory is cleared.
        array.SetArraySize(3);
        EXPECT_EQ(0, array[2].raw);  // a new element starts zero-filled again
        // Clear destroys the elements but keeps the room, unlike RemoveAll.
        array.Clear();
        EXPECT_EQ(0, array.GetSize());
        EXPECT_EQ(8, array.m_nAllocCount);
        EXPECT_EQ(0, Counted::live);
        // One element is left alive on purpose, so that the array's destructor has something to
        // destroy.
        array.SetArraySize(1);
    }
    EXPECT_EQ(0, Counted::live);
}

TEST_F(ArrayTest, StringElementsStartEmptyAndSurviveGrowth)
{
    chObjArray<String, true, 4> names;
    for (int i = 0; i < 20; ++i) {
        // Growing by one at a time reallocates at sizes 5, 9, 13 and 17, and the texts stored so
        // far must come through each time.
        ASSERT_TRUE(names.SetArraySize(names.GetSize() + 1));
        EXPECT_TRUE(names[i].IsEmpty());
        names[i] = QEL_StringHelper::fmtString("entry %d", i);
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ("entry " + std::to_string(i), static_cast<const char*>(names[i]));
    }
    chObjArray<String, true, 4> copy(names);
    EXPECT_EQ(20, copy.GetSize());
    EXPECT_EQ(static_cast<const char*>(names[7]), static_cast<const char*>(copy[7]));
}

TEST_F(ArrayTest, ElementsThatCannotMoveAsBytesAreMovedByConstruction)
{
    chObjArray<std::string, true, 4> texts;
    for (int i = 0; i < 30; ++i) {
        // A short std::string may point into itself. Copied as raw bytes to a new buffer, it would
        // still point into the old one, so growth has to construct each text anew.
        texts.SetArraySize(i + 1);
        texts[i] = "t" + std::to_string(i);  // short texts live inside the object
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ("t" + std::to_string(i), texts[i]);
    }
}

TEST_F(ArrayTest, RemoveAllFreesTheBuffer)
{
    chObjArray<int, true, 4> array;
    array.SetArraySize(6);
    array.RemoveAll();
    EXPECT_EQ(0, array.GetSize());
    EXPECT_EQ(nullptr, array.m_aT);
    EXPECT_EQ(0, array.m_nAllocCount);
    // With the buffer gone, growth starts over at the first step of 4 instead of the earlier 8.
    array.SetArraySize(1);
    EXPECT_EQ(4, array.m_nAllocCount);
}

TEST_F(ArrayTest, IndexOutsideTheArrayAndNegativeSizeAreReported)
{
    chObjArray<String, true, 4> array;
    EXPECT_TRUE(array[0].IsEmpty());  // no buffer yet
    array.SetArraySize(2);
    array[1] = "x";
    // One past the end is already outside. A bad index yields an empty element and one report, so
    // indexes 0 (without a buffer), 2 and -1 add up to the three reports below.
    EXPECT_TRUE(array[array.GetSize()].IsEmpty());
    EXPECT_TRUE(array[-1].IsEmpty());
    EXPECT_EQ(3, reports("this->m_aT != NULL && iIndex >= 0 && iIndex < m_nElementCount"));
    // A refused size leaves the count and the elements as they were.
    EXPECT_FALSE(array.SetArraySize(-1));
    EXPECT_EQ(2, array.GetSize());
    EXPECT_EQ(1, reports("nNewCount >= 0"));
    EXPECT_STREQ("x", array[1]);
}

TEST_F(ArrayTest, HolderDestroyedWithABufferIsReported)
{
    {
        // The holder allocates exactly what is asked, 3 and not 4, and expects its buffer to be
        // given back before it is destroyed. Leaving the scope with the buffer still held triggers
        // the report.
        QEL_ArrayHelper::chAlloc_Object<int> holder;
        ASSERT_TRUE(holder.Alloc(3));
        EXPECT_EQ(3, holder.m_nAllocCount);
    }
    EXPECT_EQ(1, TemplateTest::reports("lib/QELLib/_chAlloc", "m_aT == NULL && m_nAllocCount == 0"));
}

}  // namespace
