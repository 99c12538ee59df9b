#pragma once
// Where bar lines of grouped staves start and end.
//
// Staves of one system that belong to one group share one bar line, from
// the top staff line of the group's first staff to the bottom staff line of
// its last. The grouping kind of a staff is 0 (none), 1 or 2 (two kinds of
// bracket group) or 3 (piano brace): the line's own grouping when its line
// record carries one, else its voice's. Neighbouring staves of one system
// with the same kind form one group.
//
// A bar mark is drawn once per group, at the call for the group's last
// shown staff; the calls for the staves above record where the span starts.
// The record lives for one drawing pass.

#include <map>
#include <optional>
#include <tuple>

namespace sonorel {

// How the grouping kind of a line is read.
enum class GroupingMode {
    Normal,            // own grouping, else the voice's
    OwnGroupingOnly,   // own grouping, else none (bar lines not drawn through)
    WholeSystem,       // every line kind 1: each system is one group
};

// The grouping kind (0..3) of the line shown at a display position; 0 for
// no line and for a kind outside 1..3.
int LineGroupKind(long position, GroupingMode mode);

// A shown line's place among the shown lines and in its group.
struct SpanPlace {
    long position = 0;   // display position
    long line = 0;       // grid line
    long first = 0;      // first shown display position (firstVisibleLine)
    long count = 1;      // shown lines
    long slot = 0;       // position - first
    int kind = 0, prevKind = 0, nextKind = 0;
    bool startsSystem = false;  // the line above belongs to an earlier system (or is none)
    bool nextSystem = false;    // the line below belongs to a later system
    long groupTopSlot = 0;      // the slot of the group's first shown staff
    bool firstOfGroup = false;  // a span starts at this staff
    bool lastOfGroup = false;   // a span ends at this staff
    bool beganAbove = false;    // the group began above the first shown line
    bool goesOnBelow = false;   // the group goes on below the last shown line
};

SpanPlace PlaceOf(long position, long line, GroupingMode mode);

// The span starts recorded in this pass: per column and slot, the top of
// the bar line. The line-start pass of the column marks keeps its own
// record (`wholeSystem`).
struct SpanTop {
    long y = 0;               // where the bar line starts
    bool begunAbove = false;  // the group began above the first shown line
};

struct BarSpanTops {
    using Key = std::tuple<bool, long, long>;  // wholeSystem, column, slot
    std::map<Key, SpanTop> tops;
};

BarSpanTops& barSpanTops();

void SetSpanTop(bool wholeSystem, long column, long slot, SpanTop top);
// The nearest recorded start at or above `slot` down to `lowestSlot`, with its slot.
std::optional<std::pair<long, SpanTop>> FindSpanTop(bool wholeSystem, long column, long slot, long lowestSlot);

}  // namespace sonorel
