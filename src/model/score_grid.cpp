#include "model/score_grid.h"

#include <stdexcept>
#include <string>

#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {

bool ScoreGrid::allocate(int firstColumn, int lastColumn, int upperLine)
{
    if (firstColumn < 2 || lastColumn < firstColumn || lastColumn > maxLastColumn ||
        upperLine < 0 || upperLine > maxUpperLine)
        return false;
    firstColumn_ = firstColumn;
    lastColumn_ = lastColumn;
    upperLine_ = upperLine;
    cells_.assign(static_cast<std::size_t>(columnCount()) * rowCount * (upperLine - lowLine + 1),
                  ScoreCell{});
    return true;
}

bool ScoreGrid::resizeLines(int upperLine)
{
    if (upperLine < 0 || upperLine > maxUpperLine)
        return false;
    // Lines vary slowest, so every kept cell stays at its offset.
    cells_.resize(static_cast<std::size_t>(columnCount()) * rowCount * (upperLine - lowLine + 1),
                  ScoreCell{});
    upperLine_ = upperLine;
    return true;
}

std::size_t ScoreGrid::index(long long c, long long r, long long l) const
{
    if (!contains(c, r, l))
        throw std::out_of_range("grid cell (" + std::to_string(c) + ", " + std::to_string(r) +
                                ", " + std::to_string(l) + ") outside the score");
    return offset(c, r, l);
}

ScoreGrid& grid()
{
    return processState<ScoreGrid>();
}

bool GrowScoreLines()
{
    auto& s = settings();
    long long last = s.whole(S::lastLineIndex) + 16;
    if (last + 17 > ScoreGrid::maxUpperLine)
        return false;
    if (!grid().resizeLines(static_cast<int>(last + 17)))
        return false;
    s[S::lastLineIndex] = static_cast<float>(last);
    return true;
}

}  // namespace sonorel
