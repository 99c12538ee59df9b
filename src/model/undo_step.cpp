#include "model/undo.h"
#include "model/view_hooks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/key_cells.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/process_state.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// The cells one step holds (the step JoinOnce was last called on), one bit
// per grid cell: large edits record a hundred thousand cells and more, most
// of them several times over (moved in, moved out, written over), and
// neighbouring cells share a word. Rebuilt from the step's own list when
// another step is joined or the grid's columns change, so it never answers
// for a step it has not seen whole. A cell outside the grid is never held:
// saving it again is harmless.
class SavedCellIndex {
public:
    // Makes the index describe the step `owner` holding `cells`.
    void follow(std::uint64_t owner, const std::vector<SavedCell>& cells)
    {
        const ScoreGrid& g = grid();
        if (owner == owner_ && cells.size() == seen_ && g.lowColumn() == lowColumn_ &&
            g.columnCount() == columnCount_)
            return;
        owner_ = owner;
        lowColumn_ = g.lowColumn();
        columnCount_ = g.columnCount();
        if (firstWord_ < lastWord_)
            std::memset(bits_.data() + firstWord_, 0, (lastWord_ - firstWord_) * sizeof(bits_[0]));
        firstWord_ = bits_.size();
        lastWord_ = 0;
        seen_ = 0;
        for (const SavedCell& c : cells)
            add(c.X, c.Y, c.Line);
    }
    bool describes(std::uint64_t owner, std::size_t cells) const { return owner == owner_ && cells == seen_; }
    bool holds(int x, int y, int line) const
    {
        const std::size_t i = bit(x, y, line);
        return i != none && i / 64 < bits_.size() && (bits_[i / 64] >> (i % 64) & 1) != 0;
    }
    // Notes one more cell of the followed step.
    void add(int x, int y, int line)
    {
        ++seen_;
        const std::size_t i = bit(x, y, line);
        if (i == none)
            return;
        const std::size_t w = i / 64;
        if (w >= bits_.size())
            bits_.resize(std::max(w + 1, grid().cellCount() / 64 + 1), 0);
        bits_[w] |= std::uint64_t{1} << (i % 64);
        firstWord_ = std::min(firstWord_, w);
        lastWord_ = std::max(lastWord_, w + 1);
    }

private:
    static constexpr std::size_t none = ~std::size_t{0};
    // The cell's place in the grid's order (lines slowest), which growing
    // the grid's lines keeps.
    std::size_t bit(int x, int y, int line) const
    {
        if (x < lowColumn_ || x >= lowColumn_ + columnCount_ || y < ScoreGrid::lowRow || y > ScoreGrid::highRow ||
            line < ScoreGrid::lowLine || line > ScoreGrid::maxUpperLine)
            return none;
        return (static_cast<std::size_t>(line - ScoreGrid::lowLine) * ScoreGrid::rowCount +
                static_cast<std::size_t>(y - ScoreGrid::lowRow)) *
                   static_cast<std::size_t>(columnCount_) +
               static_cast<std::size_t>(x - lowColumn_);
    }

    std::uint64_t owner_ = 0;  // serial of the followed step; 0 none
    std::size_t seen_ = 0;     // cells of that step noted
    int lowColumn_ = 0;
    int columnCount_ = 0;
    std::vector<std::uint64_t> bits_;
    std::size_t firstWord_ = 0, lastWord_ = 0;  // the words holding set bits
};

SavedCellIndex& savedCellIndex()
{
    return processState<SavedCellIndex>();
}

// Memory a replaced step left (its list emptied, its capacity kept).
struct LeftCellMemory {
    std::vector<SavedCell> list;
};

LeftCellMemory& leftCellMemory()
{
    return processState<LeftCellMemory>();
}

}  // namespace

std::uint64_t Ctrlz::Serial::next()
{
    static std::uint64_t last = 0;
    return ++last;
}

