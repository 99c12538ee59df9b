/*
 * Finds measure boundaries by walking a line's columns one at a time: leftwards for the start,
 * rightwards for the end. Each filled column is tested for a boundary symbol. holdsBoundary reads
 * only the rows that WrittenRows reports as written, reaching each one by stepping down from the
 * column's ElementFirst cell by the grid's row stride.
 */
#include "edit/measure_bounds.h"

#include "edit/bar_line_types.h"
#include "edit/written_rows.h"
#include "model/score_grid.h"

#include <cstddef>

namespace sonorel {
namespace {

bool columnFilled(const ScoreGrid& g, int column, int line)
{
    return g.get(column, Row::Counter, line).符号类别 != 0;
}

bool holdsBoundary(const ScoreGrid& g, int column, int line)
{
    const ScoreCell* top = g.find(column, Row::ElementFirst, line);
    if (!top)
        return false;
    // The rows of one column lie a row's width apart in the grid.
    const std::ptrdiff_t stride = g.columnCount();
    // Each pass takes one written row out of the mask, so the loop ends once every written row has
    // been looked at.
    for (std::uint64_t rows = WrittenRows(g, line, Row::ElementFirst, Row::Structure); rows;) {
        const int row = TakeFirstRow(rows, Row::ElementFirst);
        const ScoreCell& cell = top[(row - Row::ElementFirst) * stride];
        if (cell.符号类别 != 0 && IsMeasureBoundaryType(cell.符号类别))  // most rows are empty
            return true;
    }
    return false;
}

}  // namespace

int FindMeasureStart(int column, int, int line)
{
    const ScoreGrid& g = grid();
    for (int i = column; i > column - MeasureScanColumns; --i) {
        // The order of these tests matters. A scan that runs below FirstColumn returns
        // FirstNoteColumn, one that starts right of LastColumn returns the column, and FirstColumn
        // itself ends the scan even when empty.
        if (i < g.firstColumn())
            return g.firstNoteColumn();
        if (i > g.lastColumn())
            return column;
        if (i == g.firstColumn())
            return i;
        if (columnFilled(g, i, line) && holdsBoundary(g, i, line))
            return i;
    }
    return column;
}

int FindMeasureEnd(int column, int, int line)
{
    const ScoreGrid& g = grid();
    for (int i = column; i < column + MeasureScanColumns; ++i) {
        if (i > g.lastColumn())
            return g.lastColumn();
        if (i < g.firstColumn())
            return column;
        const bool filled = columnFilled(g, i, line);
        // At LastColumn, either a filled column or a boundary alone ends the scan; elsewhere both
        // are needed.
        if (i == g.lastColumn() && (filled || holdsBoundary(g, i, line)))
            return i;
        if (filled && holdsBoundary(g, i, line))
            return i;
    }
    return column;
}

bool IsMeasureBoundaryColumn(int column, int line)
{
    const ScoreGrid& g = grid();
    // contains is tested first, so a column off the grid gives false without its cells being read.
    return g.contains(column, Row::Counter, line) && columnFilled(g, column, line) && holdsBoundary(g, column, line);
}

}  // namespace sonorel
