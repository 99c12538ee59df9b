#include "edit/block_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "edit/bar_line_setup.h"
#include "edit/begin_undo_step.h"
#include "edit/column_shifts.h"
#include "edit/line_maps.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/undo.h"
#include "model/undo_rings.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"
#include "model/zero_bytes.h"

namespace sonorel {
namespace {

struct QuietState {
    int depth = 0;
};

int voicesNow()
{
    return settings().voices();
}

int settingWhole(int index)
{
    long long v = settings().whole(index);
    return static_cast<int>(std::clamp<long long>(v, -1'000'000, 1'000'000));
}

// The column a walk continues at on the next line.
int wrapColumn()
{
    const ScoreGrid& g = grid();
    return settingWhole(S::blockFromColumn) >= g.firstNoteColumn() ? g.firstNoteColumn() : g.firstColumn();
}

int lastLine()
{
    return settingWhole(S::lastLineIndex);
}

void startCopy(EditCopy& e, int kind)
{
    ClearColumnSelection();
    e.CopyBz = kind;
    settings()[S::copyMarksShown] = 1;
    BlockBuffer& b = blockBuffer();
    b.voices = voicesNow();
    b.copyKind = settingWhole(S::columnClearMode);
}

// Copies rows -3..57 of one column of one line (its cells as read before
// the copy) into position n and, when `mark`, marks the column selected.
void copyColumn(int n, int column, int line, const LineCells& cells, bool mark = true)
{
    BlockBuffer& b = blockBuffer();
    for (const auto& [row, cell] : cells.at(column))
        b.put(n, row, cell);
    if (!mark)
        return;
    if (ScoreCell* selected = grid().find(column, Row::Selection, line))
        selected->符号类别 = 1;
}

// The cells of the lines of one system, read once.
std::vector<LineCells> systemCells(int first, int count)
{
    std::vector<LineCells> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int v = 0; v < count; ++v)
        out.emplace_back(first + v);
    return out;
}

// Writes the non-empty cells of position n into an empty column of a grid
// just dimensioned afresh (nothing there to undo).
void writeKept(const BlockBuffer& b, int n, int column, int line)
{
    for (const auto& [row, cell] : b.cellsAt(n))
        if (ScoreCell* target = grid().find(column, row, line))
            CopyStoredFields(*target, cell);
}

bool holdsStructureMark(int column, int line)
{
    return IsStructureMark(grid().get(column, Row::Structure, line).符号类别) != 0;
}

}  // namespace

void BlockBuffer::erase()
{
    voices = 0;
    copyKind = 0;
    positions_.clear();
}

void BlockBuffer::put(int n, int row, const ScoreCell& cell)
{
    if (n < 1 || row < firstRow || row > lastRow)
        return;
    if (static_cast<std::size_t>(n) >= positions_.size())
        positions_.resize(static_cast<std::size_t>(n) + 1);
    auto& cells = positions_[static_cast<std::size_t>(n)];
    for (auto& [r, c] : cells)
        if (r == row) {
            c = cell;
            return;
        }
    cells.emplace_back(row, cell);
}

ScoreCell BlockBuffer::get(int n, int row) const
{
    if (n >= 1 && static_cast<std::size_t>(n) < positions_.size())
        for (const auto& [r, c] : positions_[static_cast<std::size_t>(n)])
            if (r == row)
                return c;
    return {};
}

bool BlockBuffer::emptyAt(int n) const
{
    return n < 1 || static_cast<std::size_t>(n) >= positions_.size() || positions_[static_cast<std::size_t>(n)].empty();
}

void BlockBuffer::column(int n, Column& out) const
{
    out.assign(lastRow - firstRow + 1, ScoreCell{});
    if (n >= 1 && static_cast<std::size_t>(n) < positions_.size())
        for (const auto& [r, c] : positions_[static_cast<std::size_t>(n)])
            out[static_cast<std::size_t>(r - firstRow)] = c;
}

