// KRList, KRVector and KRHashMap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KRHashMap.h"
#include "KRList.h"
#include "KRVector.h"
#include "_chString.h"
#include "template_test_support.h"

using QEL_StringHelper::dynamicAlloc;
typedef QEL_StringHelper::chReferenceStringT<char> String;

namespace {

// KRList, KRVector and KRHashMap are each tested for the same things: what an empty container
// tolerates, how storage grows and is given back, and whether elements are copied and destroyed
// properly.
class KrstlTest : public tpltest::TemplateTest {
};

// Iteration runs over the nodes themselves: end() is a node pointer to compare with, and its value
// is not read.
template <class T>
std::vector<T> walk(const KRList<T>& list)
{
    std::vector<T> out;
    for (auto n = list.begin(); n != list.end(); n = n->next) {
        out.push_back(n->value);
    }
    return out;
}

// Mixes plain fields with a std::string, so a list that copied raw bytes would leave two records
// owning one text.
struct Record {
    int id;
    char name[8];
    std::string note;
};

// ---------------------------------------------------------------- KRList

TEST_F(KrstlTest, NewListIsEmptyAndToleratesRemovals)
{
    KRList<int> list;
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(0u, list.size());
    list.pop_back();
    list.clear();
    // Erasing the end node or null is accepted, removes nothing and returns the end.
    EXPECT_EQ(list.end(), list.erase(list.end()));
    EXPECT_EQ(list.end(), list.erase(nullptr));
    EXPECT_EQ(0u, list.size());
}

TEST_F(KrstlTest, ListPushPopAndErase)
{
    KRList<int> list;
    for (int i : {1, 2, 3}) {
        EXPECT_TRUE(list.push_back(i));
    }
    EXPECT_EQ(std::vector<int>({1, 2, 3}), walk(list));
    EXPECT_EQ(3, list.back());
    list.pop_back();
    EXPECT_EQ(std::vector<int>({1, 2}), walk(list));
    list.push_back(3);

    // erase returns the node after the removed one, or the end when the last element went.
    KRList<int>::_inner_node* next = list.erase(list.begin());
    ASSERT_NE(list.end(), next);
    EXPECT_EQ(2, next->value);
    EXPECT_EQ(std::vector<int>({2, 3}), walk(list));
    EXPECT_EQ(list.end(), list.erase(next->next));  // the last one
    EXPECT_EQ(std::vector<int>({2}), walk(list));
    EXPECT_EQ(1u, list.size());
    // With one element left, both neighbours must link to it: the forward link from the node
    // before it and the backward link from the end node.
    EXPECT_EQ(list.begin()->prev->next, list.begin());
    EXPECT_EQ(list.end()->prev, list.begin());

    // Erasing every element while walking with the returned nodes.
    for (int i = 0; i < 5; ++i) {
        list.push_back(i);
    }
    int visited = 0;
    // The erased node is gone after the call, so the walk goes on from the returned node and never
    // reads n->next.
    for (auto n = list.begin(); n != list.end();) {
        ++visited;
        n = list.erase(n);
    }
    // The 2 left over from above and the five new values.
    EXPECT_EQ(6, visited);
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ(list.begin(), list.end());
}

TEST_F(KrstlTest, ListCopiesAreIndependent)
{
    KRList<Record> records;
    for (int i = 0; i < 3; ++i) {
        Record r{i, "rec", "note " + std::to_string(i)};
        records.push_back(r);
    }
    KRList<Record> copy(records);
    KRList<Record> assigned;
    // Gives the target an old element, which the assignment must drop and not keep in front of the
    // new ones.
    assigned.push_back(Record{9, "x", "gone"});
    assigned = records;
    records.begin()->value.id = 100;
    records.begin()->value.note = "changed";
    for (const KRList<Record>* l : {&copy, &assigned}) {
        std::vector<Record> got = walk(*l);
        ASSERT_EQ(3u, got.size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(i, got[i].id);
            EXPECT_STREQ("rec", got[i].name);
            EXPECT_EQ("note " + std::to_string(i), got[i].note);
        }
    }
    // Self-assignment must not empty the list before copying from it.
    assigned = assigned;
    EXPECT_EQ(3u, assigned.size());
    EXPECT_EQ(0, assigned.begin()->value.id);
}

TEST_F(KrstlTest, ListOfTextsKeepsItsOwnCopies)
{
    KRList<std::string> texts;
    std::string text = "first";
    texts.push_back(text);
    text[0] = 'F';
    EXPECT_EQ("first", texts.back());
    String shared("shared");
    KRList<String> strings;
    strings.push_back(shared);
    // String shares its text between copies, so this append has to split off and leave the list's
    // copy alone.
    shared += "!";
    EXPECT_STREQ("shared", strings.back());
}

TEST_F(KrstlTest, ListOfPointersFreesOnlyNodes)
{
    int a = 1;
    int b = 2;
    KRList<int*> list;
    list.push_back(&a);
    list.push_back(&b);
    // The list holds addresses of local variables. Removing a node must not delete what its
    // pointer refers to.
    list.erase(list.begin());
    list.clear();
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
}

// ---------------------------------------------------------------- KRVector

TEST_F(KrstlTest, VectorCapacityGrowsByHalf)
{
    KRVector<int> v;
    EXPECT_EQ(0, v.size());
    EXPECT_EQ(0, v.capacity());
    std::vector<int> capacities;
    // A full vector grows by half, rounded down: 2, 3, 4, 6, 9, 13. The first push on a new vector
    // makes room for 2.
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(v.push_back(i));
        capacities.push_back(v.capacity());
    }
    EXPECT_EQ(std::vector<int>({2, 3, 4, 6, 6, 9, 9, 9, 13, 13, 13, 13}), capacities);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(i, v[i]);
    }
    v.clear();
    EXPECT_EQ(0, v.size());
    EXPECT_EQ(0, v.capacity());
    // After clear the vector starts from no room at all and takes 1, then 2, since half of 1
    // rounds down to 0 and growth must still add a place.
    v.push_back(7);
    EXPECT_EQ(1, v.capacity());
    v.push_back(8);
    EXPECT_EQ(2, v.capacity());
    EXPECT_EQ(7, v[0]);
    EXPECT_EQ(8, v[v.size() - 1]);
}

