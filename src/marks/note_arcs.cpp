/*
 * Works out where the arc of a tie or tuplet stands, from a pending head record and the tail cell,
 * and where a tuplet's count goes over it. NoteArcEndsOf lifts the ends over the octave dots. A
 * head from the line start gets an arc mirrored about the column before the first note column.
 * TupletNumberPlaceOf reuses those ends and measures the arc's height with ArcFigureHeight,
 * without drawing it. It counts notes from the head's column, or from the grid's first column for
 * a line-start head.
 */
#include "marks/note_arcs.h"

#include <algorithm>

#include "marks/arc_clearance.h"
#include "marks/numbered_tuplet_count.h"
#include "marks/slur_arc.h"
#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// A head placed at the line start has row LineStartRow; a head recorded on any other line is
// treated the same way, as coming in from the left edge.
bool comesFromLineStart(const PendingSpan& head, long line)
{
    return head.startRow == LineStartRow || head.startLine != line;
}

}  // namespace

NoteArcEnds NoteArcEndsOf(const PendingSpan& head, long column, long row, long line)
{
    const double x1 = static_cast<double>(column);
    double lift = OctaveDotLiftRows(column, row, line);
    double row0 = static_cast<double>(row);
    double column0 = 0;
    if (comesFromLineStart(head, line)) {
        const double start = static_cast<double>(grid().firstNoteColumn() - 1);
        // Example: firstNoteColumn 5 gives start 4; a tail at column 9 gives column0 -1, so the
        // arc's middle falls on column 4 and only its right half lies on the line.
        column0 = 2 * start - x1;
    } else {
        column0 = static_cast<double>(head.startColumn);
        row0 = static_cast<double>(head.startRow);
        // Both ends rise by the larger of the two lifts, so the arc stays level over dots at
        // either end.
        lift = std::max(lift, OctaveDotLiftRows(head.startColumn, head.startRow, head.startLine));
    }
    return {column0, row0 - lift, x1, static_cast<double>(row)};
}

TupletNumberPlace TupletNumberPlaceOf(const PendingSpan& head, long column, long row, long line, long d)
{
    const bool fromLineStart = comesFromLineStart(head, line);
    const long first = fromLineStart ? grid().firstColumn() : head.startColumn;
    const NoteArcEnds ends = NoteArcEndsOf(head, column, row, line);
    double column0 = ends.column0, rowLift = 0;
    const double height = ArcFigureHeight(column0, ends.column1, d, ArcKind::Arc, rowLift);
    // The middle column is rounded with roundEven: for ends -1 and 9 it is 4.
    const long middle = static_cast<long>(roundEven(column0 + (ends.column1 - column0) / 2));
    return {CountNumberedTupletNotes(first, column, line, fromLineStart), ColumnToX(middle, line),
            ArcTopY(ends.row0, rowLift, height, d)};
}

}  // namespace sonorel
