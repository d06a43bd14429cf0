// Circular doubly linked lists whose nodes come from a block allocator:
// chObjList_dynamic (objects), chMapList_dynamic (key/value pairs, searched
// by walking them) and chPairList_dynamic (pairs). All operations live in
// chMeth_List.
//
// Iterators stay valid until their node is erased. erase() returns nothing:
// to erase while walking, step first (`iterator cur = it++; list.erase(cur);`).
// A list is used by one thread at a time.
#pragma once

#include <type_traits>

#include "_chAlloc.h"
#include "_chChain.h"
#include "qel/trace.h"

// Only reports and never leaves the function, so each use below is followed by its own test that
// takes the way out.
#define QEL_LIST_CHECK(cond, text) \
    ::QEL_TraceHelper::qelErrorMessage((cond) ? 1 : 0, "lib/QELLib/_chList", __LINE__, text)

namespace QEL_ListHelper {

// A position is a pointer to a node's links, not to the node, so that it can also stand on the
// list's root, which has links but no element. A default-constructed iterator holds null and
// belongs to no list; end() is not null.
template <class NODE, bool bConst = false>
class list_iterator {
public:
    typedef typename NODE::value_type value_type;
    typedef typename NODE::chain_type chain_type;
    typedef typename std::conditional<bConst, const value_type&, value_type&>::type reference;
    typedef typename std::conditional<bConst, const value_type*, value_type*>::type pointer;

    list_iterator() : m_pThisNode(nullptr) {}
    explicit list_iterator(chain_type* pNode) : m_pThisNode(pNode) {}
    // An iterator converts to a const iterator.
    template <bool b = bConst, class = typename std::enable_if<b>::type>
    list_iterator(const list_iterator<NODE, false>& other) : m_pThisNode(other.m_pThisNode)
    {
    }

    // The downcast is valid only for a real node, since list_node derives from the chain. On end()
    // or a null iterator there is no element behind the links, and neither case is checked here.
    reference operator*() const { return static_cast<NODE*>(m_pThisNode)->m_vElement; }
    pointer operator->() const { return &static_cast<NODE*>(m_pThisNode)->m_vElement; }

    // The ring has no null end: stepping from the last element gives end(), and stepping once more
    // gives the first element again. A null iterator stays null.
    list_iterator& operator++()
    {
        if (m_pThisNode != nullptr) {
            m_pThisNode = m_pThisNode->get_pNextChain();
        }
        return *this;
    }
    // The copy still names the old node while this iterator is already past it. That is why
    // erase(it++) works, whereas stepping after the erase would read the links of a destroyed
    // node.
    list_iterator operator++(int)
    {
        list_iterator before(*this);
        ++*this;
        return before;
    }
    // Stepping back from end() gives the last element, and from begin() gives end().
    list_iterator& operator--()
    {
        if (m_pThisNode != nullptr) {
            m_pThisNode = m_pThisNode->get_pPrevChain();
        }
        return *this;
    }
    list_iterator operator--(int)
    {
        list_iterator before(*this);
        --*this;
        return before;
    }

    bool operator==(const list_iterator& other) const { return m_pThisNode == other.m_pThisNode; }
    bool operator!=(const list_iterator& other) const { return m_pThisNode != other.m_pThisNode; }

    chain_type* m_pThisNode;
};

// The nodes form a ring closed by m_vRootChain, so inserting and erasing need no special case for
// the first or last element. insert() and alloc_insert() both link through insertNode(), and nodes
// go back to the allocator through erase().
template <class ALLOC>
class chMeth_List {
public:
    typedef typename ALLOC::node_type node_type;
    typedef typename node_type::value_type value_type;
    typedef typename node_type::chain_type chain_type;
    typedef list_iterator<node_type, false> iterator;
    typedef list_iterator<node_type, true> const_iterator;

    // Linking the root to itself makes the empty ring: both links lead back to the root, so
    // begin() equals end().
    chMeth_List() : m_nCount(0) { QEL_ChainHelper::link_list_node(&m_vRootChain, &m_vRootChain); }

    // Copies element by element into nodes of this list's own allocator. Copied links would lead
    // into the other list's ring. An element for which no node can be had is left out, so the copy
    // may be shorter than other.
    chMeth_List(const chMeth_List& other) : m_nCount(0)
    {
        QEL_ChainHelper::link_list_node(&m_vRootChain, &m_vRootChain);
        for (const_iterator it = other.begin(); it != other.end(); ++it) {
            push_back(*it);
        }
    }