TEST_F(KrstlTest, VectorElementsKeepTheirAddresses)
{
    KRVector<std::string> v;
    std::vector<const std::string*> addresses;
    for (int i = 0; i < 40; ++i) {
        v.push_back("soft key " + std::to_string(i));
        addresses.push_back(&v[i]);
    }
    for (int i = 0; i < 40; ++i) {
        // Forty pushes pass through many capacities, yet no element may move. Code that keeps a
        // pointer to an element relies on this.
        EXPECT_EQ(addresses[i], &v[i]);
        EXPECT_EQ("soft key " + std::to_string(i), v[i]);
    }
    EXPECT_EQ("soft key 0", v[0]);
    EXPECT_EQ("soft key 39", v[v.size() - 1]);
}

TEST_F(KrstlTest, VectorCopiesCopyEveryElement)
{
    KRVector<std::string> v;
    for (const char* t : {"a", "b", "c", "d"}) {
        v.push_back(t);
    }
    KRVector<std::string> copy(v);
    KRVector<std::string> assigned;
    assigned.push_back("old");
    assigned = v;
    v[0] = "changed";
    for (const KRVector<std::string>* c : {&copy, &assigned}) {
        EXPECT_EQ(4, c->size());
        // A copy takes over the capacity as well as the size. The assigned vector had smaller room
        // before and must match too.
        EXPECT_EQ(v.capacity(), c->capacity());
        EXPECT_EQ("a", (*c)[0]);
        EXPECT_EQ("d", (*c)[3]);
    }
    KRVector<std::string> empty;
    // Copying a vector without storage must give one that can still be filled.
    KRVector<std::string> emptyCopy(empty);
    EXPECT_EQ(0, emptyCopy.size());
    EXPECT_TRUE(emptyCopy.push_back("x"));
}

