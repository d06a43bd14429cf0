// Memory blocks of the KRSTL hash map (TMemPlex), element construction and
// destruction, and the library's checks.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>

// Invariant checks of the container library, made with the C library's
// assertion facility (reported with the condition, header, line and
// function; like assert, compiled out with NDEBUG).
#ifdef NDEBUG
#define KRSTL_ASSERT(cond, text, header) ((void)0)
#else
#define KRSTL_ASSERT(cond, text, header) \
    ((cond) ? (void)0 : __assert_fail(text, header, __LINE__, __PRETTY_FUNCTION__))
#endif

// Zero-fills the memory of nCount elements, then default-constructs each.
template <class T>
inline void container_construct(T* pElements, int nCount)
{
    KRSTL_ASSERT(nCount == 0 || nullptr != pElements, "nCount == 0 || __null != pElements", "lib/KRSTL/MemoryBlock");
    if (pElements == nullptr || nCount <= 0) {
        return;
    }
    memset(static_cast<void*>(pElements), 0, sizeof(T) * static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        ::new (static_cast<void*>(pElements + i)) T();
    }
}

template <class T>
inline void container_destruct(T* pElements, int nCount)
{
    KRSTL_ASSERT(nCount == 0 || nullptr != pElements, "nCount == 0 || __null != pElements", "lib/KRSTL/MemoryBlock");
    if (pElements == nullptr || nCount <= 0) {
        return;
    }
    for (int i = 0; i < nCount; ++i) {
        pElements[i].~T();
    }
}

// One block of cells, allocated in one piece: the link to the previously
// allocated block, then room for the cells. Blocks form a chain from the
// newest to the oldest.
struct alignas(std::max_align_t) TMemPlex {
    TMemPlex* pNext;

    void* data() { return this + 1; }

    // Allocates a block of nMax cells of cbElement bytes and puts it in front
    // of pHead.
    static TMemPlex* create(TMemPlex*& pHead, unsigned int nMax, unsigned int cbElement)
    {
        KRSTL_ASSERT(nMax > 0 && cbElement > 0, "nMax > 0 && cbElement > 0", "lib/KRSTL/MemoryBlock");
        void* memory = ::operator new(sizeof(TMemPlex) + static_cast<size_t>(nMax) * cbElement);
        TMemPlex* p = ::new (memory) TMemPlex;
        p->pNext = pHead;
        pHead = p;
        return p;
    }

    // Frees this block and every block behind it.
    void freeDataChain()
    {
        TMemPlex* p = this;
        while (p != nullptr) {
            TMemPlex* next = p->pNext;
            ::operator delete(static_cast<void*>(p));
            p = next;
        }
    }
};