const std::vector<std::pair<int, ScoreCell>>& BlockBuffer::cellsAt(int n) const
{
    static const std::vector<std::pair<int, ScoreCell>> none;
    return n >= 1 && static_cast<std::size_t>(n) < positions_.size() ? positions_[static_cast<std::size_t>(n)] : none;
}

std::size_t BlockBuffer::memoryBytes() const
{
    std::size_t bytes = positions_.capacity() * sizeof(positions_[0]);
    for (const auto& cells : positions_)
        bytes += cells.capacity() * sizeof(cells[0]);
    return bytes;
}

BlockBuffer& blockBuffer()
{
    return processState<BlockBuffer>();
}

LineCells::LineCells(int line) : lowColumn_(grid().lowColumn())
{
    const ScoreGrid& g = grid();
    if (!g.lineTouched(line))
        return;  // outside the grid, or never written: every cell is empty
    columns_.resize(static_cast<std::size_t>(g.columnCount()));
    const std::size_t rowBytes = sizeof(ScoreCell) * static_cast<std::size_t>(g.columnCount());
    const std::uint64_t rows = g.rowsTouched(line);  // the others are empty
    for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
        if (!ScoreGrid::holdsRow(rows, row))
            continue;
        const ScoreCell* cells = &g.at(lowColumn_, row, line);  // a row's columns lie side by side
        if (AllZeroBytes(cells, rowBytes))
            continue;  // most rows of a line are wholly empty
        for (int i = 0; i < g.columnCount(); ++i)
            if (HasStoredFields(cells[i]))
                columns_[static_cast<std::size_t>(i)].emplace_back(row, cells[i]);
    }
}

const std::vector<std::pair<int, ScoreCell>>& LineCells::at(int column) const
{
    static const std::vector<std::pair<int, ScoreCell>> none;
    const long long i = static_cast<long long>(column) - lowColumn_;
    return i >= 0 && i < static_cast<long long>(columns_.size()) ? columns_[static_cast<std::size_t>(i)] : none;
}

void EditCopy::Copyn()
{
    startCopy(*this, 1);
    const ScoreGrid& g = grid();
    const int V = voicesNow();
    const int fromLine = std::max(0, settingWhole(S::blockFromLine));
    const int toLine = settingWhole(S::blockToLine);
    int system = fromLine - fromLine % V;
    const int endSystem = toLine - toLine % V;
    const int toColumn = settingWhole(S::blockToColumn);
    const int f = wrapColumn();
    int column = settingWhole(S::blockFromColumn) - 1;
    int n = 0;
    std::vector<LineCells> cells = systemCells(system, V);
    // A line's walk takes its last column too when it holds anything (an old
    // score may keep notes there); an empty one would shift every pasted
    // system by a column.
    auto lastColumnHolds = [&] {
        for (const LineCells& line : cells)
            if (!line.at(g.lastColumn()).empty())
                return true;
        return false;
    };
    while (system <= lastLine()) {
        if (++column > g.lastColumn() || (column == g.lastColumn() && !lastColumnHolds())) {
            column = f;
            system += V;
            if (system > lastLine())
                break;
            cells = systemCells(system, V);
        }
        for (int v = 0; v < V; ++v)
            copyColumn(++n, column, system + v, cells[static_cast<std::size_t>(v)], markingCopiedColumns);
        if (column >= toColumn - 1 && system >= endSystem)
            break;
    }
    settings()[S::copiedWidth] = static_cast<float>(n);
    RedrawAfterBlockEdit();
}