// Every element made is destroyed once: by clear(), by the destructor, and
// for copies and assignments alike.
struct Counted {
    static int live;
    Counted() { ++live; }
    // This constructor does not carry value over, so a copy made by it alone would hold 0. The
    // checks for 99 and 42 below therefore depend on the vector also assigning the element.
    Counted(const Counted&) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    int value = 0;
};
int Counted::live = 0;

TEST_F(KrstlTest, VectorDestroysEveryElementOnce)
{
    Counted::live = 0;
    {
        KRVector<Counted> v;
        Counted c;
        for (int i = 0; i < 100; ++i) {
            c.value = i;
            v.push_back(c);
        }
        // One hundred elements plus the local c. Any extra would be a leftover from growth.
        EXPECT_EQ(101, Counted::live);
        KRVector<Counted> copy(v);
        EXPECT_EQ(201, Counted::live);
        EXPECT_EQ(99, copy[99].value);
        v.clear();
        // Left are c and the hundred elements of copy.
        EXPECT_EQ(101, Counted::live);
        v.push_back(c);
        // The one element of v is destroyed before or while the hundred arrive: 1 + 100 + 100 =
        // 201.
        v = copy;
        EXPECT_EQ(201, Counted::live);
        EXPECT_EQ(42, v[42].value);
    }
    EXPECT_EQ(0, Counted::live);
}

// ---------------------------------------------------------------- KRHashMap

struct Settings {
    // Without an initializer, this field is 0 only because the map clears a cell before
    // constructing the value in it.
    int raw;  // left to the zero fill
    String number;
};

// The order is that of the map's own iteration, not sorted, so tests can check bucket order with
// it.
std::vector<int> keysInOrder(KRHashMap<int, int>& map)
{
    std::vector<int> keys;
    for (auto it = map.begin(); it != map.end(); ++it) {
        keys.push_back(it->key);
    }
    return keys;
}

TEST_F(KrstlTest, NewMapAllocatesNothing)
{
    KRHashMap<int, int> map(false, 10, 100);
    EXPECT_FALSE(map.begin() != map.end());
    // A lookup must cope with the missing table and must not create one.
    EXPECT_FALSE(map.find(5) != map.end());
    EXPECT_EQ(nullptr, map.GetHashTable());
    EXPECT_EQ(0, map.GetBlockCount());
}

TEST_F(KrstlTest, MapAllocatesTableAndBlocksOfTen)
{
    KRHashMap<int, int> map(false, 10, 100);
    // The first insertion creates the table of 100 buckets and one block of 10 cells together.
    map[7] = 70;
    ASSERT_NE(nullptr, map.GetHashTable());
    EXPECT_EQ(100u, map.GetHashTableSize());
    int used = 0;
    for (unsigned int i = 0; i < 100; ++i) {
        used += map.GetHashTable()[i] != nullptr ? 1 : 0;
    }
    EXPECT_EQ(1, used);
    EXPECT_EQ(1, map.GetBlockCount());
    // Nine more keys use up the ten cells of the first block, and the eleventh key, 5000, brings
    // the second block.
    for (int k = 1; k < 10; ++k) {
        map[k * 100] = k;
    }
    EXPECT_EQ(1, map.GetBlockCount());
    map[5000] = 1;
    EXPECT_EQ(2, map.GetBlockCount());
    EXPECT_EQ(11, map.size());

    // Free cells are reused before a new block is made.
    map.erase(map.find(100));
    map.erase(map.find(200));
    map[6000] = 2;
    map[7000] = 3;
    EXPECT_EQ(2, map.GetBlockCount());
    for (int k = 0; k < 9; ++k) {
        map[20000 + k] = k;  // fills the second block: 20 cells in use
    }
    EXPECT_EQ(20, map.size());
    EXPECT_EQ(2, map.GetBlockCount());
    // The 21st element no longer fits into two blocks of ten.
    map[30000] = 7;
    EXPECT_EQ(3, map.GetBlockCount());
}

