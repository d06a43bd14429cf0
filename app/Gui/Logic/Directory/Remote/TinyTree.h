// A small tree whose nodes are also found by key in constant time.
//
// Every node of a tree is indexed by its key in a chained hash index of the
// tree's own. The index starts with 193 buckets and grows to the next prime of
// 389, 769, 1543, ... when the number of keys would exceed the number of
// buckets; a key's bucket is str_hash(key) modulo the bucket count, and a newly
// indexed key goes to the front of its bucket's chain (a growth keeps every
// chain in that order: most recently indexed first). Iteration visits the
// buckets in increasing number and each chain front to back, so its order is
// the index's, not the tree's: lookups that stop at the first match depend on
// it. The chains run through the nodes themselves, each with its key's hash,
// so that a look-up compares keys only where the hashes are equal.
//
// The tree does no locking; its user guards it. Deleting a node deletes its
// subtree; what a node's value points to is not the tree's business.
//
// A node keeps a copy of its key beside its value, unless the tree is told
// where the value holds the key (KeyOfValue::Get(value)): then the key is
// stored once, in the value, and must not change while the node is in the
// tree.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace NS_DIRECTORY {

// ×5 plus each byte (0 to 255), unsigned 32-bit with wrap-around.
inline uint32_t str_hash(const std::string& text)
{
    uint32_t h = 0;
    for (unsigned char c : text) {
        h = h * 5u + c;
    }
    return h;
}

// The bucket counts of the index, in order of growth.
inline size_t TinyTreeNextBucketCount(size_t atLeast)
{
    static const size_t kPrimes[] = {193ul,      389ul,      769ul,       1543ul,      3079ul,      6151ul,
                                     12289ul,    24593ul,    49157ul,     98317ul,     196613ul,    393241ul,
                                     786433ul,   1572869ul,  3145739ul,   6291469ul,   12582917ul,  25165843ul,
                                     50331653ul, 100663319ul, 201326611ul, 402653189ul, 805306457ul, 1610612741ul};
    for (size_t prime : kPrimes) {
        if (prime >= atLeast) {
            return prime;
        }
    }
    return kPrimes[sizeof(kPrimes) / sizeof(kPrimes[0]) - 1];
}

template <class T, class K = std::string, class KeyOfValue = void>
class TinyTree {
    static constexpr bool kKeyInValue = !std::is_void<KeyOfValue>::value;

public:
    class TinyNode {
    public:
        // Appends a child with copies of data and key, indexed under key when
        // this node belongs to a tree. The key must not be indexed yet (callers
        // check with Find first). The new child.
        TinyNode* AddChild(const T& data, const K& key) { return Adopt(new TinyNode(m_pTree, data, key)); }
        // The same with the value moved in (key may be part of data: it is
        // taken first).
        TinyNode* AddChild(T&& data, const K& key) { return Adopt(new TinyNode(m_pTree, std::move(data), key)); }
        // AddChild of a node that belongs to a tree, unless key is indexed
        // already: then nothing changes (data stays as it is) and the result
        // is none.
        TinyNode* AddUniqueChild(T&& data, const K& key)
        {
            assert(m_pTree != nullptr);
            const uint32_t hash = str_hash(key);
            if (m_pTree->Find(key, hash) != nullptr) {
                return nullptr;
            }
            return Adopt(new TinyNode(m_pTree, std::move(data), key, hash));
        }
        // The i-th child; none outside 0 to count - 1.
        TinyNode* GetChild(int i) const
        {
            if (i < 0 || static_cast<size_t>(i) >= m_children.size()) {
                return nullptr;
            }
            return m_children[static_cast<size_t>(i)];
        }
        int GetChildCount() const { return static_cast<int>(m_children.size()); }
        // For reordering the children in place.
        std::vector<TinyNode*>& GetChildren() { return m_children; }
        const std::vector<TinyNode*>& GetChildren() const { return m_children; }
        TinyNode* GetParent() const { return m_pParent; }
        void SetParent(TinyNode* parent) { m_pParent = parent; }
        T& GetData() { return m_data; }
        const T& GetData() const { return m_data; }
        const K& GetKey() const
        {
            if constexpr (kKeyInValue) {
                return KeyOfValue::Get(m_data);
            } else {
                return m_key.key;
            }
        }
        TinyNode* GetSelf() { return this; }
        // Whether this node is a proper ancestor of node.
        bool IsChild(const TinyNode* node) const
        {
            if (node == nullptr) {
                return false;
            }
            for (const TinyNode* p = node->m_pParent; p != nullptr; p = p->m_pParent) {
                if (p == this) {
                    return true;
                }
            }
            return false;
        }
        // Takes every child's key out of the index and deletes the child with
        // its own subtree; the node keeps no children.
        void RemoveChildren()
        {
            for (TinyNode* child : m_children) {
                if (m_pTree != nullptr) {
                    m_pTree->IndexErase(child);
                }
                delete child;
            }
            m_children.clear();
        }
        // Takes the children for which remove(child) is true out of the index
        // and deletes them with their subtrees; the others keep their order.
        // remove is called once per child, in order.
        template <class Pred>
        void RemoveChildrenIf(Pred remove)
        {
            size_t kept = 0;
            for (TinyNode* child : m_children) {
                if (!remove(child)) {
                    m_children[kept++] = child;
                    continue;
                }
                if (m_pTree != nullptr) {
                    m_pTree->IndexErase(child);
                }
                delete child;
            }
            m_children.resize(kept);
        }

