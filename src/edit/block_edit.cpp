#include "edit/block_edit.h"

#include "edit/bar_line_setup.h"

#include <algorithm>
#include <cstring>

#include "edit/begin_undo_step.h"
#include "model/cell_ops.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/undo.h"
#include "model/undo_rings.h"
#include "model/view_hooks.h"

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
// the copy) into position n and marks the column selected.
void copyColumn(int n, int column, int line, const LineCells& cells)
{
    BlockBuffer& b = blockBuffer();
    for (const auto& [row, cell] : cells.at(column))
        b.put(n, row, cell);
    if (ScoreCell* mark = grid().find(column, Row::Selection, line))
        mark->符号类别 = 1;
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

BlockBuffer& blockBuffer()
{
    return processState<BlockBuffer>();
}

LineCells::LineCells(int line) : lowColumn_(grid().lowColumn())
{
    const ScoreGrid& g = grid();
    columns_.resize(static_cast<std::size_t>(g.columnCount()));
    if (line < ScoreGrid::lowLine || line > g.upperLine())
        return;
    const std::size_t rowBytes = sizeof(ScoreCell) * static_cast<std::size_t>(g.columnCount());
    static std::vector<unsigned char> zeros;
    if (zeros.size() < rowBytes)
        zeros.assign(rowBytes, 0);
    for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
        const ScoreCell* cells = &g.at(lowColumn_, row, line);  // a row's columns lie side by side
        if (std::memcmp(cells, zeros.data(), rowBytes) == 0)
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
    // A line's walk takes its last column too: it may hold notes.
    while (system <= lastLine()) {
        if (++column > g.lastColumn()) {
            column = f;
            system += V;
            if (system > lastLine())
                break;
            cells = systemCells(system, V);
        }
        for (int v = 0; v < V; ++v)
            copyColumn(++n, column, system + v, cells[static_cast<std::size_t>(v)]);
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
        if (++column > g.lastColumn()) {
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

void EditCopy::Writen()
{
    ScoreGrid& g = grid();
    const BlockBuffer& b = blockBuffer();
    const int V = voicesNow();
    const int cursorLine = std::max(0, settingWhole(S::editCursorLine));
    int system = cursorLine - cursorLine % V;
    const int width = settingWhole(S::copiedWidth);
    const int f = wrapColumn();
    int column = settingWhole(S::editCursorColumn) - 1;
    int n = 0;
    BlockBuffer::Column cells;
    if (system + V - 1 > lastLine())
        return;
    for (;;) {
        if (++column > g.lastColumn() - 1) {
            column = f;
            system += V;
            if (system + V - 1 > lastLine())
                return;
        }
        for (int v = 0; v < V; ++v) {
            if (++n > width)
                continue;
            const int line = system + v;
            if (pastingIntoEmptyGrid) {
                writeKept(b, n, column, line);
                continue;
            }
            b.column(n, cells);
            for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
                ScoreCell* target = g.find(column, row, line);
                if (!target)
                    continue;
                const ScoreCell& from = cells[static_cast<std::size_t>(row - BlockBuffer::firstRow)];
                if (from.符号类别 != 0)
                    RecordUndoCell(column, row, line);
                CopyStoredFields(*target, from);
            }
        }
        if (n == width) {
            settings()[S::lastPastedColumn] = static_cast<float>(column);
            return;
        }
    }
}

void EditCopy::Writen2()
{
    ScoreGrid& g = grid();
    const BlockBuffer& b = blockBuffer();
    const int V = voicesNow();
    int line = settingWhole(S::editCursorLine);
    const int width = settingWhole(S::copiedWidth);
    const int f = wrapColumn();
    int column = settingWhole(S::editCursorColumn) - 1;
    int n = 0;
    BlockBuffer::Column cells;
    if (line < 0 || line + V - 1 > lastLine())
        return;
    for (;;) {
        if (++column > g.lastColumn() - 1) {
            column = f;
            line += V;
            if (line + V - 1 > lastLine())
                return;
        }
        ++n;
        if (holdsStructureMark(column, line)) {
            if (!b.emptyAt(n))
                --n;  // written at the next column instead
        } else if (n <= width) {
            b.column(n, cells);
            for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
                ScoreCell* target = g.find(column, row, line);
                if (!target)
                    continue;
                const ScoreCell& from = cells[static_cast<std::size_t>(row - BlockBuffer::firstRow)];
                if (from.符号类别 != 0 || target->符号类别 != 0)
                    RecordUndoCell(column, row, line);
                CopyStoredFields(*target, from);
            }
        }
        if (n == width) {
            settings()[S::lastPastedColumn] = static_cast<float>(column);
            return;
        }
    }
}

void EditCopy::Yidongn()
{
    ScoreGrid& g = grid();
    const int V = voicesNow();
    const int d = settingWhole(S::copiedWidth) / V;
    if (settingWhole(S::insertDeleteCount) == g.lastColumn() - g.firstColumn()) {
        int first = settingWhole(S::editCursorLine);
        first -= first % V;
        插入一行文本(first);
    }
    if (d <= 0)
        return;
    const int f = wrapColumn();
    const int W = g.lastColumn() - f;
    if (W <= 0)
        return;
    const int cursorLine = std::max(0, settingWhole(S::editCursorLine));
    const int cursorSystem = cursorLine - cursorLine % V;
    const int cursorColumn = settingWhole(S::editCursorColumn);
    const int last = lastLine();
    for (int system = last - last % V; system >= cursorSystem; system -= V) {
        for (int c = g.lastColumn(); c >= f; --c) {
            if (system == cursorSystem && c == cursorColumn - 1)
                return;
            for (int v = V - 1; v >= 0; --v) {
                const int line = system + v;
                if (g.get(c, Row::Counter, line).符号类别 == 0)
                    continue;
                const int p = d + c - f;
                const int toColumn = f + p % W;
                const int toLine = line + p / W * V;
                for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
                    while (toLine > lastLine())
                        if (!GrowScoreLines())
                            return;
                    ScoreCell* from = g.find(c, row, line);
                    ScoreCell* to = g.find(toColumn, row, toLine);
                    if (!from || !to || from->符号类别 == 0)
                        continue;
                    RecordUndoCell(toColumn, row, toLine);
                    CopyStoredFields(*to, *from);
                    RecordUndoCell(c, row, line);
                    ClearCell(c, row, line);
                }
            }
        }
    }
}

void EditCopy::插入一行文本(int& line)
{
    const SettingsArray& s = settings();
    if (s.whole(S::toolSubMode) != 9 || !s.isOne(S::insertAllVoices))
        return;
    const int V = voicesNow();
    auto& texts = tables().lineLyrics;
    for (int i = std::min(lastLine(), 2000); i >= 0; --i)
        if (i > line + V - 1 && i - V >= 0) {
            texts[i] = texts[i - V];
            texts[i - V].clear();
        }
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

void RewriteAndRedraw(int& mode)
{
    if (mode == 0)
        BeginUndoStep();
    BlockEdit().Yidongn();
    BlockEdit().Writen();
    if (mode == 1)
        CreateUndoPool();
    RedrawAfterBlockEdit();
}

void RewriteAndRedraw2()
{
    BeginUndoStep();
    BlockEdit().Writen2();
    RedrawAfterBlockEdit();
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
