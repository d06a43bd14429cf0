// The block-allocated circular lists: object, map and pair lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_chList.h"
#include "_chString.h"
#include "template_test_support.h"

using QEL_StringHelper::chReferenceStringT;
using QEL_StringHelper::dynamicAlloc;
using namespace QEL_ListHelper;
// Drives the block-allocated lists through insertion, erasure, clearing, assignment and node
// reuse, then reads the results back through iterators. Two walkers flatten a list into standard
// strings, so one comparison checks both the content and the links; the forward walk follows the
// links one way and the backward walk the other. Release of texts is judged by the live-block
// count of the string allocator, and reuse of nodes by a subclass that reads the list's own
// allocator. Misuse is judged by counting captured reports with the exact condition text.
typedef chReferenceStringT<char> String;

namespace {

const char* kList = "lib/QELLib/_chList";

class ListTest : public tpltest::TemplateTest {
protected:
    // Hides the two-argument version of the base class, so the call has to name TemplateTest or it
    // would not find that version.
    int reports(const char* text) const { return TemplateTest::reports(kList, text); }
};

// Exposes the node allocator of a list.
template <class T>
class ProbedList : public chObjList_dynamic<T, 16> {
public:
    // The base class depends on T, so the member is only found through this->.
    int blocks() const { return this->m_vAllocator.block_count(); }
    int borrowed() const { return this->m_vAllocator.borrowed_count(); }
};

template <class L>
std::vector<std::string> forward(const L& list)
{
    std::vector<std::string> out;
    for (auto it = list.begin(); it != list.end(); ++it) {
        out.push_back(static_cast<const char*>(*it));
    }
    return out;
}

template <class L>
std::vector<std::string> backward(L& list)
{
    std::vector<std::string> out;
    auto it = list.end();
    // end() is not an element, so the iterator steps back before it is read. Testing against
    // begin() first makes an empty list give an empty vector.
    while (it != list.begin()) {
        --it;
        out.push_back(static_cast<const char*>(*it));
    }
    return out;
}

typedef std::vector<std::string> Texts;

TEST_F(ListTest, NewListIsEmpty)
{
    chObjList_dynamic<int, 16> list;
    EXPECT_TRUE(list.begin() == list.end());
    EXPECT_EQ(0, list.size());
    EXPECT_TRUE(list.empty());
}

TEST_F(ListTest, InsertKeepsOrderInBothDirections)
{
    chObjList_dynamic<String, 16> list;
    list.push_back("a");
    list.push_back("b");
    list.push_back("c");
    EXPECT_EQ(Texts({"a", "b", "c"}), forward(list));
    EXPECT_EQ(Texts({"c", "b", "a"}), backward(list));

    // insert puts the element before the given position and returns an iterator to it, so
    // inserting at end() appends.
    auto x = list.insert(list.end(), "x");
    EXPECT_STREQ("x", *x);
    EXPECT_STREQ("x", *--list.end());
    auto y = list.insert(list.begin(), "y");
    EXPECT_TRUE(y == list.begin());
    // The list is now y, a, b, c, x. Two steps from "y" reach "b", so "m" lands between "a" and
    // "b".
    auto b = ++list.begin();
    ++b;  // on "b"
    list.insert(b, "m");
    EXPECT_EQ(Texts({"y", "a", "m", "b", "c", "x"}), forward(list));
    EXPECT_EQ(Texts({"x", "c", "b", "m", "a", "y"}), backward(list));
    EXPECT_EQ(6, list.size());
    EXPECT_EQ(0, allReports());
}

TEST_F(ListTest, EraseUnlinksInTheMiddleAndAtTheEnds)
{
    chObjList_dynamic<String, 16> list;
    for (const char* t : {"a", "b", "c", "d"}) {
        list.push_back(t);
    }
    auto it = ++list.begin();
    list.erase(it);
    EXPECT_EQ(Texts({"a", "c", "d"}), forward(list));
    // Removing both ends of a, c, d leaves "c" as first and last element at once. Both walks are
    // compared because a wrong link on one side shows up in only one of them.
    list.erase(list.begin());
    list.erase(--list.end());
    EXPECT_EQ(Texts({"c"}), forward(list));
    EXPECT_EQ(Texts({"c"}), backward(list));
    EXPECT_STREQ("c", list.front());
    EXPECT_EQ(1, list.size());

    // Erasing while walking: step first.
    for (const char* t : {"e", "f", "g"}) {
        list.push_back(t);
    }
    for (auto w = list.begin(); w != list.end();) {
        // The postfix step moves w to the next node before the current one is erased, so w does
        // not depend on a released node. From c, e, f, g the loop erases three and keeps "f".
        auto current = w++;
        if (std::string(*current) != "f") {
            list.erase(current);
        }
    }
    EXPECT_EQ(Texts({"f"}), forward(list));
}

TEST_F(ListTest, EraseOnEmptyListOrAtTheRootOnlyReports)
{
    chObjList_dynamic<int, 16> list;
    // begin() equals end() here, so the call fails on the !empty() half of the condition. The
    // later call on a filled list fails on the root half, which gives two reports of the same
    // text.
    list.erase(list.begin());
    EXPECT_EQ(0, list.size());
    list.push_back(1);
    list.erase(list.end());
    EXPECT_EQ(1, list.size());
    EXPECT_EQ(1, *list.begin());
    EXPECT_EQ(2, reports("!empty() && it.m_pThisNode != &m_vRootChain"));
}

TEST_F(ListTest, FrontOfOneElementAndOfEmptyList)
{
    chObjList_dynamic<int*, 16> list;
    EXPECT_EQ(nullptr, list.front());
    EXPECT_EQ(1, reports("!empty()"));
    int value = 3;
    list.push_back(&value);
    EXPECT_EQ(&value, list.front());
    // The count is still 1, so reading the front of a filled list added no report.
    EXPECT_EQ(1, reports("!empty()"));
}

TEST_F(ListTest, ClearReleasesElementsAndTheListStaysUsable)
{
    // Read before any text exists. The five formatted texts own one block apiece, so clear() has
    // to bring the count back to exactly this value.
    long before = dynamicAlloc::liveBlocks();
    chObjList_dynamic<String, 16> list;
    for (int i = 0; i < 5; ++i) {
        list.push_back(QEL_StringHelper::fmtString("text %d", i));
    }
    EXPECT_EQ(before + 5, dynamicAlloc::liveBlocks());
    list.clear();
    EXPECT_EQ(before, dynamicAlloc::liveBlocks());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.begin() == list.end());
    list.push_back("again");
    EXPECT_EQ(Texts({"again"}), forward(list));
}