void RestoreCellContent(ScoreCell& cell, const ScoreCell& saved)
{
    ScoreCell restored = saved;
    restored.midiKey = cell.midiKey;
    restored.noteMs = cell.noteMs;
    restored.soundMs = cell.soundMs;
    restored.velocity = cell.velocity;
    cell = restored;
}

void Ctrlz::CellList::leaveMemory() noexcept
{
    // Only large lists are worth keeping; the larger one stays.
    constexpr std::size_t worthKeeping = 4096;
    std::vector<SavedCell>& left = leftCellMemory().list;
    if (list.capacity() >= worthKeeping && list.capacity() > left.capacity()) {
        list.clear();
        left.swap(list);
    }
}

void Ctrlz::CellList::reserve(std::size_t cells)
{
    if (cells <= list.capacity())
        return;
    std::vector<SavedCell>& left = leftCellMemory().list;
    if (left.capacity() >= cells) {
        left.assign(list.begin(), list.end());
        list.swap(left);
        left.clear();
        left.shrink_to_fit();
        return;
    }
    list.reserve(std::max(cells, list.capacity() * 2));
}

void Ctrlz::append(int x, int y, int line, const ScoreCell& content, int viewTopLine)
{
    SavedCellIndex& index = savedCellIndex();
    const bool followed = index.describes(serial_.value(), cells_.list.size());
    if (cells_.list.size() == cells_.list.capacity())
        cells_.reserve(cells_.list.size() + 1);
    cells_.list.push_back({x, y, line, viewTopLine, content});
    if (followed)
        index.add(x, y, line);
}

void Ctrlz::Join(int x, int y, int line, const ScoreCell& content)
{
    auto& s = settings();
    if (s[S::undoRestoring] == 0.0f)
        s[S::undoDirection] = 0;
    lastJoinedLine_ = line;
    lastJoinedViewTop_ = static_cast<int>(s.whole(S::firstVisibleLine));
    append(x, y, line, content, lastJoinedViewTop_);
}

void Ctrlz::JoinOnce(int x, int y, int line, const ScoreCell& content)
{
    auto& s = settings();
    if (s[S::undoRestoring] == 0.0f)
        s[S::undoDirection] = 0;
    lastJoinedLine_ = line;
    lastJoinedViewTop_ = static_cast<int>(s.whole(S::firstVisibleLine));
    SavedCellIndex& index = savedCellIndex();
    index.follow(serial_.value(), cells_.list);
    if (!index.holds(x, y, line))
        append(x, y, line, content, lastJoinedViewTop_);
}

void Ctrlz::reserve(std::size_t more)
{
    cells_.reserve(cells_.list.size() + more);
}

void Ctrlz::JoinLineTextMove(const LineTextMove& move)
{
    auto& s = settings();
    if (s[S::undoRestoring] == 0.0f)
        s[S::undoDirection] = 0;
    moves_.push_back(move);
}

