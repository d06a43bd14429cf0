// Links of the list templates.
//
// A node's chain holds two links: the next link points at the next node's
// chain (which starts with its next link); the previous link points at the
// previous node's previous link, from which the previous chain is found by
// stepping back to the start of that chain.
#pragma once

#include <cstddef>

#include "qel/trace.h"

#define QEL_CHAIN_CHECK(cond, text) \
    ::QEL_TraceHelper::qelErrorMessage((cond) ? 1 : 0, "lib/QELLib/_chChain", __LINE__, text)

namespace QEL_ChainHelper {

class pointer_chain_pNext {
public:
    pointer_chain_pNext() : m_pNext(nullptr) {}
    pointer_chain_pNext* get_pNext() const { return m_pNext; }
    void set_pNext(pointer_chain_pNext* pNext) { m_pNext = pNext; }

private:
    pointer_chain_pNext* m_pNext;
};

class pointer_chain_pPrev {
public:
    pointer_chain_pPrev() : m_pPrev(nullptr) {}
    pointer_chain_pPrev* get_pPrev() const { return m_pPrev; }
    void set_pPrev(pointer_chain_pPrev* pPrev) { m_pPrev = pPrev; }

private:
    pointer_chain_pPrev* m_pPrev;
};

// The links of one node: next link first, then previous link.
template <class NEXT, class PREV>
class list_chain {
public:
    // The chain the next link points at (null when empty).
    list_chain* get_pNextChain() const { return reinterpret_cast<list_chain*>(m_vNext.get_pNext()); }
    // The chain whose previous link the previous link points at (null when
    // empty).
    list_chain* get_pPrevChain() const
    {
        PREV* pLink = m_vPrev.get_pPrev();
        return pLink != nullptr ? chainOfPrevLink(pLink) : nullptr;
    }

    static list_chain* chainOfPrevLink(PREV* pLink)
    {
        return reinterpret_cast<list_chain*>(reinterpret_cast<char*>(pLink) - offsetof(list_chain, m_vPrev));
    }

    NEXT m_vNext;
    PREV m_vPrev;
};

typedef list_chain<pointer_chain_pNext, pointer_chain_pPrev> list_chain_pointer;

// A node: the chain, then the element.
template <class T, class CHAIN>
class list_node : public CHAIN {
public:
    typedef T value_type;
    typedef CHAIN chain_type;

    list_node() : CHAIN(), m_vElement() {}

    T m_vElement;
};

template <class T>
using list_node_pointer = list_node<T, list_chain_pointer>;

// Element of the map and pair lists: the key, then the value.
template <class K, class V>
class pair_type {
public:
    pair_type() : first(), second() {}
    pair_type(const K& key, const V& value) : first(key), second(value) {}

    K first;
    V second;
};

// a's next link := b; b's previous link := a's previous link (empty when a is
// null).
template <class CHAIN>
inline void link_list_node(CHAIN* a, CHAIN* b)
{
    if (a != nullptr) {
        a->m_vNext.set_pNext(b != nullptr ? &b->m_vNext : nullptr);
    }
    if (b != nullptr) {
        b->m_vPrev.set_pPrev(a != nullptr ? &a->m_vPrev : nullptr);
    }
}

// Takes the node out of its chain and empties its links.
template <class CHAIN>
inline void unlink_list_node(CHAIN* pNode)
{
    QEL_CHAIN_CHECK(pNode != nullptr, "pNode != NULL");
    if (pNode == nullptr) {
        return;
    }
    CHAIN* pPrev = pNode->get_pPrevChain();
    CHAIN* pNext = pNode->get_pNextChain();
    if (pNext != nullptr) {
        pNext->m_vPrev.set_pPrev(pPrev != nullptr ? &pPrev->m_vPrev : nullptr);
        pNode->m_vNext.set_pNext(nullptr);
    }
    if (pPrev != nullptr) {
        pPrev->m_vNext.set_pNext(pNext != nullptr ? &pNext->m_vNext : nullptr);
        pNode->m_vPrev.set_pPrev(nullptr);
    }
}

}  // namespace QEL_ChainHelper
