/*
 * Carves fixed blocks into event nodes, reuses them across imports, and links and unlinks nodes in
 * the circular lists. The pool's running count picks each new node's block and slot. Insertion
 * draws its node from the pool of the node it follows.
 */
#include "midiin/event_list_node.h"

#include <new>
#include <sanitizer/asan_interface.h>

#include "platform/message_box.h"

namespace sonorel {

EventNodePool::~EventNodePool()
{
    for (auto& b : blocks_)
        ASAN_UNPOISON_MEMORY_REGION(b->bytes, sizeof b->bytes);
}

EventNode* EventNodePool::make()
{
    const std::size_t block = size_ / BlockNodes;
    if (block == blocks_.size())
        blocks_.push_back(std::make_unique<Block>());
    // Slot index from the count: size_ 300 gives block 1, slot 44.
    void* at = blocks_[block]->bytes + (size_ % BlockNodes) * sizeof(EventNode);
    ASAN_UNPOISON_MEMORY_REGION(at, sizeof(EventNode));
    ++size_;
    return ::new (at) EventNode(this);
}

void EventNodePool::clear()
{
    // Blocks touched, rounded up: 257 nodes poison two blocks.
    const std::size_t used = (size_ + BlockNodes - 1) / BlockNodes;
    if (blocks_.size() > KeptBlocks) {
        for (std::size_t b = KeptBlocks; b < blocks_.size(); ++b)
            ASAN_UNPOISON_MEMORY_REGION(blocks_[b]->bytes, sizeof blocks_[b]->bytes);
        blocks_.resize(KeptBlocks);
    }
    for (std::size_t b = 0; b < used && b < blocks_.size(); ++b)
        ASAN_POISON_MEMORY_REGION(blocks_[b]->bytes, sizeof blocks_[b]->bytes);
    size_ = 0;
}

循环链表节点* 循环链表节点::插入为下一节点()
{
    EventNode* n = pool_->make();
    n->上节点 = this;
    n->下节点 = 下节点;
    // Must precede the next line, which overwrites 下节点.
    下节点->上节点 = n;
    下节点 = n;
    return n;
}

void 循环链表节点::删除本节点()
{
    // A node linked to itself is alone, normally the head.
    if (上节点 == this) {
        messageBox(LastNodeMessage, BoxStyle::okOnly);
        return;
    }
    上节点->下节点 = 下节点;
    下节点->上节点 = 上节点;
}

}  // namespace sonorel
