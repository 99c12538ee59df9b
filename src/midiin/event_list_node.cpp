#include "midiin/event_list_node.h"

#include "platform/message_box.h"

namespace sonorel {

循环链表节点* 循环链表节点::插入为下一节点()
{
    EventNode* n = pool_->make();
    n->上节点 = this;
    n->下节点 = 下节点;
    下节点->上节点 = n;
    下节点 = n;
    return n;
}

void 循环链表节点::删除本节点()
{
    if (上节点 == this) {
        messageBox(LastNodeMessage, BoxStyle::okOnly);
        return;
    }
    上节点->下节点 = 下节点;
    下节点->上节点 = 上节点;
}

}  // namespace sonorel
