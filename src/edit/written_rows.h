#pragma once
// The rows first..last of a line that may hold a symbol: the grid keeps a
// record of the rows ever handed out for writing, and every other row is
// empty. A scan of a column's rows visits only these, top row first. And
// the columns of a line a scan reads, found once for the whole range.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "model/score_grid.h"

namespace sonorel {

// Bit r - first for each row r of first..last (at most 64 rows, inside the
// grid's rows) that the line may hold a symbol in.
inline std::uint64_t WrittenRows(const ScoreGrid& g, long long line, int first, int last)
{
    const std::uint64_t rows = g.rowsTouched(line) >> (first - ScoreGrid::lowRow);
    const int count = last - first + 1;
    return count >= 64 ? rows : rows & ((std::uint64_t{1} << count) - 1);
}

// The lowest row of a WrittenRows() set, taken out of it.
inline int TakeFirstRow(std::uint64_t& rows, int first)
{
    const int r = first + std::countr_zero(rows);
    rows &= rows - 1;
    return r;
}

// The columns first..last of a line, cut to the grid's columns (a column
// outside the grid holds nothing): their fill counters and their note rows
// for reading, without a bounds check for every cell.
struct LineColumns {
    int from = 0, to = -1;  // empty when the line lies outside the grid
    const ScoreCell* counters = nullptr;
    const ScoreCell* tops = nullptr;  // row ElementFirst
    std::ptrdiff_t stride = 0;        // from one row of a column to the next

    bool filled(int column) const { return counters[column - from].符号类别 != 0; }
    // Row ElementFirst..ElementLast of a column from..to.
    const ScoreCell& cell(int column, int row) const
    {
        return tops[(column - from) + (row - Row::ElementFirst) * stride];
    }
};

inline LineColumns ColumnsOfLine(const ScoreGrid& g, long long line, int first, int last)
{
    LineColumns v;
    v.from = std::max(first, g.lowColumn());
    v.to = std::min(last, g.highColumn());
    v.counters = g.find(v.from, Row::Counter, line);
    v.tops = g.find(v.from, Row::ElementFirst, line);
    v.stride = g.columnCount();
    if (!v.counters || !v.tops)
        v.to = v.from - 1;
    return v;
}

}  // namespace sonorel
