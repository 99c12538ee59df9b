#include "model/score_grid.h"

#include <algorithm>
#include <bit>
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
#include "model/zero_bytes.h"

namespace sonorel {
namespace {

using LineSet = ScoreGrid::LineSet;

// Blocks above this size are very large grids (long scores): their pages
// go back to the system when they are cleared, and their copies take
// memory only for the pages that hold something.
constexpr std::size_t maxHotCells = (64u << 20) / sizeof(ScoreCell);

// Zeroes the cells from..to. With giveBack, the whole pages among them go
// back to the system instead (they read as zero again, and take memory
// only when next written).
void zeroCells(ScoreCell* p, std::size_t from, std::size_t to, bool giveBack)
{
    auto* first = reinterpret_cast<unsigned char*>(p + from);
    auto* end = reinterpret_cast<unsigned char*>(p + to);
#ifdef __linux__
    constexpr std::uintptr_t page = 4096;
    if (giveBack && end - first >= static_cast<std::ptrdiff_t>(4 * page)) {
        auto* pagesFirst = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(first) + page - 1) & ~(page - 1));
        auto* pagesEnd = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(end) & ~(page - 1));
        if (madvise(pagesFirst, static_cast<std::size_t>(pagesEnd - pagesFirst), MADV_DONTNEED) == 0) {
            std::memset(first, 0, static_cast<std::size_t>(pagesFirst - first));
            std::memset(pagesEnd, 0, static_cast<std::size_t>(end - pagesEnd));
            return;
        }
    }
#endif
    (void)giveBack;
    std::memset(first, 0, static_cast<std::size_t>(end - first));
}

// Calls f(first, end) for each run of consecutive rows noted in `rows`
// (row indexes from lowRow), lowest first.
template <class F>
void forEachRowRun(std::uint64_t rows, F&& f)
{
    while (rows) {
        const int first = std::countr_zero(rows);
        const int end = first + std::countr_one(rows >> first);
        f(first, end);
        rows &= end >= 64 ? 0 : ~std::uint64_t{0} << end;
    }
}

// Zeroes the written lines among the line indexes from..to of a block
// whose lines hold lineCells cells each: the rows written of each, or with
// giveBack (a very large block) the whole lines, so that their pages go
// back to the system.
void clearLines(ScoreCell* p, const LineSet& touched, std::size_t lineCells, int from, int to, bool giveBack)
{
    if (giveBack) {
        touched.forEachRun(from, to, [&](int first, int end) {
            zeroCells(p, static_cast<std::size_t>(first) * lineCells, static_cast<std::size_t>(end) * lineCells, true);
        });
        return;
    }
    const std::size_t rowCells = lineCells / ScoreGrid::rowCount;
    touched.forEachRun(from, to, [&](int first, int end) {
        for (int i = first; i < end; ++i)
            forEachRowRun(touched.rows(i), [&](int r, int rEnd) {
                const std::size_t line = static_cast<std::size_t>(i) * lineCells;
                zeroCells(p, line + static_cast<std::size_t>(r) * rowCells, line + static_cast<std::size_t>(rEnd) * rowCells,
                          false);
            });
    });
}

// Takes the line indexes from..to out of the set.
void dropLines(LineSet& touched, int from, int to)
{
    touched.forEachRun(from, to, [&](int first, int end) {
        for (int i = first; i < end; ++i)
            touched.reset(i);  // behind the walk: it only looks ahead
    });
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
        if (!AllZeroBytes(source + at, n))
            std::memcpy(target + at, source + at, n);
        at += n;
    }
}

// Copies the written rows of the first `lines` lines of `from` into the
// all-zero block `to` (same layout); returns the lines copied.
LineSet copyLines(ScoreCell* to, const ScoreCell* from, const LineSet& touched, std::size_t lineCells, int lines,
                  std::size_t count)
{
    LineSet copied;
    const std::size_t rowCells = lineCells / ScoreGrid::rowCount;
    touched.forEachRun(0, lines, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            forEachRowRun(touched.rows(i), [&](int r, int rEnd) {
                const std::size_t at = static_cast<std::size_t>(i) * lineCells + static_cast<std::size_t>(r) * rowCells;
                const std::size_t n = static_cast<std::size_t>(rEnd - r) * rowCells;
                if (count > maxHotCells)
                    copyInUse(to + at, from + at, n);
                else
                    std::memcpy(static_cast<void*>(to + at), from + at, n * sizeof(ScoreCell));
            });
            copied.set(i, touched.rows(i));
        }
    });
    return copied;
}

