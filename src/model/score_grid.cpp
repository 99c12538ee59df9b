#include "model/score_grid.h"

#include <cstring>
#include <new>
#include <utility>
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
    const std::size_t count = static_cast<std::size_t>(lastColumn - firstColumn + 5) * rowCount *
                              static_cast<std::size_t>(upperLine - lowLine + 1);
    if (count > maxCells)
        return false;
    auto* p = static_cast<ScoreCell*>(std::calloc(count, sizeof(ScoreCell)));
    if (!p)
        return false;
    cells_.reset(p);
    count_ = count;
    firstColumn_ = firstColumn;
    lastColumn_ = lastColumn;
    upperLine_ = upperLine;
    return true;
}

bool ScoreGrid::resizeLines(int upperLine)
{
    if (upperLine < 0 || upperLine > maxUpperLine)
        return false;
    const std::size_t count =
        static_cast<std::size_t>(columnCount()) * rowCount * static_cast<std::size_t>(upperLine - lowLine + 1);
    if (count > maxCells)
        return false;
    // Lines vary slowest, so every kept cell stays at its offset; new lines start empty.
    auto* p = static_cast<ScoreCell*>(std::realloc(cells_.get(), count * sizeof(ScoreCell)));
    if (!p)
        return false;
    (void)cells_.release();
    cells_.reset(p);
    if (count > count_)
        std::memset(static_cast<void*>(p + count_), 0, (count - count_) * sizeof(ScoreCell));
    count_ = count;
    upperLine_ = upperLine;
    return true;
}

ScoreGrid::ScoreGrid(const ScoreGrid& other) : upperLine_(lowLine - 1)
{
    *this = other;
}

ScoreGrid& ScoreGrid::operator=(const ScoreGrid& other)
{
    if (this == &other)
        return *this;
    auto* p = static_cast<ScoreCell*>(std::malloc(other.count_ * sizeof(ScoreCell) + 1));
    if (!p)
        throw std::bad_alloc();
    if (other.count_)
        std::memcpy(static_cast<void*>(p), other.cells_.get(), other.count_ * sizeof(ScoreCell));
    cells_.reset(p);
    count_ = other.count_;
    firstColumn_ = other.firstColumn_;
    lastColumn_ = other.lastColumn_;
    firstNoteColumn_ = other.firstNoteColumn_;
    upperLine_ = other.upperLine_;
    return *this;
}

void ScoreGrid::swap(ScoreGrid& other) noexcept
{
    std::swap(cells_, other.cells_);
    std::swap(count_, other.count_);
    std::swap(firstColumn_, other.firstColumn_);
    std::swap(lastColumn_, other.lastColumn_);
    std::swap(firstNoteColumn_, other.firstNoteColumn_);
    std::swap(upperLine_, other.upperLine_);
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