TEST_F(KrstlTest, MapIteratesByBucketThenNewestFirst)
{
    KRHashMap<int, int> map(false, 10, 100);
    // Keys 1, 2 and 0 go into one bucket in that order and come out as 0, 2, 1, because a new cell
    // is put at the head of its bucket.
    for (int k : {1, 2, 16, 40, 17, -1, 0}) {
        map[k] = k * 10;
    }
    // 0, 1 and 2 share bucket 0; 16 and 17 bucket 1; 40 bucket 2; -1 counts
    // as 0xFFFFFFFF: bucket (0xFFFFFFFF >> 4) % 100 = 55.
    EXPECT_EQ(std::vector<int>({0, 2, 1, 17, 16, 40, -1}), keysInOrder(map));
    EXPECT_EQ(0u, map.GetHashTable()[0]->nHashValue);
    EXPECT_EQ(-1, map.GetHashTable()[55]->key);
}

TEST_F(KrstlTest, MapLookupAndInsertion)
{
    KRHashMap<int, Settings> map(false, 10, 100);
    // Indexing with an unknown key inserts it, with the value cleared and constructed.
    Settings& first = map[3];
    EXPECT_EQ(0, first.raw);
    EXPECT_TRUE(first.number.IsEmpty());
    first.raw = 5;
    first.number = "123";
    Settings& again = map[3];
    // Indexing a known key returns the existing cell and adds nothing.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(1, map.size());
    auto it = map.find(3);
    ASSERT_TRUE(it != map.end());
    EXPECT_EQ(3, it->key);
    EXPECT_EQ(5, it->value.raw);
    EXPECT_STREQ("123", it->value.number);
    // Unlike indexing, find does not insert a missing key.
    EXPECT_FALSE(map.find(4) != map.end());
    EXPECT_EQ(0, map[4].raw);  // a recycled cell is zero-filled again
}

TEST_F(KrstlTest, ErasingTheLastElementFreesEverything)
{
    KRHashMap<int, int> map(false, 10, 100);
    map[42] = 1;
    // Removing the last element also frees the table and the blocks, so the returned iterator has
    // to equal end() without them.
    auto next = map.erase(map.find(42));
    EXPECT_FALSE(next != map.end());
    EXPECT_EQ(nullptr, map.GetHashTable());
    EXPECT_EQ(0, map.GetBlockCount());
    EXPECT_EQ(0, map.size());
    // The next insertion builds table and block again.
    map[43] = 2;
    EXPECT_EQ(2, map[43]);
    EXPECT_EQ(1, map.GetBlockCount());
    // Erasing end() is accepted and removes nothing.
    EXPECT_FALSE(map.erase(map.end()) != map.end());
    EXPECT_EQ(1, map.size());
}

