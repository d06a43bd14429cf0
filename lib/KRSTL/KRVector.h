// Growable array of the KRSTL container library. Every element lives in a
// heap cell of its own and the vector keeps an array of pointers to the
// cells, so growing moves only pointers and an element keeps its address
// until clear(). The pointer array grows when the size reaches capacity - 1:
// to 2 from 0 or 1, else by half (0, 2, 3, 4, 6, 9, 13, 19, 28, ...).
// A vector is used by one thread at a time.
//
// Memory: the cells of one vector are carved from blocks of a few cells
// that double in size (4, 8, 16, ...), and the pointer array is allocated
// with its slots rounded up to a power of two, so a growth that still fits
// in it takes no new memory. Neither changes a cell's address or the
// capacities above; the blocks are listed in a small header in front of the
// pointer array and freed by clear().
#pragma once

#include <cstddef>
#include <new>

template <class T>
class KRVector {
public:
    class CVectorAssoc {
    public:
        CVectorAssoc() : m_data() {}
        T m_data;
    };

    KRVector() : m_ppData(nullptr), m_nSize(0), m_nCapacity(0) { Allocate(0); }

    // Copies size, capacity and every element, in order.
    KRVector(const KRVector& other) : m_ppData(nullptr), m_nSize(0), m_nCapacity(0) { copyFrom(other); }

    KRVector& operator=(const KRVector& other)
    {
        if (&other != this) {
            clear();
            copyFrom(other);
        }
        return *this;
    }

    ~KRVector() { clear(); }

    int size() const { return m_nSize; }
    // Slots of the pointer array.
    int capacity() const { return m_nCapacity; }

    // The element at i; callers keep to 0..size() - 1 (outside it a default
    // value stands in).
    T& operator[](int i)
    {
        if (i < 0 || i >= m_nSize || m_ppData == nullptr || m_ppData[i] == nullptr) {
            return spareElement();
        }
        return m_ppData[i]->m_data;
    }
    const T& operator[](int i) const { return const_cast<KRVector*>(this)->operator[](i); }

    // Appends a copy of value in a new cell; false (nothing added) when the
    // pointer array or the cell cannot be had.
    bool push_back(const T& value)
    {
        ReAllocate();
        if (m_ppData == nullptr || m_nSize >= m_nCapacity) {
            return false;
        }
        CVectorAssoc* cell = newCell();
        if (cell == nullptr) {
            return false;
        }
        cell->m_data = value;
        m_ppData[m_nSize] = cell;
        ++m_nSize;
        return true;
    }

    // Deletes every cell and the pointer array; size and capacity 0.
    void clear()
    {
        if (m_ppData != nullptr) {
            for (int i = 0; i < m_nSize; ++i) {
                deleteCell(m_ppData[i]);
                m_ppData[i] = nullptr;
            }
            freeBlocks(head(m_ppData)->blocks);
            freeArray(m_ppData);
        }
        m_ppData = nullptr;
        m_nSize = 0;
        m_nCapacity = 0;
    }

    // Makes a new pointer array of n null slots and stores it as the array
    // (the previous array is left to the caller). False when it cannot be
    // had (the array is then unchanged).
    bool Allocate(unsigned int n)
    {
        CVectorAssoc** array = allocArray(n);
        if (array == nullptr) {
            return false;
        }
        m_ppData = array;
        return true;
    }

    // Run at the start of every push_back: makes room for one more cell.
    void ReAllocate()
    {
        if (m_ppData == nullptr) {
            if (m_nCapacity == 0) {
                m_nCapacity = 1;
            }
            if (!Allocate(static_cast<unsigned int>(m_nCapacity))) {
                m_nCapacity = 0;
            }
            return;
        }
        if (m_nSize < m_nCapacity - 1) {
            return;
        }
        int capacity = m_nCapacity == 0 ? 1 : m_nCapacity;
        capacity = capacity == 1 ? 2 : capacity + capacity / 2;
        if (static_cast<unsigned int>(capacity) <= head(m_ppData)->slotCount) {
            // The array has the slots already (null behind the cells).
            m_nCapacity = capacity;
            return;
        }
        CVectorAssoc** old = m_ppData;
        if (!Allocate(static_cast<unsigned int>(capacity))) {
            return;
        }
        Assign(old, static_cast<unsigned int>(m_nSize), false);
        head(m_ppData)->blocks = head(old)->blocks;
        for (int i = 0; i < m_nSize; ++i) {
            old[i] = nullptr;
        }
        freeArray(old);
        m_nCapacity = capacity;
    }

