#pragma once
// The whole score: one three-dimensional array of cells indexed
// (column, row, line), column varying fastest. Columns run from
// FirstColumn - 2 to LastColumn + 2, rows from -4 to 57, lines from -15 to
// the upper line bound. Every access is bounds checked.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "model/score_cell.h"

namespace sonorel {

class ScoreGrid {
public:
    static constexpr int lowRow = Row::First;
    static constexpr int highRow = Row::Last;
    static constexpr int rowCount = highRow - lowRow + 1;
    static constexpr int lowLine = -15;
    // Line records go up to line 2000; the grid stays within that plus its margin.
    static constexpr int maxUpperLine = 2000 + 32;
    static constexpr int maxLastColumn = 400;
    // No grid holds more cells than this (about 600 MB), whatever a file asks for.
    static constexpr std::size_t maxCells = 16u * 1024 * 1024;

    static constexpr int lineSlots = maxUpperLine - lowLine + 1;

    // The lines of a block handed out for writing, by line index from
    // lowLine, and for each the rows handed out (bit r - lowRow). Every cell
    // of a line not in the set is zero bytes, and so is every cell of a row
    // not handed out.
    class LineSet {
    public:
        static_assert(rowCount <= 64, "a line's rows fit in one word");
        static constexpr std::uint64_t allRows = ~std::uint64_t{0} >> (64 - rowCount);
        void set(int i, std::uint64_t rows = allRows)
        {
            words_[i >> 6] |= std::uint64_t{1} << (i & 63);
            rows_[i] |= rows;
        }
        void reset(int i)
        {
            words_[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
            rows_[i] = 0;
        }
        bool test(int i) const { return (words_[i >> 6] >> (i & 63)) & 1; }
        std::uint64_t rows(int i) const { return rows_[i]; }
        bool none() const
        {
            for (std::uint64_t w : words_)
                if (w)
                    return false;
            return true;
        }
        // Calls f(first, end) for every run of consecutive lines of the set
        // with first >= from and end <= to, lowest first.
        template <class F>
        void forEachRun(int from, int to, F&& f) const
        {
            int i = from;
            while (i < to) {
                i = nextSet(i, to);
                if (i >= to)
                    return;
                int end = i + 1;
                while (end < to && test(end))
                    ++end;
                f(i, end);
                i = end;
            }
        }
    private:
        int nextSet(int i, int to) const
        {
            while (i < to) {
                const std::uint64_t w = words_[i >> 6] >> (i & 63);
                if (w)
                    return i + std::countr_zero(w);
                i = (i | 63) + 1;
            }
            return to;
        }
        static constexpr int words = (lineSlots + 63) / 64;
        std::uint64_t words_[words] = {};
        std::uint64_t rows_[words * 64] = {};
    };

    static constexpr int defaultFirstColumn = 2;
    static constexpr int defaultLastColumn = 57;
    static constexpr int defaultFirstNoteColumn = 3;

    ScoreGrid() { allocate(defaultFirstColumn, defaultLastColumn, 33); }
    ScoreGrid(const ScoreGrid& other);
    ScoreGrid& operator=(const ScoreGrid& other);
    // A moved-from grid holds no cells: every access to it is outside the grid.
    ScoreGrid(ScoreGrid&& other) noexcept : upperLine_(lowLine - 1) { swap(other); }
    ScoreGrid& operator=(ScoreGrid&& other) noexcept
    {
        ScoreGrid taken(std::move(other));
        swap(taken);
        return *this;
    }
    void swap(ScoreGrid& other) noexcept;

    // A fresh grid, every cell empty. Returns false (and changes nothing) for
    // bounds outside what the program supports.
    bool allocate(int firstColumn, int lastColumn, int upperLine);
    // Changes only the upper line bound, keeping every cell of the lines kept.
    bool resizeLines(int upperLine);

    int firstColumn() const { return firstColumn_; }
    int lastColumn() const { return lastColumn_; }
    int firstNoteColumn() const { return firstNoteColumn_; }
    void setFirstNoteColumn(int c) { firstNoteColumn_ = c; }
    int lowColumn() const { return firstColumn_ - 2; }
    int highColumn() const { return lastColumn_ + 2; }
    int upperLine() const { return upperLine_; }
    int columnCount() const { return highColumn() - lowColumn() + 1; }

    bool contains(long long c, long long r, long long l) const
    {
        return c >= lowColumn() && c <= highColumn() && r >= lowRow && r <= highRow &&
               l >= lowLine && l <= upperLine_;
    }

    // Throws std::out_of_range outside the grid. The writable forms note the
    // cell's row as written (see LineSet); a pointer they return may reach
    // the other cells of that row, never another row. Code that steps from
    // row to row through a pointer and writes notes the rows with
    // touchLine or touchRow.
    ScoreCell& at(long long c, long long r, long long l)
    {
        const std::size_t i = index(c, r, l);
        touch(r, l);
        return cells_[i];
    }
    const ScoreCell& at(long long c, long long r, long long l) const { return cells_[index(c, r, l)]; }
    ScoreCell& operator()(long long c, long long r, long long l) { return at(c, r, l); }
    const ScoreCell& operator()(long long c, long long r, long long l) const { return at(c, r, l); }

