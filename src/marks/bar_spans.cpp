/*
 * Works out, for each shown staff, where a shared bar line starts and ends. LineGroupKind finds a
 * line's kind from its own record, else from its voice. PlaceOf compares the kinds and systems of
 * neighbouring display positions to find the group's top slot and whether the staff opens or
 * closes a span. Span tops recorded by SetSpanTop are keyed by pass, column and slot, so a later
 * staff of the same group can find its group's top with FindSpanTop.
 */
#include "marks/bar_spans.h"

#include "marks/mark_metrics.h"
#include "model/layout_coordinates.h"
#include "model/process_state.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

int validKind(long long kind)
{
    // A kind outside 1..3 counts as ungrouped.
    return kind >= 1 && kind <= 3 ? static_cast<int>(kind) : 0;
}

}  // namespace

int LineGroupKind(long position, GroupingMode mode)
{
    const long line = LineAtPosition(position);
    // A position that shows no line has kind 0, even in WholeSystem mode.
    if (line < 0)
        return 0;
    if (mode == GroupingMode::WholeSystem)
        return 1;
    using Lines = decltype(ScoreTables::lines);
    if (Lines::contains(line)) {
        const LineRecord& r = tables().lines[line];
        // A line's own grouping, when its record carries one, takes the place of its voice's
        // grouping.
        if (r.ownGrouping != 0)
            return validKind(r.lineGrouping);
    }
    if (mode == GroupingMode::OwnGroupingOnly)
        return 0;
    // The voice grouping is read as a whole number; a value that is not whole gives kind 0.
    return validKind(WholeNumber(settings().voiceGrouping(VoiceOf(line))).value_or(0));
}

SpanPlace PlaceOf(long position, long line, GroupingMode mode)
{
    SpanPlace p;
    p.position = position;
    p.line = line;
    p.first = settings().whole(S::firstVisibleLine);
    p.count = std::max(CurrentLineCount(), 1L);
    // The slot is wrapped into 0..count-1 even below first. With first 10 and count 8, position 9
    // gives (-1 % 8 + 8) % 8 = 7.
    p.slot = ((position - p.first) % p.count + p.count) % p.count;
    p.kind = LineGroupKind(position, mode);
    p.prevKind = LineGroupKind(position - 1, mode);
    p.nextKind = LineGroupKind(position + 1, mode);
    p.startsSystem = SystemOf(line) > SystemOf(LineAtPosition(position - 1));
    p.nextSystem = SystemOf(LineAtPosition(position + 1)) > SystemOf(line);

    // The group's first shown staff: walk up while the staff above is shown,
    // in the same system and of the same kind.
    p.groupTopSlot = p.slot;
    if (p.kind != 0) {
        // The walk stops at slot 0, so groupTopSlot never goes above the first shown line.
        for (long s = p.slot; s > 0; --s) {
            const long here = p.first + s;
            if (LineGroupKind(here - 1, mode) != p.kind ||
                SystemOf(LineAtPosition(here)) > SystemOf(LineAtPosition(here - 1)))
                break;
            p.groupTopSlot = s - 1;
        }
    }
    p.firstOfGroup = p.kind == 0 || p.slot == 0 || p.startsSystem || p.kind != p.prevKind;
    p.lastOfGroup = p.kind == 0 || p.slot == p.count - 1 || p.nextSystem || p.kind != p.nextKind;

    const long top = p.first + p.groupTopSlot;
    const long topLine = LineAtPosition(top);
    // A group began above only when its top is at slot 0 and the position just above is of the
    // same kind and in the same system.
    p.beganAbove = p.kind != 0 && p.groupTopSlot == 0 && LineGroupKind(top - 1, mode) == p.kind &&
                   SystemOf(topLine) == SystemOf(LineAtPosition(top - 1));
    p.goesOnBelow = p.kind != 0 && p.slot == p.count - 1 && !p.nextSystem && p.kind == p.nextKind;
    return p;
}

BarSpanTops& barSpanTops()
{
    return processState<BarSpanTops>();
}

void SetSpanTop(bool wholeSystem, long column, long slot, SpanTop top)
{
    // A second record for the same pass, column and slot replaces the first.
    barSpanTops().tops[{wholeSystem, column, slot}] = top;
}

std::optional<std::pair<long, SpanTop>> FindSpanTop(bool wholeSystem, long column, long slot, long lowestSlot)
{
    const auto& tops = barSpanTops().tops;
    // Slots are searched upward from `slot`, so the nearest record wins.
    for (long s = slot; s >= lowestSlot; --s) {
        auto it = tops.find({wholeSystem, column, s});
        if (it != tops.end())
            return std::make_pair(s, it->second);
    }
    return std::nullopt;
}

}  // namespace sonorel
