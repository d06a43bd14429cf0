// The keyed tree of the remote phonebook: node links and the index kept
// beside them, the hash, and the iteration order of the index (buckets in
// order, each chain most recently indexed first) across growths.
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "Directory/Remote/TinyTree.h"

using NS_DIRECTORY::str_hash;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

typedef NS_DIRECTORY::TinyTree<int, std::string> Tree;
typedef Tree::TinyNode Node;

std::vector<std::string> Keys(Tree& tree)
{
    std::vector<std::string> out;
    for (Tree::iterator it = tree.begin(); it != tree.end(); ++it) {
        out.push_back(it->GetKey());
    }
    return out;
}

TEST(RemoteTreeTest, HashIsTimesFivePlusEachUnsignedByte)
{
    EXPECT_EQ(str_hash(""), 0u);
    EXPECT_EQ(str_hash("\xFF"), 255u);
    EXPECT_EQ(str_hash("ab"), 583u);
    // 32-bit wrap-around: 14 bytes of 0xFF overflow.
    uint64_t wide = 0;
    const std::string big(14, '\xFF');
    for (unsigned char c : big) {
        wide = (wide * 5 + c) & 0xFFFFFFFFu;
    }
    EXPECT_EQ(str_hash(big), static_cast<uint32_t>(wide));
}

TEST(RemoteTreeTest, LinksAndIndexStayTogether)
{
    Tree tree;
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.Find("x"), nullptr);
    Node* root = tree.SetRoot(0, "root");
    Node* a = root->AddChild(1, "a");
    Node* b = root->AddChild(2, "b");
    Node* a1 = a->AddChild(11, "a1");
    a1->AddChild(111, "a11");

    struct Case {
        const char* what;
        bool got;
        bool expected;
    };
    const Case cases[] = {
        {"GetChild(-1) is none", root->GetChild(-1) == nullptr, true},
        {"GetChild(count) is none", root->GetChild(root->GetChildCount()) == nullptr, true},
        {"GetChild(1) is the second child", root->GetChild(1) == b, true},
        {"a node is no child of itself", a->IsChild(a), false},
        {"a grandchild is a child", root->IsChild(a1), true},
        {"a sibling is not", a->IsChild(b), false},
        {"none is not", root->IsChild(nullptr), false},
        {"parent link", a1->GetParent() == a, true},
        {"found by key", tree.Find("a11") != nullptr && tree.Find("a11")->GetData() == 111, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }

    // Removing children takes every descendant out of the index; the node stays.
    a->RemoveChildren();
    EXPECT_EQ(tree.Find("a1"), nullptr);
    EXPECT_EQ(tree.Find("a11"), nullptr);
    EXPECT_EQ(tree.Find("a"), a);
    EXPECT_EQ(a->GetChildCount(), 0);
    EXPECT_EQ(tree.size(), 3u);

    // A new root replaces the old one with its whole subtree.
    tree.SetRoot(7, "other");
    EXPECT_THAT(Keys(tree), ElementsAre("other"));
    EXPECT_EQ(tree.Find("root"), nullptr);
    EXPECT_EQ(tree.Find("b"), nullptr);
    EXPECT_EQ(tree.GetRoot()->GetData(), 7);
}

TEST(RemoteTreeTest, ChildrenCanBeReorderedInPlace)
{
    Tree tree;
    Node* root = tree.SetRoot(0, "r");
    for (int i = 0; i < 4; ++i) {
        root->AddChild(i, "k" + std::to_string(i));
    }
    std::vector<Node*>& children = root->GetChildren();
    std::reverse(children.begin(), children.end());
    EXPECT_EQ(root->GetChild(0)->GetKey(), "k3");
    EXPECT_EQ(tree.Find("k0"), root->GetChild(3));
}

// The index order as the bucket rule gives it: buckets in increasing number,
// each chain holding its keys most recently indexed first.
std::vector<std::string> ReferenceOrder(const std::vector<std::string>& insertionOrder, size_t buckets)
{
    std::map<size_t, std::vector<std::string>> chains;
    for (const std::string& key : insertionOrder) {
        std::vector<std::string>& chain = chains[str_hash(key) % buckets];
        chain.insert(chain.begin(), key);
    }
    std::vector<std::string> out;
    for (const auto& entry : chains) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    }
    return out;
}

TEST(RemoteTreeTest, IterationFollowsTheBucketRuleAcrossGrowths)
{
    Tree tree;
    std::vector<std::string> inserted{"<URL>All"};
    Node* root = tree.SetRoot(0, inserted.front());
    EXPECT_EQ(tree.bucket_count(), 193u);
    Node* page = nullptr;
    for (int i = 0; i < 1000; ++i) {
        // Pages with entries below them, as the phonebook keys them.
        const std::string key = i % 50 == 0 ? "http://h/p" + std::to_string(i) + ".xml"
                                            : page->GetKey() + "<Index>" + std::to_string(i);
        Node* added = (i % 50 == 0 ? root : page)->AddChild(i, key);
        if (i % 50 == 0) {
            page = added;
        }
        inserted.push_back(key);
        if (inserted.size() == 193 || inserted.size() == 194 || inserted.size() == 389 || inserted.size() == 390) {
            EXPECT_EQ(tree.bucket_count(), inserted.size() <= 193 ? 193u : inserted.size() <= 389 ? 389u : 769u)
                << inserted.size() << " keys";
        }
    }
    EXPECT_EQ(tree.bucket_count(), 1543u);
    EXPECT_THAT(Keys(tree), ElementsAreArray(ReferenceOrder(inserted, 1543)));

    // Removing a page keeps the order of the rest.
    Node* gone = tree.Find("http://h/p500.xml");
    ASSERT_NE(gone, nullptr);
    gone->RemoveChildren();
    std::vector<std::string> kept;
    for (const std::string& key : inserted) {
        if (key.rfind("http://h/p500.xml<Index>", 0) != 0) {
            kept.push_back(key);
        }
    }
    EXPECT_THAT(Keys(tree), ElementsAreArray(ReferenceOrder(kept, 1543)));
}

TEST(RemoteTreeDeathTest, DereferencingTheEndIsCaught)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    Tree tree;
    tree.SetRoot(1, "r");
    EXPECT_DEATH(*tree.end(), "");
    Tree::iterator unbound;
    EXPECT_DEATH(*unbound, "");
}

}  // namespace
