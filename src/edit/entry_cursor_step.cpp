#include "edit/entry_cursor_step.h"

#include <algorithm>

#include "edit/bar_room.h"
#include "edit/measure_bounds.h"
#include "edit/measure_check.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

// Entry leaves one column after a bar line free on staff lines (room for
// an accidental), none on numbered lines.
int columnsPastBarLine(int line)
{
    return IsStaffLine(line) ? 2 : 1;
}

}  // namespace

int NextEntryColumn(int column, int line, int advance)
{
    const int next = column + advance;
    const double metre = MetreLength();
    const ScoreGrid& g = grid();
    if (advance <= 0 || metre <= 0 || !g.contains(column, Row::Counter, line))
        return next;
    const int end = FindMeasureEnd(column, Row::Main, line);
    const int start = FindMeasureStart(column, Row::Main, line);
    // Both scans give the column itself when they find nothing within reach.
    if (end <= column || start >= column || !IsMeasureBoundaryColumn(end, line))
        return next;
    const int pastBarLine = end + columnsPastBarLine(line);
    // Exact for the note values entry writes (binary fractions of a whole).
    if (MeasureTimeBetween(start, std::min(next, end) - 1, line) >= metre)
        return pastBarLine;
    if (next < end)
        return next;
    const int firstColumn = start == g.firstColumn() ? g.firstNoteColumn() + 1 : start + columnsPastBarLine(line);
    if (column + 1 < end && BarHoldsMetre(end - firstColumn, metre))
        return end - 1;
    return pastBarLine;
}

}  // namespace sonorel
