/*
 * Counts the note cells on the main row of a numbered line between two columns. When the tuplet
 * comes in from the line start, it adds the notes carried over from the previous system's line of
 * the same voice. Whether a cell is a note is judged by its symbol type alone.
 */
#include "marks/numbered_tuplet_count.h"

#include "marks/mark_metrics.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

constexpr const char* TupletHeadTag = "357头";

bool isNote(int type)
{
    switch (type) {
    // These types count as notes; every other type is passed over.
    case Sym::JianpuNote: case Sym::StaffNote: case -2: case -3: case -5: case -6: case 20:
        return true;
    default:
        return false;
    }
}

}  // namespace

long CountNumberedTupletNotes(long firstColumn, long lastColumn, long line, bool fromLineStart)
{
    const ScoreGrid& g = grid();
    long count = 0;
    for (long c = firstColumn; c <= lastColumn; ++c)
        if (isNote(g.get(c, Row::Main, line).符号类别))
            ++count;
    // A line of the first system has no earlier line to carry notes from.
    if (!fromLineStart || SystemOf(line) <= 0)
        return count;
    const long previous = line - settings().voices();
    long carried = 0;
    // Scans the previous line from its right end. A tuplet-start mark stops the scan without
    // counting itself; a note carrying the head tag counts itself and stops it. Example: start
    // mark, note, note gives carried 2. With no head found, the carried notes are dropped.
    for (long c = g.lastColumn(); c >= g.firstColumn(); --c) {
        const ScoreCell& cell = g.get(c, Row::Main, previous);
        if (cell.符号类别 == Sym::TupletStart)
            return count + carried;
        if (isNote(cell.符号类别)) {
            ++carried;
            if (cell.文本串 == TupletHeadTag)
                return count + carried;
        }
    }
    return count;
}

}  // namespace sonorel
