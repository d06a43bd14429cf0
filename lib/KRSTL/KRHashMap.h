// Hash map of the KRSTL container library: a fixed number of buckets (never
// rehashed), cells chained through the buckets and taken from blocks of cells
// through a free list. The bucket table and the first block are allocated by
// the first insertion; all memory is given back as soon as the map holds no
// element. Every map of the phone is made with (false, 10, 100).
//
// Iteration runs by bucket index, then along each bucket's chain, where the
// most recently inserted key stands first. erase() returns an iterator on the
// cell that follows, so a walk may erase as it goes:
//
//   for (KRHashMap<int, Rec>::iterator it = map.begin(); it != map.end();)
//       it = done(it->value) ? map.erase(it) : ++it;
//
// The map destroys its keys and values; what pointer values point at stays
// with the caller. A map is used by one thread at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "MemoryBlock.h"

// The key's 32 bits read as an unsigned number, shifted right by 4 (the low
// bits of heap addresses carry no information). Pointers contribute their
// low 32 bits.
template <class K>
struct INT_HASH {
    unsigned int operator()(const K& key) const { return bits(key) >> 4; }

private:
    template <class U = K>
    static typename std::enable_if<std::is_pointer<U>::value, uint32_t>::type bits(const U& key)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    }
    template <class U = K>
    static typename std::enable_if<std::is_integral<U>::value || std::is_enum<U>::value, uint32_t>::type bits(const U& key)
    {
        return static_cast<uint32_t>(key);
    }
    template <class U = K>
    static typename std::enable_if<!std::is_pointer<U>::value && !std::is_integral<U>::value && !std::is_enum<U>::value,
                                   uint32_t>::type
    bits(const U& key)
    {
        uint32_t value = 0;
        memcpy(&value, &key, sizeof(U) < sizeof(value) ? sizeof(U) : sizeof(value));
        return value;
    }
};

// True when the keys are equal.
template <class K>
inline bool container_compare(const K* pElement1, const K* pElement2)
{
    KRSTL_ASSERT(nullptr != pElement1, "__null != pElement1", "lib/KRSTL/KRHashMap");
    KRSTL_ASSERT(nullptr != pElement2, "__null != pElement2", "lib/KRSTL/KRHashMap");
    return *pElement1 == *pElement2;
}

template <class K, class V, class HASH = INT_HASH<K>>
class KRHashMap {
public:
    // One cell.
    struct TAssoc {
        TAssoc* pNext;            // next cell of the same bucket
        unsigned int nHashValue;  // bucket index
        K key;
        V value;
    };

    class _KRHashIterator {
    public:
        _KRHashIterator() : m_pNode(nullptr), m_pMap(nullptr) {}
        _KRHashIterator(TAssoc* pNode, KRHashMap* pMap) : m_pNode(pNode), m_pMap(pMap) {}
        ~_KRHashIterator() {}

        void SetNode(TAssoc* pNode) { m_pNode = pNode; }
        TAssoc* operator->() const { return m_pNode; }
        TAssoc& operator*() const { return *m_pNode; }

        _KRHashIterator& operator++()
        {
            m_pNode = m_pMap != nullptr ? m_pMap->getNext(m_pNode) : nullptr;
            return *this;
        }
        _KRHashIterator operator++(int)
        {
            _KRHashIterator before(*this);
            ++*this;
            return before;
        }

        bool operator!=(const _KRHashIterator& other) const { return m_pNode != other.m_pNode; }
        bool operator==(const _KRHashIterator& other) const { return m_pNode == other.m_pNode; }

        TAssoc* m_pNode;
        KRHashMap* m_pMap;
    };
    typedef _KRHashIterator iterator;

    KRHashMap(bool bFlag = false, int nBlockSize = 10, int nHashSize = 100)
        : m_bFlag(bFlag),
          m_pHashTable(nullptr),
          m_nHashTableSize(static_cast<unsigned int>(nHashSize)),
          m_nCount(0),
          m_pFreeList(nullptr),
          m_pBlocks(nullptr),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1),
          m_hash()
    {
        KRSTL_ASSERT(nBlockSize > 0, "nBlockSize > 0", "lib/KRSTL/KRHashMap");
    }

    ~KRHashMap() { clear(); }

    KRHashMap(const KRHashMap&) = delete;
    KRHashMap& operator=(const KRHashMap&) = delete;

    // The value of key, inserted (zero-filled, default-constructed) when
    // absent. The reference stays valid until the cell is erased or the map
    // is cleared.
    V& operator[](K key)
    {
        assertValid();
        unsigned int nBucket = 0;
        TAssoc* pAssoc = getAssocAt(key, nBucket);
        if (pAssoc != nullptr) {
            return pAssoc->value;
        }
        if (m_pHashTable == nullptr) {
            init(m_nHashTableSize, true);
        }
        pAssoc = newAssoc();
        pAssoc->nHashValue = nBucket;
        pAssoc->key = key;
        pAssoc->pNext = m_pHashTable[nBucket];
        m_pHashTable[nBucket] = pAssoc;
        return pAssoc->value;
    }

    iterator find(K key)
    {
        unsigned int nBucket = 0;
        return iterator(getAssocAt(key, nBucket), this);
    }

    // Removes the iterator's cell; returns an iterator on the cell that
    // follows in iteration order.
    iterator erase(const iterator& it)
    {
        if (it.m_pNode == nullptr || m_pHashTable == nullptr) {
            return end();
        }
        unsigned int nBucket = bucketOf(it.m_pNode->key);
        for (TAssoc** ppLink = &m_pHashTable[nBucket]; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
            TAssoc* pAssoc = *ppLink;
            if (container_compare(&pAssoc->key, &it.m_pNode->key)) {
                *ppLink = pAssoc->pNext;
                iterator result(getNext(pAssoc), this);
                freeAssoc(pAssoc);
                return result;
            }
        }
        return end();
    }

    iterator begin() { return iterator(m_nCount == 0 ? nullptr : GetFirstValidAssoc(), this); }
    iterator end() { return iterator(nullptr, this); }

    int size() const { return m_nCount; }

    // Destroys every key and value and frees the table and all blocks.
    void clear()
    {
        assertValid();
        if (m_pHashTable != nullptr) {
            for (unsigned int i = 0; i < tableSlots(); ++i) {
                for (TAssoc* pAssoc = m_pHashTable[i]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
                    container_destruct(&pAssoc->value, 1);
                    container_destruct(&pAssoc->key, 1);
                }
            }
            delete[] m_pHashTable;
        }
        m_pHashTable = nullptr;
        m_nCount = 0;
        m_pFreeList = nullptr;
        if (m_pBlocks != nullptr) {
            m_pBlocks->freeDataChain();
        }
        m_pBlocks = nullptr;
    }

    void assertValid() const
    {
        KRSTL_ASSERT(m_nHashTableSize > 0, "m_nHashTableSize > 0", "lib/KRSTL/KRHashMap");
        KRSTL_ASSERT(m_nCount == 0 || m_pHashTable != nullptr, "m_nCount == 0 || m_pHashTable != __null",
                     "lib/KRSTL/KRHashMap");
    }

    // Diagnostics: the bucket table (null while the map is empty), the
    // number of buckets and the number of blocks held.
    TAssoc* const* GetHashTable() const { return m_pHashTable; }
    unsigned int GetHashTableSize() const { return m_nHashTableSize; }
    int GetBlockCount() const
    {
        int n = 0;
        for (const TMemPlex* p = m_pBlocks; p != nullptr; p = p->pNext) {
            ++n;
        }
        return n;
    }

