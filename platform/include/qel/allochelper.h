// Memory support of the platform library behind the list and array templates
// of lib/QELLib.
#pragma once

#include <cstddef>

namespace QEL_AllocHelper {

// Node allocator of the list templates: hands out memory for nodes of one
// size from blocks of several nodes and takes returned nodes back for reuse.
// Borrowed memory stays valid until it is returned or the allocator is
// destroyed; the destructor releases every block.
class baseDynamicNodeAlloc {
public:
    baseDynamicNodeAlloc();
    ~baseDynamicNodeAlloc();
    baseDynamicNodeAlloc(const baseDynamicNodeAlloc&) = delete;
    baseDynamicNodeAlloc& operator=(const baseDynamicNodeAlloc&) = delete;

    // Memory for one node of nodeSize bytes (suitably aligned for any type);
    // a new block of nodesPerBlock nodes is made when no returned node is
    // left. Null when nodeSize or nodesPerBlock is below 1, when nodeSize
    // differs from the size this allocator serves, or when memory runs out.
    void* borrow_node(int nodeSize, int nodesPerBlock);
    // Takes a borrowed node back (null: nothing).
    void return_node(void* node);

    // Diagnostics: blocks held and nodes currently borrowed.
    int block_count() const { return m_nBlocks; }
    int borrowed_count() const { return m_nBorrowed; }

private:
    void release_blocks();

    void* m_pBlocks;     // newest block first, linked through the block head
    void* m_pFreeNodes;  // returned or never used nodes, linked through their first word
    size_t m_nNodeSize;  // rounded size of one node, 0 before the first borrow
    int m_nBlocks;
    int m_nBorrowed;
};

}  // namespace QEL_AllocHelper

namespace QEL_ArrayHelper {

// Makes the buffer hold room for newCount elements of elementSize bytes,
// keeping the bytes of the elements already in it (they may move). buffer and
// allocCount are updated; false (both unchanged) when memory runs out or an
// argument is negative.
bool base_alloc_buffer(void*& buffer, int& allocCount, int newCount, int elementSize);
// Releases the buffer; buffer becomes null and allocCount 0.
void base_free_buffer(void*& buffer, int& allocCount);

}  // namespace QEL_ArrayHelper