// The last few blocks of cells grids let go, kept for the next grids that
// fit in them. Scores are reset, read and re-read as whole grids (a new
// score, opening a file, a read that keeps the old grid until it succeeds,
// an import that grows the grid line by line), and a fresh block of many
// megabytes costs a page fault on the first touch of each of its pages
// (and, for a long score, mapping and unmapping the whole block), where
// clearing the lines used of a block already in memory costs a fraction of
// that. A kept block is all zero bytes: its written lines are cleared as it
// is let go, and a very large block gives their pages back to the system,
// so that it keeps only its address range. No more than a few are kept.
// Only the interface thread makes and drops grids.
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
    void give(ScoreCell* p, std::size_t count, const LineSet& touched, std::size_t lineCells)
    {
        clearLines(p, touched, lineCells, 0, ScoreGrid::lineSlots, count > maxHotCells);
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
    if (count == 0) {
        std::free(p);
        return;
    }
    spare.give(p, count, touched, lineCells);
}

bool ScoreGrid::allocate(int firstColumn, int lastColumn, int upperLine)
{
    if (firstColumn < 2 || lastColumn < firstColumn || lastColumn > maxLastColumn ||
        upperLine < 0 || upperLine > maxUpperLine)
        return false;
    const std::size_t lineCells = static_cast<std::size_t>(lastColumn - firstColumn + 5) * rowCount;
    const std::size_t count = lineCells * static_cast<std::size_t>(upperLine - lowLine + 1);
    if (count > maxCells)
        return false;
    std::size_t blockCount = 0;
    ScoreCell* p = takeCells(count, blockCount);
    if (!p)
        return false;
    adopt(p, count, blockCount, LineSet{}, lineCells);
    firstColumn_ = firstColumn;
    lastColumn_ = lastColumn;
    upperLine_ = upperLine;
    return true;
}

bool ScoreGrid::resizeLines(int upperLine)
{
    if (upperLine < 0 || upperLine > maxUpperLine)
        return false;
    const int lines = upperLine - lowLine + 1, keptLines = upperLine_ - lowLine + 1;
    const std::size_t count = lineCells() * static_cast<std::size_t>(lines);
    if (count > maxCells)
        return false;
    // Lines vary slowest, so every kept cell stays at its offset; new lines start empty.
    const std::size_t capacity = cells_.get_deleter().count;
    LineSet& touched = cells_.get_deleter().touched;
    if (count <= capacity) {
        // The block holds the new lines already (a kept block is often
        // larger); lines dropped earlier may still hold cells.
        if (lines > keptLines) {
            clearLines(cells_.get(), touched, lineCells(), keptLines, lines, capacity > maxHotCells);
            dropLines(touched, keptLines, lines);
        }
        count_ = count;
        upperLine_ = upperLine;
        return true;
    }
    if (SpareBlock larger = spare.take(count); larger.cells) {
        const LineSet copied = copyLines(larger.cells, cells_.get(), touched, lineCells(), keptLines, count);
        adopt(larger.cells, count, larger.count, copied, lineCells());
        upperLine_ = upperLine;
        return true;
    }
    // Growing in place keeps the cells without copying them; the grown part
    // holds whatever the system left there.
    LineSet grown = touched;
    clearLines(cells_.get(), grown, lineCells(), keptLines, lineSlots, false);
    dropLines(grown, keptLines, lineSlots);
    auto* p = static_cast<ScoreCell*>(std::realloc(cells_.get(), count * sizeof(ScoreCell)));
    if (!p)
        return false;
    (void)cells_.release();
    std::memset(static_cast<void*>(p + capacity), 0, (count - capacity) * sizeof(ScoreCell));
    adopt(p, count, count, grown, lineCells());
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
        adopt(nullptr, 0, 0, LineSet{}, 0);
    } else {
        // A very large copy goes to fresh lazily zeroed small pages (a kept
        // block may have asked for large ones), and it is written only where
        // it has non-zero bytes (see copyLines): a copy kept to restore the
        // score (opening a file) then costs the rows in use.
        std::size_t blockCount = other.count_;
        ScoreCell* p = other.count_ > maxHotCells
                           ? static_cast<ScoreCell*>(std::calloc(other.count_, sizeof(ScoreCell)))
                           : takeCells(other.count_, blockCount);
        if (!p)
            throw std::bad_alloc();
        const LineSet copied = copyLines(p, other.cells_.get(), other.cells_.get_deleter().touched,
                                         other.lineCells(), other.upperLine_ - lowLine + 1, other.count_);
        adopt(p, other.count_, blockCount, copied, other.lineCells());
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

bool ScoreGrid::rowMarksCover() const
{
    if (count_ == 0)
        return true;
    const std::size_t rowCells = static_cast<std::size_t>(columnCount());
    for (int l = lowLine; l <= upperLine_; ++l) {
        if (!lineTouched(l))
            continue;
        const std::uint64_t rows = rowsTouched(l);
        for (int r = lowRow; r <= highRow; ++r)
            if (!holdsRow(rows, r) && !AllZeroBytes(&cells_[offset(lowColumn(), r, l)], rowCells * sizeof(ScoreCell)))
                return false;
    }
    return true;
}

ScoreGrid& grid()
{
    return processState<ScoreGrid>();
}

}  // namespace sonorel