    // nullptr outside the grid.
    ScoreCell* find(long long c, long long r, long long l)
    {
        if (!contains(c, r, l))
            return nullptr;
        touch(r, l);
        return &cells_[offset(c, r, l)];
    }
    const ScoreCell* find(long long c, long long r, long long l) const
    {
        return contains(c, r, l) ? &cells_[offset(c, r, l)] : nullptr;
    }
    // The cell, or an empty cell outside the grid (for readers that scan past edges).
    const ScoreCell& get(long long c, long long r, long long l) const
    {
        static const ScoreCell none;
        const ScoreCell* p = find(c, r, l);
        return p ? *p : none;
    }

    // False for a line no cell of which was handed out for writing since the
    // grid was made: every cell of it is empty.
    bool lineTouched(long long l) const
    {
        return l >= lowLine && l <= upperLine_ && cells_.get_deleter().touched.test(static_cast<int>(l - lowLine));
    }

    // The rows of the line that may hold non-zero bytes (bit r - lowRow):
    // every other row of it is zero bytes. None for a line not touched.
    std::uint64_t rowsTouched(long long l) const
    {
        return lineTouched(l) ? cells_.get_deleter().touched.rows(static_cast<int>(l - lowLine)) : 0;
    }
    // Whether row r is among the rows a rowsTouched() record notes.
    static constexpr bool holdsRow(std::uint64_t rows, long long r) { return (rows >> (r - lowRow)) & 1; }
    // Notes every row, or one row, of a line inside the grid as written.
    void touchLine(long long l) { touch(LineSet::allRows, l, true); }
    void touchRow(long long r, long long l)
    {
        if (r >= lowRow && r <= highRow)
            touch(r, l);
    }
    // True when every non-zero byte of the lines written lies in a row
    // noted as written. A check for tests and fuzzing: it reads every cell
    // of those lines.
    bool rowMarksCover() const;

    std::size_t cellCount() const { return count_; }
    std::size_t memoryBytes() const { return count_ * sizeof(ScoreCell); }

private:
    std::size_t offset(long long c, long long r, long long l) const
    {
        return static_cast<std::size_t>(((l - lowLine) * rowCount + (r - lowRow)) * columnCount() +
                                        (c - lowColumn()));
    }
    std::size_t index(long long c, long long r, long long l) const;
    std::size_t lineCells() const { return static_cast<std::size_t>(columnCount()) * rowCount; }
    // `r` and `l` lie in the grid: the line check only spares the
    // compiler, which cannot see that index() throws for any other line.
    void touch(long long r, long long l) { touch(std::uint64_t{1} << (r - lowRow), l, true); }
    void touch(std::uint64_t rows, long long l, bool)
    {
        if (l >= lowLine && l < lowLine + lineSlots && l <= upperLine_)
            cells_.get_deleter().touched.set(static_cast<int>(l - lowLine), rows);
    }

    int firstColumn_ = defaultFirstColumn;
    int lastColumn_ = defaultLastColumn;
    int firstNoteColumn_ = defaultFirstNoteColumn;
    int upperLine_ = 0;
    // An empty cell is all zero bytes, so fresh storage comes from calloc:
    // the system hands out zeroed pages lazily, and a large grid costs
    // nothing until its lines are used. A block that is let go is kept for
    // the next grid instead (see score_grid.cpp).
    //
    // Every cell of a block outside its written lines is zero bytes, and
    // the block records which lines were handed out for writing, so that
    // clearing, copying, writing out or reusing a block costs the lines a
    // score used, not the many megabytes a wide or long grid reserves.
    struct FreeCells {
        FreeCells() noexcept : count(0), lineCells(0) {}
        std::size_t count;      // cells the block holds at least
        std::size_t lineCells;  // cells of one line of the grid that holds it
        LineSet touched;
        void operator()(ScoreCell* p) const;
    };
    // Takes a block whose cells outside the lines `touched` are zero.
    void adopt(ScoreCell* p, std::size_t count, std::size_t blockCount, const LineSet& touched, std::size_t lineCells)
    {
        cells_.reset(p);
        cells_.get_deleter().count = blockCount;
        cells_.get_deleter().lineCells = lineCells;
        cells_.get_deleter().touched = touched;
        count_ = count;
    }
    std::unique_ptr<ScoreCell[], FreeCells> cells_;
    std::size_t count_ = 0;
};

static_assert(std::is_trivially_copyable_v<ScoreCell>, "grid storage is raw memory");

// The one score grid of the process.
ScoreGrid& grid();

}  // namespace sonorel