    private:
        friend class TinyTree;
        TinyNode(TinyTree* tree, const T& data, const K& key)
            : m_pParent(nullptr), m_pTree(tree), m_pNext(nullptr), m_nSequence(0), m_nHash(str_hash(key)), m_key(key),
              m_data(data)
        {
            assert(GetKey() == key);
        }
        TinyNode(TinyTree* tree, T&& data, const K& key, uint32_t hash)
            : m_pParent(nullptr), m_pTree(tree), m_pNext(nullptr), m_nSequence(0), m_nHash(hash), m_key(key),
              m_data(std::move(data))
        {
            assert(m_nHash == str_hash(GetKey()));
        }
        TinyNode(TinyTree* tree, T&& data, const K& key) : TinyNode(tree, std::move(data), key, str_hash(key)) {}
        TinyNode* Adopt(TinyNode* child)
        {
            child->m_pParent = this;
            m_children.push_back(child);
            if (m_pTree != nullptr) {
                m_pTree->IndexInsert(child);
            }
            return child;
        }
        ~TinyNode() { RemoveChildren(); }
        TinyNode(const TinyNode&) = delete;
        TinyNode& operator=(const TinyNode&) = delete;

        std::vector<TinyNode*> m_children;
        TinyNode* m_pParent;
        TinyTree* m_pTree;
        // The index: the next node of the bucket's chain, when the key was
        // indexed, and the key's str_hash.
        TinyNode* m_pNext;
        uint64_t m_nSequence;
        uint32_t m_nHash;
        // The key's own copy, or nothing when the value holds the key.
        struct OwnKey {
            explicit OwnKey(const K& k) : key(k) {}
            K key;
        };
        struct KeyInValue {
            explicit KeyInValue(const K&) {}
        };
        typename std::conditional<kKeyInValue, KeyInValue, OwnKey>::type m_key;  // before m_data: made first
        T m_data;
    };

    // Walks every node once, root included, in index order.
    class iterator {
    public:
        iterator() : m_pTree(nullptr), m_bucket(0), m_pNode(nullptr) {}
        iterator& operator++()
        {
            assert(m_pTree != nullptr && m_pNode != nullptr);
            if (m_pNode->m_pNext != nullptr) {
                m_pNode = m_pNode->m_pNext;
            } else {
                ++m_bucket;
                Settle();
            }
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_pNode != other.m_pNode; }
        bool operator==(const iterator& other) const { return m_pNode == other.m_pNode; }
        T& operator*() const
        {
            assert(m_pTree != nullptr && m_pNode != nullptr && "dereferencing an end or unbound iterator");
            return m_pNode->GetData();
        }
        TinyNode* operator->() const
        {
            assert(m_pTree != nullptr && "iterator without a tree");
            return m_pNode;
        }