    // The nodes must go back while m_vAllocator still exists; members are destroyed only after
    // this body.
    ~chMeth_List() { clear(); }

    iterator begin() { return iterator(m_vRootChain.get_pNextChain()); }
    iterator end() { return iterator(&m_vRootChain); }
    const_iterator begin() const { return const_iterator(m_vRootChain.get_pNextChain()); }
    // The iterator stores a non-const chain pointer, hence the cast; const_iterator keeps the
    // elements read-only through its reference and pointer types.
    const_iterator end() const { return const_iterator(const_cast<chain_type*>(&m_vRootChain)); }

    bool empty() const { return m_nCount == 0; }
    int size() const { return m_nCount; }

    // The first element; on an empty list (reported) a default value.
    value_type& front()
    {
        QEL_LIST_CHECK(!empty(), "!empty()");
        if (empty()) {
            return spareValue();
        }
        return *begin();
    }
    const value_type& front() const { return const_cast<chMeth_List*>(this)->front(); }

    // Inserts a copy of value just before it; returns an iterator on it (end()
    // when no node could be had).
    iterator insert(iterator it, const value_type& value)
    {
        // The node arrives with a default-constructed element that is then assigned, so value_type
        // needs both a default constructor and copy assignment.
        node_type* pNode = insertNode(it);
        if (pNode == nullptr) {
            return end();
        }
        pNode->m_vElement = value;
        return iterator(pNode);
    }

    // Just before the root is the end of the ring, so this appends; on an empty list the new node
    // becomes first and last.
    iterator push_back(const value_type& value) { return insert(end(), value); }

    void erase(iterator it)
    {
        QEL_LIST_CHECK(!empty() && it.m_pThisNode != &m_vRootChain, "!empty() && it.m_pThisNode != &m_vRootChain");
        // The iterator must come from this list; only the root, null and an empty list are caught.
        if (m_nCount < 1 || it.m_pThisNode == &m_vRootChain || it.m_pThisNode == nullptr) {
            return;
        }
        --m_nCount;
        // Unlinking comes first because it finds the neighbours through the node's own links,
        // which ReturnNode destroys. For a sole element both neighbours are the root, which ends
        // up linked to itself again.
        QEL_ChainHelper::unlink_list_node(it.m_pThisNode);
        m_vAllocator.ReturnNode(static_cast<node_type*>(it.m_pThisNode));
    }

    void clear()
    {
        while (!empty()) {
            erase(begin());
        }
    }

    chMeth_List& operator=(const chMeth_List& other)
    {
        // Without this test, clear() would destroy the very elements about to be copied.
        if (&other == this) {
            return *this;
        }
        clear();
        for (const_iterator it = other.begin(); it != other.end(); ++it) {
            push_back(*it);
        }
        return *this;
    }

    // A new default element linked just before it; null when no node could
    // be had.
    value_type* alloc_insert(iterator it)
    {
        node_type* pNode = insertNode(it);
        return pNode != nullptr ? &pNode->m_vElement : nullptr;
    }

protected:
    node_type* insertNode(iterator it)
    {
        QEL_LIST_CHECK(it.m_pThisNode != nullptr, "it.m_pThisNode != NULL");
        if (it.m_pThisNode == nullptr) {
            return nullptr;
        }
        // Borrowed before any link changes, so a failure leaves the list as it was.
        node_type* pNode = m_vAllocator.BorrowNode();
        if (pNode == nullptr) {
            return nullptr;
        }
        // The order matters. Inserting X before B in A, B: this call joins A and X while B still
        // leads back to A, then the next joins X and B. The other way round, B's previous chain
        // would already be X, and X would be linked to itself.
        QEL_ChainHelper::link_list_node(it.m_pThisNode->get_pPrevChain(), static_cast<chain_type*>(pNode));
        QEL_ChainHelper::link_list_node(static_cast<chain_type*>(pNode), it.m_pThisNode);
        ++m_nCount;
        return pNode;
    }

    // One value per thread and list type, reset on each call: what a caller writes into it is lost
    // at the next call, and earlier references see the reset.
    static value_type& spareValue()
    {
        static thread_local value_type s_vSpare;
        s_vSpare = value_type();
        return s_vSpare;
    }

    ALLOC m_vAllocator;
    int m_nCount;
    // Its next link leads to the first node and its previous link to the last. Those nodes store
    // this member's address, so a list object must not be moved as bytes.
    chain_type m_vRootChain;
};

template <class ALLOC>
class chMeth_MapList : public chMeth_List<ALLOC> {
public:
    typedef chMeth_List<ALLOC> base_type;
    typedef typename base_type::iterator iterator;