protected:
    void init(unsigned int nHashSize, bool bAllocate)
    {
        assertValid();
        KRSTL_ASSERT(m_nCount == 0, "m_nCount == 0", "lib/KRSTL/KRHashMap");
        KRSTL_ASSERT(nHashSize > 0, "nHashSize > 0", "lib/KRSTL/KRHashMap");
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
        m_nHashTableSize = nHashSize;
        if (bAllocate) {
            m_pHashTable = new TAssoc*[tableSlots()]();
        }
    }

    // The key's cell or null; nBucket receives the key's bucket in any case.
    TAssoc* getAssocAt(K key, unsigned int& nBucket) const
    {
        nBucket = bucketOf(key);
        if (m_pHashTable == nullptr) {
            return nullptr;
        }
        for (TAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
            if (container_compare(&pAssoc->key, &key)) {
                return pAssoc;
            }
        }
        return nullptr;
    }

    // The cell after pAssoc in iteration order, or null.
    TAssoc* getNext(TAssoc* pAssoc) const
    {
        if (pAssoc == nullptr) {
            return nullptr;
        }
        if (pAssoc->pNext != nullptr) {
            return pAssoc->pNext;
        }
        if (m_pHashTable == nullptr) {
            return nullptr;
        }
        for (unsigned int i = pAssoc->nHashValue + 1; i < tableSlots(); ++i) {
            if (m_pHashTable[i] != nullptr) {
                return m_pHashTable[i];
            }
        }
        return nullptr;
    }

    TAssoc* GetFirstValidAssoc() const
    {
        if (m_pHashTable == nullptr) {
            return nullptr;
        }
        for (unsigned int i = 0; i < tableSlots(); ++i) {
            if (m_pHashTable[i] != nullptr) {
                return m_pHashTable[i];
            }
        }
        return nullptr;
    }

    TAssoc* newAssoc()
    {
        if (m_pFreeList == nullptr) {
            TMemPlex* pBlock = TMemPlex::create(m_pBlocks, static_cast<unsigned int>(m_nBlockSize), sizeof(TAssoc));
            TAssoc* pCells = static_cast<TAssoc*>(pBlock->data());
            // The first cell of the block is handed out first.
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                pCells[i].pNext = m_pFreeList;
                m_pFreeList = &pCells[i];
            }
        }
        KRSTL_ASSERT(m_pFreeList != nullptr, "m_pFreeList != __null", "lib/KRSTL/KRHashMap");
        TAssoc* pAssoc = m_pFreeList;
        m_pFreeList = m_pFreeList->pNext;
        ++m_nCount;
        KRSTL_ASSERT(m_nCount > 0, "m_nCount > 0", "lib/KRSTL/KRHashMap");
        container_construct(&pAssoc->key, 1);
        container_construct(&pAssoc->value, 1);
        return pAssoc;
    }

    void freeAssoc(TAssoc* pAssoc)
    {
        container_destruct(&pAssoc->value, 1);
        container_destruct(&pAssoc->key, 1);
        pAssoc->pNext = m_pFreeList;
        m_pFreeList = pAssoc;
        --m_nCount;
        KRSTL_ASSERT(m_nCount >= 0, "m_nCount >= 0", "lib/KRSTL/KRHashMap");
        if (m_nCount == 0) {
            clear();
        }
    }

    unsigned int bucketOf(const K& key) const { return m_hash(key) % tableSlots(); }
    // A map made with 0 buckets (reported by assertValid) still works with one.
    unsigned int tableSlots() const { return m_nHashTableSize > 0 ? m_nHashTableSize : 1; }

    bool m_bFlag;
    TAssoc** m_pHashTable;
    unsigned int m_nHashTableSize;
    int m_nCount;
    TAssoc* m_pFreeList;
    TMemPlex* m_pBlocks;
    int m_nBlockSize;
    HASH m_hash;
};
