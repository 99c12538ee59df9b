// The circular event list: inserting, removing, and the node that cannot go.

#include <gtest/gtest.h>

#include "midiin/event_list_node.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

// Nodes from EventNodePool form a circular doubly linked list, where a new node links to itself.
// Inserting splices a zeroed node after the receiver, and removing unlinks a node while it keeps
// its own links. Clearing the pool empties it, and later nodes come back self-linked and zeroed
// even past one block. Removing the only node keeps it and shows one message box.
TEST(EventListNode, InsertAndRemove)
{
    EventNodePool pool;
    EventNode* head = pool.make();
    EXPECT_EQ(head->上节点, head);
    EXPECT_EQ(head->下节点, head);

    EventNode* a = head->插入为下一节点();
    EXPECT_EQ(head->下节点, a);
    EXPECT_EQ(head->上节点, a);
    EXPECT_EQ(a->下节点, head);
    EXPECT_EQ(a->上节点, head);
    EXPECT_EQ(a->时间, 0);
    EXPECT_EQ(a->标志, 0);

    EventNode* b = a->插入为下一节点();
    a->删除本节点();
    EXPECT_EQ(head->下节点, b);
    EXPECT_EQ(b->上节点, head);
    // The removed node still knows its neighbours.
    EXPECT_EQ(a->上节点, head);
    EXPECT_EQ(a->下节点, b);
}

TEST(EventListNode, ClearedPoolHandsOutFreshNodes)
{
    EventNodePool pool;
    EventNode* head = pool.make();
    // One more than a block's worth of nodes spills into a second block.
    for (std::size_t i = 0; i < EventNodePool::BlockNodes + 1; ++i) {  // into a second block
        EventNode* n = head->插入为下一节点();
        // Nonzero fields show whether a node made after clear reuses old, unreset storage.
        n->类别 = 1;
        n->时间 = 480;
        n->标志 = 1;
        n->后小节线 = 1;
    }
    pool.clear();
    EXPECT_EQ(pool.size(), 0u);
    for (std::size_t i = 0; i < EventNodePool::BlockNodes + 2; ++i) {
        EventNode* n = pool.make();
        ASSERT_EQ(n->上节点, n);
        ASSERT_EQ(n->下节点, n);
        ASSERT_EQ(n->类别, 0);
        ASSERT_EQ(n->时间, 0);
        ASSERT_EQ(n->标志, 0);
        ASSERT_EQ(n->后小节线, 0);
    }
}

TEST(EventListNode, TheLastNodeStays)
{
    // Answers the box with ok and records what it asked.
    auto& boxes = answerMessageBoxes({BoxAnswer::ok});
    EventNodePool pool;
    EventNode* alone = pool.make();
    alone->删除本节点();
    EXPECT_EQ(alone->上节点, alone);
    EXPECT_EQ(alone->下节点, alone);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "只剩这一个节点了，只能留下了");
}

}  // namespace
}  // namespace sonorel
