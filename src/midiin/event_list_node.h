#pragma once
// The event lists of the MIDI import: one circular doubly linked list per
// track, a head node (标志 0) ending every walk. The passes merge, split and
// mark nodes in place. Nodes belong to a pool that lives as long as the
// import state, so a removed node keeps its links and stays valid for a
// walk that saved it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonorel {

class EventNodePool;

class 循环链表节点 {
public:
    std::uint8_t 类别 = 0;     // 1 note, 8 rest, 0 any other event
    std::uint8_t 指令 = 0;     // 8 note-off, 9 note-on, 10 controller, 11 program, 12 pressure,
                               // 13 pitch bend, 14 system or meta, 15 any other byte
    std::uint8_t 音高 = 0;     // first data byte (the key of a note)
    std::uint8_t 延长 = 0;     // tie: 1 starts, 2 ends, 3 both
    std::uint8_t 力度 = 0;     // 100 + second data byte
    std::int32_t 时间 = 0;     // ticks until the next node's event
    std::uint8_t 标志 = 0;     // 0 head, 1 event, 2 a following rest merged in
    std::uint8_t 组合 = 0;     // beat group: 1 first, 3 inside, 2 last
    std::uint8_t 后小节线 = 0; // 1: a bar line follows this node
    std::uint8_t 叠放 = 0;     // 1: a note written in the chord of a note the file plays
                               // before or after it: the sixteenth grid has no free column
                               // between them, or it starts within a 32nd of the note before
    std::uint8_t 本字母 = 0;   // 1: a staff chord's note written on its own letter's row, below
                               // the row of the chord's tone a semitone above it (SettleStaffChord)
    std::int32_t 发音 = 0;     // a note as read: ticks until its release (INT32_MAX: none)
    循环链表节点* 上节点;
    循环链表节点* 下节点;

    explicit 循环链表节点(EventNodePool* pool) : 上节点(this), 下节点(this), pool_(pool) {}
    循环链表节点(const 循环链表节点&) = delete;
    循环链表节点& operator=(const 循环链表节点&) = delete;

    // A new empty node linked directly after this one; returns it.
    循环链表节点* 插入为下一节点();
    // Unlinks this node; its own links stay. A node alone in its list stays
    // (with a message): the list keeps at least its head.
    void 删除本节点();
    // Clears both links.
    void 消除()
    {
        上节点 = nullptr;
        下节点 = nullptr;
    }

    bool isHead() const { return 标志 == 0; }
    bool isEvent() const { return 标志 != 0; }
    bool isNote() const { return 类别 == 1; }
    bool isRest() const { return 类别 == 8; }
    bool isOther() const { return 类别 == 0; }

private:
    EventNodePool* pool_;
};

using EventNode = 循环链表节点;

// Owns every node of the import's lists. Nodes live in fixed blocks that a
// cleared pool keeps (up to KeptBlocks) for the next import: splitting long
// rests at bar lines makes a node a bar, and allocating their blocks again
// for every import cost more than the import's own work. The nodes of a
// cleared pool are gone: under AddressSanitizer their storage is poisoned
// until make() hands it out again, so a node kept past clear() is reported
// as it would be after a free.
class EventNodePool {
public:
    static constexpr std::size_t BlockNodes = 256;
    static constexpr std::size_t KeptBlocks = 64;

    EventNodePool() = default;
    EventNodePool(const EventNodePool&) = delete;
    EventNodePool& operator=(const EventNodePool&) = delete;
    ~EventNodePool();

    EventNode* make();
    void clear();
    std::size_t size() const { return size_; }

private:
    struct Block {
        alignas(EventNode) std::byte bytes[BlockNodes * sizeof(EventNode)];
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t size_ = 0;
};

inline constexpr const char* LastNodeMessage = "只剩这一个节点了，只能留下了";

}  // namespace sonorel
