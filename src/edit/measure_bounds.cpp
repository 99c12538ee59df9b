#include "edit/measure_bounds.h"

#include "edit/bar_line_types.h"
#include "model/score_grid.h"

#include <cstddef>

namespace sonorel {
namespace {

constexpr int ScanColumns = 36;

bool columnFilled(const ScoreGrid& g, int column, int line)
{
    return g.get(column, Row::Counter, line).符号类别 != 0;
}

bool holdsBoundary(const ScoreGrid& g, int column, int line)
{
    const ScoreCell* cell = g.find(column, Row::ElementFirst, line);
    if (!cell)
        return false;
    // The rows of one column lie a row's width apart in the grid.
    const std::ptrdiff_t stride = g.columnCount();
    for (int row = Row::ElementFirst; row <= Row::Structure; ++row, cell += stride)
        if (cell->符号类别 != 0 && IsMeasureBoundaryType(cell->符号类别))  // most rows are empty
            return true;
    return false;
}

}  // namespace

int FindMeasureStart(int column, int, int line)
{
    const ScoreGrid& g = grid();
    for (int i = column; i > column - ScanColumns; --i) {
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
    for (int i = column; i < column + ScanColumns; ++i) {
        if (i > g.lastColumn())
            return g.lastColumn();
        if (i < g.firstColumn())
            return column;
        const bool filled = columnFilled(g, i, line);
        if (i == g.lastColumn() && (filled || holdsBoundary(g, i, line)))
            return i;
        if (filled && holdsBoundary(g, i, line))
            return i;
    }
    return column;
}

}  // namespace sonorel
