// Doubly linked list of the KRSTL container library: two heap sentinels and
// an element count. Walk it by node: from begin() along each node's next link
// until end() (the tail sentinel).
//
//   for (KRList<Item*>::_inner_node* n = list.begin(); n != list.end(); n = n->next) use(n->value);
//
// Erasing or popping frees only the node: records that pointer elements
// point at stay with the caller. A list is used by one thread at a time.
#pragma once

#include <new>

template <class T>
class KRList {
public:
    class _inner_node {
    public:
        _inner_node() : next(nullptr), prev(nullptr), value() {}
        explicit _inner_node(const T& v) : next(nullptr), prev(nullptr), value(v) {}

        // Links n directly behind this node; null does nothing.
        void insertNext(_inner_node* n)
        {
            if (n == nullptr) {
                return;
            }
            n->prev = this;
            if (next != nullptr) {
                next->prev = n;
            }
            n->next = next;
            next = n;
        }

        // Unlinks (does not free) the node behind this one.
        void removeNext()
        {
            _inner_node* n = next;
            if (n == nullptr) {
                return;
            }
            next = n->next;
            if (next != nullptr) {
                next->prev = this;
            }
        }

        // Called on the tail sentinel: links a new node holding a copy of
        // value directly before this node. False when no node could be made
        // or this node has no previous node.
        bool insertValue(T v)
        {
            _inner_node* n = new (std::nothrow) _inner_node(v);
            if (n == nullptr) {
                return false;
            }
            if (prev == nullptr) {
                delete n;
                return false;
            }
            prev->insertNext(n);
            return true;
        }

        _inner_node* next;
        _inner_node* prev;
        T value;
    };

    KRList() : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0) { init(); }

    KRList(const KRList& other) : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0)
    {
        init();
        appendAll(other);
    }

    ~KRList()
    {
        clear();
        delete m_pHead;
        delete m_pTail;
        m_pHead = nullptr;
        m_pTail = nullptr;
    }

    KRList& operator=(const KRList& other)
    {
        if (&other == this) {
            return *this;
        }
        clear();
        appendAll(other);
        return *this;
    }

    void init()
    {
        if (m_pHead == nullptr) {
            m_pHead = new _inner_node();
        }
        if (m_pTail == nullptr) {
            m_pTail = new _inner_node();
        }
        m_pHead->insertNext(m_pTail);
    }

    unsigned int size() const { return m_nCount; }

    _inner_node* begin() { return m_pHead->next; }
    _inner_node* end() { return m_pTail; }
    const _inner_node* begin() const { return m_pHead->next; }
    const _inner_node* end() const { return m_pTail; }

    // The last element; callers check size() first (on an empty list this is
    // the head sentinel's unused value).
    T& back() { return m_pTail->prev->value; }
    const T& back() const { return m_pTail->prev->value; }

    // Appends a copy of value; false (count unchanged) when no node could be
    // made.
    bool push_back(const T& value)
    {
        if (!m_pTail->insertValue(value)) {
            return false;
        }
        ++m_nCount;
        return true;
    }

    void pop_back()
    {
        if (m_nCount == 0) {
            return;
        }
        _inner_node* last = m_pTail->prev;
        last->prev->removeNext();
        delete last;
        --m_nCount;
    }

    // Removes the node and returns the one that followed it (end() after the
    // last). end(), a null node or a sentinel changes nothing.
    _inner_node* erase(_inner_node* node)
    {
        if (node == m_pTail) {
            return node;
        }
        if (m_nCount == 0 || node == nullptr || node == m_pHead || node->prev == nullptr) {
            return end();
        }
        _inner_node* following = node->next;
        node->prev->removeNext();
        delete node;
        --m_nCount;
        return following;
    }

    void clear()
    {
        while (m_nCount > 0) {
            pop_back();
        }
    }

private:
    void appendAll(const KRList& other)
    {
        const _inner_node* n = other.m_pHead->next;
        for (unsigned int i = 0; i < other.m_nCount && n != nullptr; ++i, n = n->next) {
            push_back(n->value);
        }
    }

    _inner_node* m_pHead;
    _inner_node* m_pTail;
    unsigned int m_nCount;
};