TEST_F(ListTest, AssignmentSharesTheTextsOfTheOtherList)
{
    chObjList_dynamic<String, 16> three;
    chObjList_dynamic<String, 16> five;
    for (const char* t : {"a", "b", "c"}) {
        three.push_back(t);
    }
    for (const char* t : {"1", "2", "3", "4", "5"}) {
        five.push_back(t);
    }
    // Eight texts are alive at this point. The assignment releases the five old ones and shares
    // the other three, so the count drops by 5 and no text is duplicated.
    long before = dynamicAlloc::liveBlocks();
    five = three;
    EXPECT_EQ(before - 5, dynamicAlloc::liveBlocks());
    EXPECT_EQ(Texts({"a", "b", "c"}), forward(five));
    auto a = three.begin();
    auto b = five.begin();
    for (; a != three.end(); ++a, ++b) {
        // Compares addresses, not characters: equal pointers prove that both lists hold the same
        // block. The count of 2 is one holder in each list.
        EXPECT_EQ(static_cast<const char*>(*a), static_cast<const char*>(*b));
        EXPECT_EQ(2, (*a).getStringData()->m_nReferenceCount);
    }
    // Self-assignment must not empty the target before reading the source, since both are the same
    // list.
    five = five;
    EXPECT_EQ(Texts({"a", "b", "c"}), forward(five));
    chObjList_dynamic<String, 16> copy(three);
    EXPECT_EQ(Texts({"a", "b", "c"}), forward(copy));
}

TEST_F(ListTest, NodesComeFromBlocksOfSixteenAndAreReused)
{
    ProbedList<int> list;
    EXPECT_EQ(0, list.blocks());
    for (int i = 0; i < 16; ++i) {
        list.push_back(i);
    }
    EXPECT_EQ(1, list.blocks());
    // The first block is used up by 16 nodes, so the 17th element needs a second one.
    list.push_back(16);
    EXPECT_EQ(2, list.blocks());
    // Ten erasures leave 7 nodes borrowed, and ten insertions bring that back to 17. The block
    // count stays at 2 only if the returned nodes are handed out again.
    for (int i = 0; i < 10; ++i) {
        list.erase(list.begin());
    }
    for (int i = 0; i < 10; ++i) {
        list.push_back(100 + i);
    }
    EXPECT_EQ(2, list.blocks());
    EXPECT_EQ(17, list.borrowed());
    EXPECT_EQ(17, list.size());
    // The values 0 to 9 were erased from the front, so 10 now leads.
    EXPECT_EQ(10, *list.begin());
}

TEST_F(ListTest, MapAndPairLists)
{
    chMapList_dynamic<void*, String, 16> map;
    int k1 = 0;
    int k2 = 0;
    map.push_back(&k1, "one");
    map.push_back(&k2, "two");
    QEL_ChainHelper::pair_type<void*, String> third(&k1, "three");
    // Adds a second entry under the key &k1. The map list keeps duplicate keys in insertion order,
    // so the walk below has to find both "one" and "three".
    map.push_back(third);
    std::vector<std::string> seen;
    for (auto it = map.begin(); it != map.end();) {
        // Stepping first matters here too, because the current entry may be erased.
        auto current = it++;
        if (current->first == &k1) {
            seen.push_back(static_cast<const char*>(current->second));
            map.erase(current);
        }
    }
    EXPECT_EQ(Texts({"one", "three"}), seen);
    ASSERT_EQ(1, map.size());
    EXPECT_EQ(&k2, map.begin()->first);

    chPairList_dynamic<String, String, 16> pairs;
    pairs.push_back("name", "value");
    pairs.push_back("other", "x");
    EXPECT_STREQ("name", pairs.front().first);
    EXPECT_STREQ("value", pairs.front().second);
    chPairList_dynamic<String, String, 16> copy;
    copy = pairs;
    EXPECT_EQ(2, copy.size());
    EXPECT_STREQ("x", (--copy.end())->second);
    EXPECT_EQ(0, allReports());
}

}  // namespace