TEST_F(KrstlTest, EraseWhileWalkingVisitsEachElementOnce)
{
    KRHashMap<int, int> map(false, 10, 100);
    std::vector<int> keys;
    for (int k = 0; k < 25; ++k) {
        keys.push_back(k * 7);  // several keys per bucket, three blocks
        map[k * 7] = k;
    }
    std::vector<int> order = keysInOrder(map);
    ASSERT_EQ(25u, order.size());

    // erase returns the next cell in iteration order.
    auto it = map.begin();
    ++it;
    auto after = map.erase(it);
    ASSERT_TRUE(after != map.end());
    // The second element was erased, so the iterator must stand on what was the third.
    EXPECT_EQ(order[2], after->key);
    map[order[1]] = 1;  // put it back (it goes to the head of its bucket)

    std::vector<int> visited;
    for (auto w = map.begin(); w != map.end();) {
        visited.push_back(w->key);
        // The last erase frees the table in the middle of the loop. The walk ends properly only if
        // the returned iterator then equals end().
        w = map.erase(w);
    }
    // The walk goes by bucket, while keys was filled in rising order, so the visited keys are
    // sorted before comparing.
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(keys, visited);
    EXPECT_EQ(0, map.size());
    EXPECT_EQ(nullptr, map.GetHashTable());
    EXPECT_EQ(0, map.GetBlockCount());

    // Erasing selected elements while walking.
    for (int k = 0; k < 12; ++k) {
        map[k] = k;
    }
    for (auto w = map.begin(); w != map.end();) {
        // Either branch moves on by exactly one cell. A further ++ after an erase would skip an
        // element.
        w = (w->value % 2 == 0) ? map.erase(w) : ++w;
    }
    std::vector<int> odd = keysInOrder(map);
    std::sort(odd.begin(), odd.end());
    EXPECT_EQ(std::vector<int>({1, 3, 5, 7, 9, 11}), odd);
}

TEST_F(KrstlTest, PointerKeysAndOwnedValues)
{
    // Taken as a baseline, since other strings may already hold blocks.
    long before = dynamicAlloc::liveBlocks();
    // Serves only to supply 30 distinct addresses as keys.
    std::vector<int> calls(30);
    {
        KRHashMap<int*, String> map(false, 10, 100);
        for (int i = 0; i < 30; ++i) {
            map[&calls[i]] = QEL_StringHelper::fmtString("%d", i);
        }
        EXPECT_EQ(30, map.size());
        EXPECT_STREQ("17", map[&calls[17]]);
        // One block for each of the 30 texts. The map's own table and cells do not show in this
        // count.
        EXPECT_EQ(before + 30, dynamicAlloc::liveBlocks());
        map.erase(map.find(&calls[3]));
        // The text is released as soon as its cell is erased, not when the cell is used again.
        EXPECT_EQ(before + 29, dynamicAlloc::liveBlocks());
    }
    EXPECT_EQ(before, dynamicAlloc::liveBlocks());

    KRHashMap<int, String> cleared;
    cleared[1] = "one";
    // clear destroys the stored text and gives the blocks back, and the map can be filled again
    // afterwards.
    cleared.clear();
    EXPECT_EQ(before, dynamicAlloc::liveBlocks());
    EXPECT_EQ(0, cleared.GetBlockCount());
    cleared[2] = "two";
    EXPECT_STREQ("two", cleared[2]);
}

TEST_F(KrstlTest, HashDropsTheLowFourBits)
{
    // The key is taken as unsigned and shifted right by 4: 15 gives 0, 16 gives 1, and -1, as
    // 0xFFFFFFFF, gives 0x0FFFFFFF. Sixteen neighbouring keys thus share one hash.
    INT_HASH<int> intHash;
    EXPECT_EQ(0u, intHash(15));
    EXPECT_EQ(1u, intHash(16));
    EXPECT_EQ(0x0FFFFFFFu, intHash(-1));
    INT_HASH<void*> pointerHash;
    EXPECT_EQ(0x10u, pointerHash(reinterpret_cast<void*>(0x100)));
}

#ifndef NDEBUG
// No fixture: the child that dies must not leave a device root behind.
TEST(KRHashMapDeathTest, BlockSizeOfZeroIsAnAssertion)
{
    // In this style the child process starts the test program afresh and does not go on from a
    // fork of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The alias keeps the comma between the template arguments out of the macro call, where it
    // would split the first argument in two.
    typedef KRHashMap<int, int> IntMap;
    EXPECT_DEATH(IntMap(false, 0, 100), "nBlockSize > 0");
}
#endif

}  // namespace
