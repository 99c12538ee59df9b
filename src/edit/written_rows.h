#pragma once
// The rows first..last of a line that may hold a symbol: the grid keeps a
// record of the rows ever handed out for writing, and every other row is
// empty. A scan of a column's rows visits only these, top row first.

#include <bit>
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

}  // namespace sonorel