void Ctrlz::Back()
{
    if (empty())
        return;
    auto& s = settings();
    const float direction = s[S::undoDirection];
    if (Ctrlbz == 1) {
        if (direction != 1.0f && direction != 2.0f)
            s[S::redoStart] = static_cast<float>(RingPosition(S::undoPos));
        s[S::undoDirection] = 1;
    } else {
        s[S::undoDirection] = Ctrlbz == 2 ? 2.0f : 0.0f;
    }
    s[S::undoRestoring] = 1;

    // The score's length first: while undoing, the present length goes to the
    // redo step. The grid keeps its lines; only the score's end moves.
    if (lastLine_ >= 0) {
        if (Ctrlbz == 1)
            RedoRing(RingPosition(S::redoPos)).JoinLastLine(static_cast<int>(s.whole(S::lastLineIndex)));
        if (lastLine_ + 17 <= grid().upperLine()) {
            s[S::lastLineIndex] = static_cast<float>(lastLine_);
            // The line count shown and the scroll bar's end follow.
            RequestVerticalScroll(-1, lastLine_ + 1);
        }
    }

    // Line texts: undoing moves them back, last move first, redoing moves
    // them on, first move first. Each pass keeps what it takes off a line in
    // the move, and the other ring's step gets the moves as they now stand.
    auto& lineTexts = tables().lineLyrics;
    if (Ctrlbz == 2) {
        for (LineTextMove& m : moves_) {
            m.kept = std::exchange(lineTexts[m.to], std::exchange(lineTexts[m.from], m.left));
        }
        // PerformRedo brings back the undo step this step was made from, next above undoPos.
        if (!moves_.empty())
            UndoRing(RingPosition(S::undoPos) + 1).moves_ = moves_;
    } else {
        for (auto i = moves_.size(); i-- > 0;) {
            LineTextMove& m = moves_[i];
            m.left = std::exchange(lineTexts[m.from], std::exchange(lineTexts[m.to], m.kept));
        }
        if (Ctrlbz == 1)
            for (const LineTextMove& m : moves_)
                RedoRing(RingPosition(S::redoPos)).JoinLineTextMove(m);
    }
    if (cells_.list.empty()) {
        RequestRedraw();
        Ctrlbz = 0;
        s[S::undoRestoring] = 0;
        return;
    }

    if (Ctrlbz == 1)
        RedoRing(RingPosition(S::redoPos)).reserve(cells_.list.size());
    for (auto i = cells_.list.size(); i-- > 0;) {
        const SavedCell entry = cells_.list[i];  // a copy: the redo step may be this very list
        ScoreCell* cell = grid().find(entry.X, entry.Y, entry.Line);
        if (!cell)  // the grid no longer reaches this cell
            continue;
        if (Ctrlbz == 1)
            RedoRing(RingPosition(S::redoPos)).Join(entry.X, entry.Y, entry.Line, *cell);
        RestoreCellContent(*cell, entry.content);
    }
    if (keyCarryFrom_ >= 0) {
        if (Ctrlbz == 1)
            RedoRing(RingPosition(S::redoPos)).JoinKeyCarry(keyCarryFrom_);
        SavedCellIndex& index = savedCellIndex();
        index.follow(serial_.value(), cells_.list);
        const int keyColumn = grid().firstColumn();
        CarryKeyCellsFrom(keyCarryFrom_, [&](int line) { return index.holds(keyColumn, Row::KeyCell, line); });
    }

    const long long d = lastJoinedLine_ - s.whole(S::firstVisibleLine);
    if (d >= 4 || d <= 0) {
        s[S::firstVisibleLine] = static_cast<float>(lastJoinedViewTop_);
        RequestVerticalScroll(lastJoinedViewTop_, -1);
    }
    RequestRedraw();
    Ctrlbz = 0;
    s[S::undoRestoring] = 0;
}

void RecordUndoCell(int column, int row, int line)
{
    if (const ScoreCell* cell = grid().find(column, row, line))
        UndoRing(RingPosition(S::undoPos)).JoinOnce(column, row, line, *cell);
}

void ReserveUndoCells(std::size_t cells)
{
    UndoRing(RingPosition(S::undoPos)).reserve(cells);
}

void MoveLineTextWithUndo(int from, int to)
{
    auto& lineTexts = tables().lineLyrics;
    if (!lineTexts.contains(from) || !lineTexts.contains(to))
        return;
    LineTextMove move{from, to, std::exchange(lineTexts[to], std::exchange(lineTexts[from], std::string{})), {}};
    UndoRing(RingPosition(S::undoPos)).JoinLineTextMove(move);
}

void RecordUndoLastLine()
{
    UndoRing(RingPosition(S::undoPos)).JoinLastLine(static_cast<int>(settings().whole(S::lastLineIndex)));
}

void RecordUndoKeyCarry(int line)
{
    UndoRing(RingPosition(S::undoPos)).JoinKeyCarry(line);
}

}  // namespace sonorel