    private:
        friend class TinyTree;
        iterator(TinyTree* tree, size_t bucket) : m_pTree(tree), m_bucket(bucket), m_pNode(nullptr) { Settle(); }
        // Moves to the first node of the first non-empty bucket from m_bucket.
        void Settle()
        {
            m_pNode = nullptr;
            while (m_bucket < m_pTree->m_buckets.size()) {
                if (m_pTree->m_buckets[m_bucket] != nullptr) {
                    m_pNode = m_pTree->m_buckets[m_bucket];
                    return;
                }
                ++m_bucket;
            }
        }
        TinyTree* m_pTree;
        size_t m_bucket;
        TinyNode* m_pNode;
    };

    TinyTree()
        : m_buckets(TinyTreeNextBucketCount(0), nullptr), m_nCount(0), m_nSequence(0), m_nRevision(0), m_pRoot(nullptr)
    {
    }
    ~TinyTree() { DeleteRoot(); }
    TinyTree(const TinyTree&) = delete;
    TinyTree& operator=(const TinyTree&) = delete;

    // Deletes the current root with its whole subtree and makes a new root.
    TinyNode* SetRoot(const T& data, const K& key)
    {
        DeleteRoot();
        m_pRoot = new TinyNode(this, data, key);
        IndexInsert(m_pRoot);
        return m_pRoot;
    }
    TinyNode* GetRoot() const { return m_pRoot; }
    TinyNode* Find(const K& key) const { return Find(key, str_hash(key)); }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_buckets.size()); }
    // Indexed nodes and buckets (for tests and statistics).
    size_t size() const { return m_nCount; }
    size_t bucket_count() const { return m_buckets.size(); }
    // Changes whenever a key enters or leaves the index, and so whenever the
    // iteration could visit other nodes or in another order.
    uint64_t revision() const { return m_nRevision; }

private:
    TinyNode* Find(const K& key, uint32_t hash) const
    {
        for (TinyNode* n = m_buckets[hash % m_buckets.size()]; n != nullptr; n = n->m_pNext) {
            // Keys of one page differ mostly at their end (entries are the
            // page's key and a number): the last byte is compared first.
            if (n->m_nHash == hash) {
                const K& candidate = n->GetKey();
                if (candidate.size() == key.size() && (key.empty() || candidate.back() == key.back()) &&
                    candidate == key) {
                    return n;
                }
            }
        }
        return nullptr;
    }

    void DeleteRoot()
    {
        if (m_pRoot != nullptr) {
            IndexErase(m_pRoot);
            delete m_pRoot;
            m_pRoot = nullptr;
        }
    }

    void IndexInsert(TinyNode* node)
    {
        if (m_nCount + 1 > m_buckets.size()) {
            Grow(TinyTreeNextBucketCount(m_nCount + 1));
        }
        TinyNode*& head = m_buckets[node->m_nHash % m_buckets.size()];
        node->m_pNext = head;
        node->m_nSequence = ++m_nSequence;
        head = node;
        ++m_nCount;
        ++m_nRevision;
    }

    void IndexErase(TinyNode* node)
    {
        for (TinyNode** link = &m_buckets[node->m_nHash % m_buckets.size()]; *link != nullptr;
             link = &(*link)->m_pNext) {
            if (*link == node) {
                *link = node->m_pNext;
                node->m_pNext = nullptr;
                --m_nCount;
                ++m_nRevision;
                return;
            }
        }
    }

    // Re-chains every node so that each chain again holds its keys most
    // recently indexed first.
    void Grow(size_t buckets)
    {
        if (buckets <= m_buckets.size()) {
            return;
        }
        std::vector<TinyNode*> all;
        all.reserve(m_nCount);
        for (TinyNode* head : m_buckets) {
            for (TinyNode* n = head; n != nullptr; n = n->m_pNext) {
                all.push_back(n);
            }
        }
        std::sort(all.begin(), all.end(),
                  [](const TinyNode* a, const TinyNode* b) { return a->m_nSequence < b->m_nSequence; });
        m_buckets.assign(buckets, nullptr);
        for (TinyNode* n : all) {
            TinyNode*& head = m_buckets[n->m_nHash % buckets];
            n->m_pNext = head;
            head = n;
        }
    }

    std::vector<TinyNode*> m_buckets;
    size_t m_nCount;
    uint64_t m_nSequence;
    uint64_t m_nRevision;
    TinyNode* m_pRoot;
};

}  // namespace NS_DIRECTORY
