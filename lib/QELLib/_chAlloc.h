// Element construction and destruction, element copies, the node allocator of
// the list templates and the element buffer of the object array.
//
// Broken preconditions are reported through QEL_TraceHelper::qelErrorMessage
// (not fatal) and the operation goes on with what is sound.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "qel/allochelper.h"
#include "qel/trace.h"

#define QEL_ALLOC_CHECK(cond, text) \
    ::QEL_TraceHelper::qelErrorMessage((cond) ? 1 : 0, "lib/QELLib/_chAlloc", __LINE__, text)

namespace QEL_AllocHelper {

// Zero-fills the memory of nCount elements, then default-constructs each in
// place, first to last.
template <class T>
inline void ConstructObjects(T* pObjects, int nCount)
{
    QEL_ALLOC_CHECK(pObjects != nullptr && nCount > 0, "pObjects != NULL && nCount > 0");
    if (pObjects == nullptr || nCount <= 0) {
        return;
    }
    memset(static_cast<void*>(pObjects), 0, sizeof(T) * static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        ::new (static_cast<void*>(pObjects + i)) T();
    }
}

// Runs the destructor of nCount elements, first to last.
template <class T>
inline void DestructObjects(T* pObjects, int nCount)
{
    QEL_ALLOC_CHECK(pObjects != nullptr && nCount > 0, "pObjects != NULL && nCount > 0");
    if (pObjects == nullptr || nCount <= 0) {
        return;
    }
    for (int i = 0; i < nCount; ++i) {
        pObjects[i].~T();
    }
}

template <class T>
inline void DestructObject(T* pObjects)
{
    QEL_ALLOC_CHECK(pObjects != nullptr, "pObjects != NULL");
    if (pObjects != nullptr) {
        pObjects->~T();
    }
}

// Copies nCount elements one by one; overlapping runs are copied safely
// (backwards when the source lies below the destination).
template <class T>
inline T* CopyObjects(T* pDest, const T* pSrc, int nCount)
{
    QEL_ALLOC_CHECK(pDest != nullptr && pSrc != nullptr && nCount >= 0, "pDest != NULL && pSrc != NULL && nCount >= 0");
    if (pDest == nullptr || pSrc == nullptr || nCount <= 0 || pDest == pSrc) {
        return pDest;
    }
    if (pSrc < pDest) {
        for (int i = nCount; i-- > 0;) {
            pDest[i] = pSrc[i];
        }
    } else {
        for (int i = 0; i < nCount; ++i) {
            pDest[i] = pSrc[i];
        }
    }
    return pDest;
}

// Whether elements of T survive being moved as bytes (the array buffer grows
// by reallocation). True for plain data; the string template declares itself
// relocatable. Other element types are moved by construction instead.
template <class T>
struct is_byte_relocatable : std::is_trivially_copyable<T> {
};

// Node allocator of the list templates: nodes of type NODE come from blocks
// of NODES_PER_BLOCK nodes; returned nodes are reused.
template <class NODE, int NODES_PER_BLOCK>
class chAlloc_Node_dynamic : public baseDynamicNodeAlloc {
public:
    typedef NODE node_type;

    chAlloc_Node_dynamic() {}
    ~chAlloc_Node_dynamic() {}

    // A constructed node (links empty, element default-constructed), or null
    // when no memory could be had.
    NODE* BorrowNode()
    {
        void* p = borrow_node(static_cast<int>(sizeof(NODE)), NODES_PER_BLOCK);
        if (p == nullptr) {
            return nullptr;
        }
        return ::new (p) NODE();
    }

    // Destroys the node (and so its element) and hands its memory back.
    void ReturnNode(NODE* pNode)
    {
        DestructObject(pNode);
        if (pNode != nullptr) {
            return_node(pNode);
        }
    }
};

}  // namespace QEL_AllocHelper

namespace QEL_ArrayHelper {

// Element buffer of the object array: raw memory for m_nAllocCount elements.
template <class T>
class chAlloc_Object {
public:
    chAlloc_Object() : m_aT(nullptr), m_nAllocCount(0) {}
    ~chAlloc_Object()
    {
        QEL_ALLOC_CHECK(m_aT == nullptr && m_nAllocCount == 0, "m_aT == NULL && m_nAllocCount == 0");
        Free();
    }
    chAlloc_Object(const chAlloc_Object&) = delete;
    chAlloc_Object& operator=(const chAlloc_Object&) = delete;

    // Afterwards the buffer holds room for n elements and keeps the bytes of
    // the elements already in it. False (buffer unchanged) when no memory
    // could be had.
    bool Alloc(int n)
    {
        void* p = m_aT;
        bool ok = base_alloc_buffer(p, m_nAllocCount, n, static_cast<int>(sizeof(T)));
        m_aT = static_cast<T*>(p);
        return ok;
    }

    void Free()
    {
        void* p = m_aT;
        base_free_buffer(p, m_nAllocCount);
        m_aT = nullptr;
    }

    T* m_aT;
    int m_nAllocCount;
};

}  // namespace QEL_ArrayHelper
