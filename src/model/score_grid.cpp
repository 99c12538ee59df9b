#include "model/score_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <new>
#include <utility>
#include <stdexcept>
#include <string>

#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

using Touched = ScoreGrid::Touched;

// Zeroes the cells from..to of a block that lie in its touched range, and
// takes them out of the range when they lie at one of its ends.
void clearTouched(ScoreCell* p, Touched& t, std::size_t from, std::size_t to)
{
    const std::size_t first = std::max(from, t.first), last = std::min(to, t.last);
    if (first >= last)
        return;
    std::memset(static_cast<void*>(p + first), 0, (last - first) * sizeof(ScoreCell));
    if (first == t.first && last == t.last)
        t = Touched{};
    else if (last == t.last)
        t.last = first;
    else if (first == t.first)
        t.first = last;
}

// The touched range of `t` that lies within the first `count` cells.
Touched touchedWithin(Touched t, std::size_t count)
{
    t.last = std::min(t.last, count);
    return t.empty() ? Touched{} : t;
}

// Copies the touched cells of the first `count` cells of `from` into the
// all-zero block `to`; returns the range copied.
Touched copyTouched(ScoreCell* to, const ScoreCell* from, Touched t, std::size_t count)
{
    t = touchedWithin(t, count);
    if (!t.empty())
        std::memcpy(static_cast<void*>(to + t.first), from + t.first, (t.last - t.first) * sizeof(ScoreCell));
    return t;
}

// The last few blocks of cells grids let go, kept for the next grids that
// fit in them. Scores are reset, read and re-read as whole grids (a new
// score, opening a file, a read that keeps the old grid until it succeeds,
// an import that grows the grid line by line), and a fresh block of many
// megabytes costs a page fault on the first touch of each of its pages,
// where clearing the lines used of a block already in memory costs a
// fraction of that. A kept block is all zero bytes (it is cleared as it is
// let go). Only blocks of ordinary size are kept, and no more than a few; a
// very large grid goes back to the system at once. Only the interface
// thread makes and drops grids.
struct SpareBlock {
    ScoreCell* cells = nullptr;
    std::size_t count = 0;
};
struct SparePool {
    static constexpr int slots = 3;
    SpareBlock blocks[slots];
    ~SparePool()
    {
        for (SpareBlock& b : blocks)
            std::free(b.cells);
    }
    // The smallest kept block of at least `count` cells, taken out of the pool.
    SpareBlock take(std::size_t count)
    {
        SpareBlock* best = nullptr;
        for (SpareBlock& b : blocks)
            if (b.cells && b.count >= count && (!best || b.count < best->count))
                best = &b;
        return best ? std::exchange(*best, SpareBlock{}) : SpareBlock{};
    }
    // Keeps the block, cleared, in an empty slot or in place of the smallest kept one.
    void give(ScoreCell* p, std::size_t count, Touched touched)
    {
        clearTouched(p, touched, 0, count);
        SpareBlock* slot = &blocks[0];
        for (SpareBlock& b : blocks) {
            if (!b.cells) {
                slot = &b;
                break;
            }
            if (b.count < slot->count)
                slot = &b;
        }
        std::free(slot->cells);
        *slot = SpareBlock{p, count};
    }
};
SparePool spare;
constexpr std::size_t maxSpareCells = (64u << 20) / sizeof(ScoreCell);

// A long score is read, scanned and written a few rows of every line at a
// time: large pages spare it thousands of small page faults (and reading a
// line never written maps the shared zero page, so nothing is committed).
void adviseLargePages([[maybe_unused]] ScoreCell* p, [[maybe_unused]] std::size_t count)
{
#ifdef __linux__
    constexpr std::uintptr_t page = 2u << 20;
    if (!p || count * sizeof(ScoreCell) < 4 * page)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + count * sizeof(ScoreCell)) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// A copy of a very large grid goes to fresh lazily zeroed small pages (not
// large ones), so that only the pages the copy writes take memory: a copy
// kept to restore the score (opening a file) then costs the rows in use.
bool copiesInUseOnly(std::size_t count)
{
    return count > maxSpareCells;
}