    chMeth_MapList() {}
    chMeth_MapList(const chMeth_MapList& other) : base_type(other) {}
    ~chMeth_MapList() {}
    chMeth_MapList& operator=(const chMeth_MapList& other)
    {
        base_type::operator=(other);
        return *this;
    }

    void erase(iterator it) { base_type::erase(it); }
};

template <class ALLOC>
class chMeth_PairList : public chMeth_List<ALLOC> {
public:
    typedef chMeth_List<ALLOC> base_type;

    chMeth_PairList() {}
    chMeth_PairList(const chMeth_PairList& other) : base_type(other) {}
    ~chMeth_PairList() {}
    chMeth_PairList& operator=(const chMeth_PairList& other)
    {
        base_type::operator=(other);
        return *this;
    }
};

// NODES_PER_BLOCK is handed to the allocator as its block size and is part of the type, so lists
// with different values cannot be assigned to each other.
template <class T, int NODES_PER_BLOCK = 16>
class chObjList_dynamic
    : public chMeth_List<QEL_AllocHelper::chAlloc_Node_dynamic<QEL_ChainHelper::list_node_pointer<T>, NODES_PER_BLOCK>> {
public:
    typedef chMeth_List<QEL_AllocHelper::chAlloc_Node_dynamic<QEL_ChainHelper::list_node_pointer<T>, NODES_PER_BLOCK>>
        base_type;

    chObjList_dynamic() {}
    chObjList_dynamic(const chObjList_dynamic& other) : base_type(other) {}
    ~chObjList_dynamic() {}
    chObjList_dynamic& operator=(const chObjList_dynamic& other)
    {
        base_type::operator=(other);
        return *this;
    }
};

template <class K, class V, int NODES_PER_BLOCK = 16>
class chMapList_dynamic : public chMeth_MapList<QEL_AllocHelper::chAlloc_Node_dynamic<
                              QEL_ChainHelper::list_node_pointer<QEL_ChainHelper::pair_type<K, V>>, NODES_PER_BLOCK>> {
public:
    typedef chMeth_MapList<QEL_AllocHelper::chAlloc_Node_dynamic<
        QEL_ChainHelper::list_node_pointer<QEL_ChainHelper::pair_type<K, V>>, NODES_PER_BLOCK>>
        base_type;
    typedef typename base_type::iterator iterator;

    chMapList_dynamic() {}
    chMapList_dynamic(const chMapList_dynamic& other) : base_type(other) {}
    ~chMapList_dynamic() {}
    chMapList_dynamic& operator=(const chMapList_dynamic& other)
    {
        base_type::operator=(other);
        return *this;
    }

    using base_type::push_back;
    // Keys are not compared: pushing a key twice keeps both entries, and a walk from begin() meets
    // the older one first. The using-declaration above keeps the one-argument form visible, which
    // this overload would otherwise hide.
    iterator push_back(const K& key, const V& value)
    {
        return base_type::push_back(QEL_ChainHelper::pair_type<K, V>(key, value));
    }
};

template <class A, class B, int NODES_PER_BLOCK = 16>
class chPairList_dynamic : public chMeth_PairList<QEL_AllocHelper::chAlloc_Node_dynamic<
                               QEL_ChainHelper::list_node_pointer<QEL_ChainHelper::pair_type<A, B>>, NODES_PER_BLOCK>> {
public:
    typedef chMeth_PairList<QEL_AllocHelper::chAlloc_Node_dynamic<
        QEL_ChainHelper::list_node_pointer<QEL_ChainHelper::pair_type<A, B>>, NODES_PER_BLOCK>>
        base_type;
    typedef typename base_type::iterator iterator;

    chPairList_dynamic() {}
    chPairList_dynamic(const chPairList_dynamic& other) : base_type(other) {}
    ~chPairList_dynamic() {}
    chPairList_dynamic& operator=(const chPairList_dynamic& other)
    {
        base_type::operator=(other);
        return *this;
    }

    using base_type::push_back;
    // Pairs stay in push order, repeated ones included. The temporary pair is copied into the
    // node, so the caller's arguments need not outlive the call.
    iterator push_back(const A& first, const B& second)
    {
        return base_type::push_back(QEL_ChainHelper::pair_type<A, B>(first, second));
    }
};

}  // namespace QEL_ListHelper
