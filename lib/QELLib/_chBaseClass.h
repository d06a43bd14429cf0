// Frame around an object shared between processes (ipcObjectFrame) and the
// links of the platform's XML tree (simpTreeNode).
#pragma once

#include <new>
#include <utility>

#include "qel/mapfile.h"
#include "qel/thread.h"
#include "qel/trace.h"
#include "qel/xmlnode.h"

#define QEL_BASE_CHECK(cond, text) \
    ::QEL_TraceHelper::qelErrorMessage((cond) ? 1 : 0, "lib/QELLib/_chBaseClass", __LINE__, text)

namespace QEL_RegistryHelper {
class regDocumentManager;
}

namespace QEL_BaseHelper {

// An object kept in named shared memory and guarded by the named mutex of the
// same name. Users hold the frame's mutex (Lock/Unlock) while they use the
// object.
template <class OBJECT, class MAPFILE, class MUTEX>
class ipcObjectFrame {
public:
    ipcObjectFrame() : m_pIPCObject(nullptr) {}
    // The shared object outlives the frame: other frames may still use it.
    ~ipcObjectFrame() {}
    ipcObjectFrame(const ipcObjectFrame&) = delete;
    ipcObjectFrame& operator=(const ipcObjectFrame&) = delete;

    // The shared object; null (reported) when the frame holds none.
    OBJECT* getObject()
    {
        QEL_BASE_CHECK(m_pIPCObject != nullptr, "m_pIPCObject != NULL");
        return m_pIPCObject;
    }

    // Attaches the frame to the object shared under name; the first frame to
    // attach default-constructs it. False when the memory cannot be had.
    bool attachObject(const char* name)
    {
        if (m_pIPCObject != nullptr) {
            return true;
        }
        if (name == nullptr || *name == '\0' || !m_objMutex.Open(name)) {
            return false;
        }
        m_objMutex.Lock();
        bool created = false;
        if (m_objMapFile.OpenMapFile(name, sizeof(OBJECT), &created)) {
            void* memory = m_objMapFile.GetMapData();
            if (created) {
                m_pIPCObject = ::new (memory) OBJECT();
            } else {
                m_pIPCObject = std::launder(static_cast<OBJECT*>(memory));
            }
        }
        m_objMutex.Unlock();
        return m_pIPCObject != nullptr;
    }

    void Lock() { m_objMutex.Lock(); }
    void Unlock() { m_objMutex.Unlock(); }
    MUTEX& getMutex() { return m_objMutex; }

protected:
    MAPFILE m_objMapFile;
    MUTEX m_objMutex;
    OBJECT* m_pIPCObject;
};

}  // namespace QEL_BaseHelper

namespace QEL_FileHelper {

// Sibling and child link of a tree node; a link points at the link of the
// next node, not at the node itself.
class simpTreeLink {
public:
    simpTreeLink() : m_pNext(nullptr) {}
    simpTreeLink* m_pNext;
};

// A node of the platform's XML tree: the node content (NODE) with its links.
// A node owns its children: deleting a node deletes its subtree.
template <class NODE>
class simpTreeNode : public NODE {
public:
    simpTreeNode() : m_pParent(nullptr), m_pFirstChild(nullptr), m_pLastChild(nullptr) {}
    template <class... ARGS>
    explicit simpTreeNode(ARGS&&... args)
        : NODE(std::forward<ARGS>(args)...), m_pParent(nullptr), m_pFirstChild(nullptr), m_pLastChild(nullptr)
    {
    }
    ~simpTreeNode()
    {
        simpTreeNode* pChild = m_pFirstChild;
        while (pChild != nullptr) {
            simpTreeNode* pNext = pChild->get_pNext();
            delete pChild;
            pChild = pNext;
        }
    }
    simpTreeNode(const simpTreeNode&) = delete;
    simpTreeNode& operator=(const simpTreeNode&) = delete;

    // The next sibling, null at the end of the sibling chain.
    simpTreeNode* get_pNext() const { return m_vSibling.m_pNext != nullptr ? nodeOfLink(m_vSibling.m_pNext) : nullptr; }
    simpTreeNode* get_pParent() const { return m_pParent; }
    simpTreeNode* get_pFirstChild() const { return m_pFirstChild; }

    // Links pChild (a node of no tree) as the last child; the node owns it.
    void append_child(simpTreeNode* pChild)
    {
        if (pChild == nullptr || pChild == this || pChild->m_pParent != nullptr) {
            return;
        }
        pChild->m_pParent = this;
        if (m_pLastChild != nullptr) {
            m_pLastChild->m_vSibling.m_pNext = &pChild->m_vSibling;
        } else {
            m_pFirstChild = pChild;
        }
        m_pLastChild = pChild;
    }

private:
    // Steps back from a sibling link to the start of its node (every node of
    // this type holds the link at the same place).
    simpTreeNode* nodeOfLink(simpTreeLink* pLink) const
    {
        const char* self = reinterpret_cast<const char*>(this);
        const char* ownLink = reinterpret_cast<const char*>(&m_vSibling);
        return reinterpret_cast<simpTreeNode*>(reinterpret_cast<char*>(pLink) - (ownLink - self));
    }

    simpTreeLink m_vSibling;
    simpTreeNode* m_pParent;
    simpTreeNode* m_pFirstChild;
    simpTreeNode* m_pLastChild;
};

}  // namespace QEL_FileHelper