void EditCopy::Copyn2()
{
    startCopy(*this, 2);
    const ScoreGrid& g = grid();
    const int V = voicesNow();
    int line = settingWhole(S::blockFromLine);
    const int endLine = settingWhole(S::blockToLine);
    const int toColumn = settingWhole(S::blockToColumn);
    const int f = wrapColumn();
    int column = settingWhole(S::blockFromColumn) - 1;
    int n = 0;
    LineCells cells(line);
    while (line <= lastLine()) {
        if (++column > g.lastColumn() || (column == g.lastColumn() && cells.at(column).empty())) {
            column = f;
            line += V;
            if (line > lastLine())
                break;
            cells = LineCells(line);
        }
        ++n;
        if (holdsStructureMark(column, line)) {  // bar lines stay where they are
            if (ScoreCell* mark = grid().find(column, Row::Selection, line))
                mark->符号类别 = 1;
        } else {
            copyColumn(n, column, line, cells);
        }
        if (column >= toColumn - 1 && line >= endLine)
            break;
    }
    settings()[S::copiedWidth] = static_cast<float>(n);
    RedrawAfterBlockEdit();
}

namespace {

// Paste 1's walk: calls `write(n, column, line)` for each buffer position of
// the block in order and returns the last line it reaches (no bound against
// the score); `lastColumn` gets the last column written.
template <typename Write>
int walkPaste1(int& lastColumnWritten, Write&& write)
{
    const ScoreGrid& g = grid();
    const int V = std::max(1, voicesNow());
    const int cursorLine = std::max(0, settingWhole(S::editCursorLine));
    int system = cursorLine - cursorLine % V;
    const int width = settingWhole(S::copiedWidth);
    const int f = wrapColumn();
    int column = settingWhole(S::editCursorColumn) - 1;
    int n = 0;
    int reached = system + V - 1;
    lastColumnWritten = -1;
    if (width <= 0 || f > g.lastColumn() - 1)
        return reached;
    for (;;) {
        if (++column > g.lastColumn() - 1) {
            column = f;
            system += V;
            reached = system + V - 1;
        }
        for (int v = 0; v < V && n < width; ++v)
            write(++n, column, system + v);
        if (n >= width) {
            lastColumnWritten = column;
            return reached;
        }
    }
}

// Paste 2's walk, flowing around the target's bar lines; as walkPaste1.
template <typename Write>
int walkPaste2(int& lastColumnWritten, Write&& write)
{
    const ScoreGrid& g = grid();
    const BlockBuffer& b = blockBuffer();
    const int V = std::max(1, voicesNow());
    int line = std::max(0, settingWhole(S::editCursorLine));
    const int width = settingWhole(S::copiedWidth);
    const int f = wrapColumn();
    int column = settingWhole(S::editCursorColumn) - 1;
    int n = 0;
    // A line is written only while its whole system lies in the score.
    auto systemEnd = [V](int l) { return l - l % V + V - 1; };
    int reached = systemEnd(line);
    lastColumnWritten = -1;
    if (width <= 0 || f > g.lastColumn() - 1)
        return reached;
    for (;;) {
        if (++column > g.lastColumn() - 1) {
            column = f;
            line += V;
            reached = systemEnd(line);
        }
        ++n;
        if (holdsStructureMark(column, line)) {
            if (!b.emptyAt(n))
                --n;  // written at the next column instead
        } else if (n <= width) {
            write(n, column, line);
        }
        if (n >= width) {
            lastColumnWritten = column;
            return reached;
        }
    }
}

bool allZero(const ScoreCell& c)
{
    static_assert(sizeof(ScoreCell) == 36);
    std::uint64_t w[4];
    std::uint32_t last;
    std::memcpy(w, &c, sizeof(w));
    std::memcpy(&last, reinterpret_cast<const unsigned char*>(&c) + sizeof(w), sizeof(last));
    return (w[0] | w[1] | w[2] | w[3] | last) == 0;
}

// Writes buffer position n over cell column of `line`, recording every target
// cell that changes.
void writePosition(int n, int column, int line, BlockBuffer::Column& cells)
{
    ScoreGrid& g = grid();
    const BlockBuffer& b = blockBuffer();
    const auto& kept = b.cellsAt(n);
    ScoreCell* target = g.find(column, BlockBuffer::firstRow, line);
    const bool ascending = std::is_sorted(kept.begin(), kept.end(),
                                          [](const auto& a, const auto& z) { return a.first < z.first; });
    if (target && ascending) {
        // The column's rows lie one grid row apart; the kept cells come by row.
        static const ScoreCell empty;
        const std::size_t stride = static_cast<std::size_t>(g.columnCount());
        auto k = kept.begin();
        for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row, target += stride) {
            while (k != kept.end() && k->first < row)
                ++k;
            const bool keptHere = k != kept.end() && k->first == row;
            const ScoreCell& from = keptHere ? k->second : empty;
            // Most rows are empty on both sides: an all-zero cell holds no field.
            if ((!keptHere || !HasStoredFields(from)) && (allZero(*target) || !HasStoredFields(*target)))
                continue;
            RecordUndoCell(column, row, line);
            g.touchRow(row, line);  // written through the column's pointer
            CopyStoredFields(*target, from);
        }
        return;
    }
    b.column(n, cells);
    for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
        ScoreCell* t = g.find(column, row, line);
        if (!t)
            continue;
        const ScoreCell& from = cells[static_cast<std::size_t>(row - BlockBuffer::firstRow)];
        if (!HasStoredFields(from) && !HasStoredFields(*t))
            continue;
        RecordUndoCell(column, row, line);
        CopyStoredFields(*t, from);
    }
}

