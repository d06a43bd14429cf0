// Growable array of objects: chObjArray<T, true, 4>. Room grows in steps of
// the growth argument (4 in every use) and never shrinks except through
// RemoveAll, which frees it. New elements are zero-filled, then
// default-constructed. An array is used by one thread at a time.
#pragma once

#include <climits>
#include <new>
#include <utility>

#include "_chAlloc.h"
#include "qel/trace.h"

#define QEL_ARRAY_CHECK(cond, text) \
    ::QEL_TraceHelper::qelErrorMessage((cond) ? 1 : 0, "lib/QELLib/_chArray", __LINE__, text)

namespace QEL_ArrayHelper {

template <class T, bool bFlag, int nGrowBy>
class chMeth_ObjArray : public chAlloc_Object<T> {
    static_assert(nGrowBy > 0, "growth step must be positive");

public:
    chMeth_ObjArray() : m_nElementCount(0) {}

    chMeth_ObjArray(const chMeth_ObjArray& other) : m_nElementCount(0) { copyFrom(other); }

    chMeth_ObjArray& operator=(const chMeth_ObjArray& other)
    {
        if (&other != this) {
            Clear();
            copyFrom(other);
        }
        return *this;
    }

    ~chMeth_ObjArray() { RemoveAll(); }

    int GetSize() const { return m_nElementCount; }

    // The element at iIndex; outside 0..count - 1 (reported) a default value.
    T& operator[](int iIndex)
    {
        bool bInside = this->m_aT != nullptr && iIndex >= 0 && iIndex < m_nElementCount;
        QEL_ARRAY_CHECK(bInside, "this->m_aT != NULL && iIndex >= 0 && iIndex < m_nElementCount");
        if (!bInside) {
            return spareElement();
        }
        return this->m_aT[iIndex];
    }
    const T& operator[](int iIndex) const { return const_cast<chMeth_ObjArray*>(this)->operator[](iIndex); }

    // Destroys elements beyond nNewCount or constructs new ones up to it.
    // False (array unchanged) for a negative size or when no memory could be
    // had.
    bool SetArraySize(int nNewCount)
    {
        QEL_ARRAY_CHECK(nNewCount >= 0, "nNewCount >= 0");
        if (nNewCount < 0) {
            return false;
        }
        if (nNewCount < m_nElementCount) {
            QEL_AllocHelper::DestructObjects(this->m_aT + nNewCount, m_nElementCount - nNewCount);
        } else if (nNewCount == m_nElementCount) {
            return true;
        } else {
            if (this->m_nAllocCount < nNewCount) {
                if (nNewCount > INT_MAX - nGrowBy) {
                    return false;
                }
                int nRoom = (nNewCount + nGrowBy - 1) / nGrowBy * nGrowBy;
                if (!grow(nRoom)) {
                    return false;
                }
            }
            QEL_AllocHelper::ConstructObjects(this->m_aT + m_nElementCount, nNewCount - m_nElementCount);
        }
        m_nElementCount = nNewCount;
        return true;
    }

    // Destroys every element and keeps the room.
    void Clear() { SetArraySize(0); }

    // Destroys every element and frees the room.
    void RemoveAll()
    {
        if (m_nElementCount > 0) {
            QEL_AllocHelper::DestructObjects(this->m_aT, m_nElementCount);
        }
        m_nElementCount = 0;
        this->Free();
    }

    int m_nElementCount;

private:
    bool grow(int nRoom)
    {
        if (QEL_AllocHelper::is_byte_relocatable<T>::value || m_nElementCount == 0) {
            return this->Alloc(nRoom);
        }
        // Elements that must not be moved as bytes are moved by construction
        // into a new buffer.
        void* pNew = nullptr;
        int nNewRoom = 0;
        if (!base_alloc_buffer(pNew, nNewRoom, nRoom, static_cast<int>(sizeof(T)))) {
            return false;
        }
        T* pTo = static_cast<T*>(pNew);
        for (int i = 0; i < m_nElementCount; ++i) {
            ::new (static_cast<void*>(pTo + i)) T(std::move(this->m_aT[i]));
            this->m_aT[i].~T();
        }
        this->Free();
        this->m_aT = pTo;
        this->m_nAllocCount = nNewRoom;
        return true;
    }

    void copyFrom(const chMeth_ObjArray& other)
    {
        if (!SetArraySize(other.m_nElementCount)) {
            return;
        }
        for (int i = 0; i < m_nElementCount; ++i) {
            this->m_aT[i] = other.m_aT[i];
        }
    }

    static T& spareElement()
    {
        static thread_local T s_vSpare;
        s_vSpare = T();
        return s_vSpare;
    }
};

template <class T, bool bFlag = true, int nGrowBy = 4>
class chObjArray : public chMeth_ObjArray<T, bFlag, nGrowBy> {
public:
    chObjArray() {}
    chObjArray(const chObjArray& other) : chMeth_ObjArray<T, bFlag, nGrowBy>(other) {}
    chObjArray& operator=(const chObjArray& other)
    {
        chMeth_ObjArray<T, bFlag, nGrowBy>::operator=(other);
        return *this;
    }
    ~chObjArray() {}
};

}  // namespace QEL_ArrayHelper
