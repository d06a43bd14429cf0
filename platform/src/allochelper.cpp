// Node blocks of the list templates and element buffers of the array template.
#include "qel/allochelper.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Supplies raw memory to containers. The node allocator cuts large blocks into nodes of one size
// and keeps unused ones in a free list; blocks go back to the heap only together. The buffer
// functions resize one array and keep its pointer and count in step.
const size_t kAlign = alignof(std::max_align_t);

size_t roundUp(size_t n)
{
    // With an alignment of 16, 20 becomes 32 and 32 stays 32.
    return (n + kAlign - 1) / kAlign * kAlign;
}

// Room in front of the nodes of a block for the link to the next block.
const size_t kBlockHead = roundUp(sizeof(void*));

}  // namespace

namespace QEL_AllocHelper {

baseDynamicNodeAlloc::baseDynamicNodeAlloc()
    : m_pBlocks(nullptr), m_pFreeNodes(nullptr), m_nNodeSize(0), m_nBlocks(0), m_nBorrowed(0)
{
}

baseDynamicNodeAlloc::~baseDynamicNodeAlloc()
{
    release_blocks();
}

// Nodes still borrowed lie inside these blocks and become invalid. The node size is kept for later
// borrowing.
void baseDynamicNodeAlloc::release_blocks()
{
    void* block = m_pBlocks;
    while (block != nullptr) {
        void* next = *static_cast<void**>(block);
        ::free(block);
        block = next;
    }
    m_pBlocks = nullptr;
    m_pFreeNodes = nullptr;
    m_nBlocks = 0;
    m_nBorrowed = 0;
}

void* baseDynamicNodeAlloc::borrow_node(int nodeSize, int nodesPerBlock)
{
    if (nodeSize < 1 || nodesPerBlock < 1) {
        return nullptr;
    }
    // A free node holds the link to the next one in its first bytes, so it needs room for a
    // pointer. The first call fixes the size; later calls with another rounded size get null.
    size_t size = roundUp(static_cast<size_t>(nodeSize) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(nodeSize));
    if (m_nNodeSize == 0) {
        m_nNodeSize = size;
    } else if (m_nNodeSize != size) {
        return nullptr;
    }
    if (m_pFreeNodes == nullptr) {
        size_t count = static_cast<size_t>(nodesPerBlock);
        // Keeps the byte count passed to malloc from wrapping around.
        if (count > (SIZE_MAX - kBlockHead) / size) {
            return nullptr;
        }
        char* block = static_cast<char*>(::malloc(kBlockHead + count * size));
        if (block == nullptr) {
            return nullptr;
        }
        *reinterpret_cast<void**>(block) = m_pBlocks;
        m_pBlocks = block;
        ++m_nBlocks;
        // Chain the new nodes so that the first node of the block is handed
        // out first.
        for (size_t i = count; i-- > 0;) {
            char* node = block + kBlockHead + i * size;
            *reinterpret_cast<void**>(node) = m_pFreeNodes;
            m_pFreeNodes = node;
        }
    }
    void* node = m_pFreeNodes;
    m_pFreeNodes = *static_cast<void**>(node);
    ++m_nBorrowed;
    return node;
}

// The node must be on loan from this object. It goes to the front of the list and is borrowed
// next.
void baseDynamicNodeAlloc::return_node(void* node)
{
    if (node == nullptr) {
        return;
    }
    *static_cast<void**>(node) = m_pFreeNodes;
    m_pFreeNodes = node;
    --m_nBorrowed;
}

}  // namespace QEL_AllocHelper

namespace QEL_ArrayHelper {

bool base_alloc_buffer(void*& buffer, int& allocCount, int newCount, int elementSize)
{
    if (newCount < 0 || elementSize < 1) {
        return false;
    }
    if (newCount == 0) {
        base_free_buffer(buffer, allocCount);
        return true;
    }
    if (static_cast<size_t>(newCount) > SIZE_MAX / static_cast<size_t>(elementSize)) {
        return false;
    }
    void* grown = ::realloc(buffer, static_cast<size_t>(newCount) * static_cast<size_t>(elementSize));
    // A failed realloc leaves the old block intact, so buffer and allocCount stay valid.
    if (grown == nullptr) {
        return false;
    }
    buffer = grown;
    allocCount = newCount;
    return true;
}

void base_free_buffer(void*& buffer, int& allocCount)
{
    ::free(buffer);
    buffer = nullptr;
    allocCount = 0;
}

}  // namespace QEL_ArrayHelper