// The grid's lines raised to `upperLine`, every kept cell where it was.
bool growGridLines(int upperLine)
{
    return grid().resizeLines(upperLine);
}

}  // namespace

bool ScoreCanReach(int line)
{
    long long last = settings().whole(S::lastLineIndex);
    if (line <= last)
        return true;
    last += (line - last + 15) / 16 * 16;
    return last <= MaxLastLineIndex && last + 17 <= ScoreGrid::maxUpperLine;
}

namespace {

// Grows the score in 16-line steps until `line` is in use; `undoable`: the
// edit's undo step takes the added lines back.
bool growScoreTo(int line, bool undoable)
{
    if (!ScoreCanReach(line))
        return false;
    const int last = lastLine();
    if (line <= last)
        return true;
    // The 16-line steps taken at once: the grid is resized one time only.
    const int grown = last + (line - last + 15) / 16 * 16;
    if (grid().upperLine() < grown + 17 && !growGridLines(grown + 17))
        return false;
    if (undoable)
        RecordUndoLastLine();
    SetLastLineIndex(grown, undoable);
    // The new lines are laid out like the others and the scroll bar reaches them.
    BuildLineMaps();
    CalcLineExtents();
    RequestVerticalScroll(-1, grown + 1);
    return true;
}

}  // namespace

bool ReachScoreLine(int line)
{
    return growScoreTo(line, true);
}

bool GrowScoreForEntry(int line)
{
    const int last = lastLine();
    if (!growScoreTo(line, false))
        return false;
    if (line > last)
        AddBarLinesFrom(last + 1);
    return true;
}

std::string ScoreTooLongText(int line)
{
    return "这样编辑后乐谱需要 " + std::to_string(line + 1) + " 行，超过了乐谱最多的 " +
           std::to_string(MaxLastLineIndex + 1) + " 行，乐谱没有改变。";
}

void EditCopy::Writen()
{
    const int V = voicesNow();
    if (V <= 0)
        return;
    BlockBuffer::Column cells;
    int lastColumn = -1;
    const int limit = lastLine();
    if (!pastingIntoEmptyGrid)
        ReserveUndoCells(static_cast<std::size_t>(std::max(0, settingWhole(S::copiedWidth))) * 3);
    // The walk is bounded by the score: a position past its last line is
    // not written (the callers grow the score for the whole block first).
    const int reached = walkPaste1(lastColumn, [&](int n, int column, int line) {
        if (line > limit)
            return;
        if (pastingIntoEmptyGrid)
            writeKept(blockBuffer(), n, column, line);
        else
            writePosition(n, column, line, cells);
    });
    if (lastColumn >= 0 && reached <= limit)
        settings()[S::lastPastedColumn] = static_cast<float>(lastColumn);
}