    // Puts n cells into slots 0..n - 1: the cell pointers themselves, or
    // (deep) new cells holding copies of their elements. Nothing when there
    // is no array, no cells, or size < n. Returns the number of slots filled.
    unsigned int Assign(CVectorAssoc** cells, unsigned int n, bool deep)
    {
        if (m_ppData == nullptr || cells == nullptr || static_cast<unsigned int>(m_nSize) < n) {
            return 0;
        }
        for (unsigned int i = 0; i < n; ++i) {
            if (!deep) {
                m_ppData[i] = cells[i];
                continue;
            }
            CVectorAssoc* cell = newCell();
            if (cell == nullptr) {
                return i;
            }
            if (cells[i] != nullptr) {
                cell->m_data = cells[i]->m_data;
            }
            m_ppData[i] = cell;
        }
        return n;
    }

private:
    void copyFrom(const KRVector& other)
    {
        if (!Allocate(static_cast<unsigned int>(other.m_nCapacity))) {
            return;
        }
        m_nCapacity = other.m_nCapacity;
        m_nSize = other.m_nSize;
        m_nSize = static_cast<int>(Assign(other.m_ppData, static_cast<unsigned int>(other.m_nSize), true));
    }

    // A block of cells; the cells follow the header.
    struct CellBlock {
        CellBlock* next;
        unsigned int used;
        unsigned int count;
    };
    // In front of the pointer array: the cell blocks and the number of slots
    // the array really has (no name here is "slots": the toolkit's headers
    // make that word a macro).
    struct ArrayHead {
        CellBlock* blocks;
        unsigned int slotCount;
    };
    // Cells of types aligned beyond what operator new gives are made one by
    // one.
    static constexpr bool kBlocks = alignof(CVectorAssoc) <= alignof(std::max_align_t);
    static constexpr size_t kHeadBytes =
        (sizeof(ArrayHead) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    static constexpr size_t kBlockBytes =
        (sizeof(CellBlock) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

    static ArrayHead* head(CVectorAssoc** array)
    {
        return reinterpret_cast<ArrayHead*>(reinterpret_cast<char*>(array) - kHeadBytes);
    }

    static CVectorAssoc** allocArray(unsigned int n)
    {
        unsigned int slotCount = 8;
        while (slotCount < n && slotCount < (1u << 30)) {
            slotCount *= 2;
        }
        if (slotCount < n) {
            slotCount = n;
        }
        void* memory = ::operator new(kHeadBytes + sizeof(CVectorAssoc*) * static_cast<size_t>(slotCount), std::nothrow);
        if (memory == nullptr) {
            return nullptr;
        }
        ArrayHead* h = static_cast<ArrayHead*>(memory);
        h->blocks = nullptr;
        h->slotCount = slotCount;
        CVectorAssoc** array = reinterpret_cast<CVectorAssoc**>(static_cast<char*>(memory) + kHeadBytes);
        for (unsigned int i = 0; i < slotCount; ++i) {
            array[i] = nullptr;
        }
        return array;
    }

    static void freeArray(CVectorAssoc** slotCount) { ::operator delete(static_cast<void*>(head(slotCount))); }

    // A new cell (element default-constructed) from the array's blocks.
    CVectorAssoc* newCell()
    {
        if (!kBlocks) {
            return new (std::nothrow) CVectorAssoc();
        }
        if (m_ppData == nullptr) {
            return nullptr;
        }
        ArrayHead* h = head(m_ppData);
        CellBlock* block = h->blocks;
        if (block == nullptr || block->used == block->count) {
            const unsigned int count = block == nullptr ? 4u : (block->count < 1024u ? block->count * 2 : 1024u);
            void* memory = ::operator new(kBlockBytes + sizeof(CVectorAssoc) * count, std::nothrow);
            if (memory == nullptr) {
                return nullptr;
            }
            block = static_cast<CellBlock*>(memory);
            block->next = h->blocks;
            block->used = 0;
            block->count = count;
            h->blocks = block;
        }
        void* place = reinterpret_cast<char*>(block) + kBlockBytes + sizeof(CVectorAssoc) * block->used;
        CVectorAssoc* cell = new (place) CVectorAssoc();
        ++block->used;
        return cell;
    }

    static void deleteCell(CVectorAssoc* cell)
    {
        if (cell == nullptr) {
            return;
        }
        if (!kBlocks) {
            delete cell;
            return;
        }
        cell->~CVectorAssoc();
    }

    static void freeBlocks(CellBlock* block)
    {
        while (block != nullptr) {
            CellBlock* next = block->next;
            ::operator delete(static_cast<void*>(block));
            block = next;
        }
    }

    static T& spareElement()
    {
        static thread_local T s_spare;
        s_spare = T();
        return s_spare;
    }

    CVectorAssoc** m_ppData;
    int m_nSize;
    int m_nCapacity;
};