bool allZero(const unsigned char* p, std::size_t n)
{
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

// Copies the bytes into zeroed memory a page of the target at a time,
// leaving out the pages that would receive only zero bytes: a long score
// uses a few rows of every line, and a copy of it then costs the memory of
// those rows, not of the whole grid.
void copyInUse(ScoreCell* to, const ScoreCell* from, std::size_t count)
{
    constexpr std::size_t page = 4096;
    auto* target = reinterpret_cast<unsigned char*>(to);
    const auto* source = reinterpret_cast<const unsigned char*>(from);
    const std::size_t bytes = count * sizeof(ScoreCell);
    std::size_t at = 0;
    while (at < bytes) {
        const std::size_t toPageEnd = page - reinterpret_cast<std::uintptr_t>(target + at) % page;
        const std::size_t n = std::min(toPageEnd, bytes - at);
        if (!allZero(source + at, n))
            std::memcpy(target + at, source + at, n);
        at += n;
    }
}

// An all-zero block of at least count cells: a kept one when one fits, else
// fresh lazily zeroed pages. blockCount tells how many cells the block holds.
ScoreCell* takeCells(std::size_t count, std::size_t& blockCount)
{
    if (SpareBlock kept = spare.take(count); kept.cells) {
        blockCount = kept.count;
        return kept.cells;
    }
    blockCount = count;
    auto* p = static_cast<ScoreCell*>(std::calloc(count, sizeof(ScoreCell)));
    adviseLargePages(p, count);
    return p;
}

}  // namespace

void ScoreGrid::FreeCells::operator()(ScoreCell* p) const
{
    if (!p)
        return;
    if (count == 0 || count > maxSpareCells) {
        std::free(p);
        return;
    }
    spare.give(p, count, touched);
}

bool ScoreGrid::allocate(int firstColumn, int lastColumn, int upperLine)
{
    if (firstColumn < 2 || lastColumn < firstColumn || lastColumn > maxLastColumn ||
        upperLine < 0 || upperLine > maxUpperLine)
        return false;
    const std::size_t count = static_cast<std::size_t>(lastColumn - firstColumn + 5) * rowCount *
                              static_cast<std::size_t>(upperLine - lowLine + 1);
    if (count > maxCells)
        return false;
    std::size_t blockCount = 0;
    ScoreCell* p = takeCells(count, blockCount);
    if (!p)
        return false;
    adopt(p, count, blockCount, Touched{});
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
    const std::size_t kept = count_;
    const std::size_t capacity = cells_.get_deleter().count;
    Touched& touched = cells_.get_deleter().touched;
    if (count <= capacity) {
        // The block holds the new lines already (a kept block is often
        // larger); lines dropped earlier may still hold cells.
        if (count > kept)
            clearTouched(cells_.get(), touched, kept, count);
        count_ = count;
        upperLine_ = upperLine;
        return true;
    }
    if (SpareBlock larger = spare.take(count); larger.cells) {
        const Touched copied = copyTouched(larger.cells, cells_.get(), touched, kept);
        adopt(larger.cells, count, larger.count, copied);
        upperLine_ = upperLine;
        return true;
    }
    // Growing in place keeps the cells without copying them; the grown part
    // holds whatever the system left there.
    Touched grown = touched;
    clearTouched(cells_.get(), grown, kept, capacity);
    auto* p = static_cast<ScoreCell*>(std::realloc(cells_.get(), count * sizeof(ScoreCell)));
    if (!p)
        return false;
    (void)cells_.release();
    std::memset(static_cast<void*>(p + capacity), 0, (count - capacity) * sizeof(ScoreCell));
    adopt(p, count, count, grown);
    adviseLargePages(p, count);  // a grown block may have moved: ask again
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
    if (other.count_ == 0) {  // a moved-from grid
        adopt(nullptr, 0, 0, Touched{});
    } else if (copiesInUseOnly(other.count_)) {
        // Fresh small pages, written only where the copy has non-zero bytes.
        auto* p = static_cast<ScoreCell*>(std::calloc(other.count_, sizeof(ScoreCell)));
        if (!p)
            throw std::bad_alloc();
        const Touched copied = touchedWithin(other.cells_.get_deleter().touched, other.count_);
        if (!copied.empty())
            copyInUse(p + copied.first, other.cells_.get() + copied.first, copied.last - copied.first);
        adopt(p, other.count_, other.count_, copied);
    } else {
        std::size_t blockCount = 0;
        ScoreCell* p = takeCells(other.count_, blockCount);
        if (!p)
            throw std::bad_alloc();
        const Touched copied =
            copyTouched(p, other.cells_.get(), other.cells_.get_deleter().touched, other.count_);
        adopt(p, other.count_, blockCount, copied);
    }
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