void EditCopy::Writen2()
{
    if (voicesNow() <= 0)
        return;
    BlockBuffer::Column cells;
    int lastColumn = -1;
    const int limit = lastLine();
    const int reached = walkPaste2(lastColumn, [&](int n, int column, int line) {
        if (line - line % voicesNow() + voicesNow() - 1 <= limit)
            writePosition(n, column, line, cells);
    });
    if (lastColumn >= 0 && reached <= limit)
        settings()[S::lastPastedColumn] = static_cast<float>(lastColumn);
}

int EditCopy::PasteNeedsLastLine() const
{
    int lastColumn = -1;
    return std::max(YidongnNeedsLastLine(), walkPaste1(lastColumn, [](int, int, int) {}));
}

int EditCopy::Paste2NeedsLastLine() const
{
    int lastColumn = -1;
    return walkPaste2(lastColumn, [](int, int, int) {});
}

EditCopy& BlockEdit()
{
    return processState<EditCopy>();
}

QuietBlockEdit::QuietBlockEdit()
{
    ++processState<QuietState>().depth;
}

QuietBlockEdit::~QuietBlockEdit()
{
    --processState<QuietState>().depth;
}

void RedrawAfterBlockEdit()
{
    if (processState<QuietState>().depth == 0)
        RequestRedraw();
}

bool RewriteAndRedraw(int& mode)
{
    EditCopy& e = BlockEdit();
    if (!e.pastingIntoEmptyGrid) {
        // All or nothing: the score grows for the whole block first.
        const int need = e.PasteNeedsLastLine();
        if (!ScoreCanReach(need)) {
            ShowStatusText(ScoreTooLongText(need));
            return false;
        }
        // The step begins before the score grows, so that undoing takes the
        // added lines back too.
        if (mode == 0)
            BeginUndoStep();
        ReachScoreLine(need);
    } else if (mode == 0) {
        BeginUndoStep();
    }
    e.Yidongn();
    e.Writen();
    if (mode == 1)
        CreateUndoPool();
    RedrawAfterBlockEdit();
    return true;
}

bool RewriteAndRedraw2()
{
    const int need = BlockEdit().Paste2NeedsLastLine();
    if (!ScoreCanReach(need)) {
        ShowStatusText(ScoreTooLongText(need));
        return false;
    }
    BeginUndoStep();  // before the score grows: undoing takes the added lines back
    ReachScoreLine(need);
    BlockEdit().Writen2();
    RedrawAfterBlockEdit();
    return true;
}

void DeleteSelectedBlock()
{
    SettingsArray& s = settings();
    if (!s.isOne(S::copyMarksShown))
        return;
    ScoreGrid& g = grid();
    const int V = voicesNow();
    const bool keepBars = s.whole(S::columnClearMode) == 2;
    BeginUndoStep();
    for (int system = 0; system <= lastLine() / V; ++system)
        for (int v = 0; v < V; ++v) {
            const int line = system * V + v;
            for (int column = g.firstColumn(); column <= g.lastColumn() - 1; ++column) {
                if (g.get(column, Row::Selection, line).符号类别 != 1)
                    continue;
                if (keepBars && g.get(column, Row::Structure, line).符号类别 != 0)
                    continue;
                for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
                    ScoreCell* c = g.find(column, row, line);
                    if (!c)
                        continue;
                    RecordUndoCell(column, row, line);
                    c->yingl = 0;
                    c->音符头 = 0;
                    c->符号类别 = 0;
                    c->附点音符 = 0;
                    c->高低音点 = 0;
                    c->共颠倒标 = 0;
                    c->共旋律号 = 0;
                    c->升降记号 = 0;
                    c->共组合标 = 0;
                    c->文本串.clear();
                }
            }
        }
    RedrawAfterBlockEdit();
}

}  // namespace sonorel
