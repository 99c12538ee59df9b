#include "edit/block_edit.h"

#include <algorithm>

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
    callService(blockEditServices().clearColumnSelection);
    e.CopyBz = kind;
    settings()[S::copyMarksShown] = 1;
    BlockBuffer& b = blockBuffer();
    b.voices = voicesNow();
    b.copyKind = settingWhole(S::columnClearMode);
}

// Copies rows -3..57 of one column of one line into position n and marks
// the column selected.
void copyColumn(int n, int column, int line)
{
    ScoreGrid& g = grid();
    BlockBuffer& b = blockBuffer();
    for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row)
        if (const ScoreCell* c = g.find(column, row, line); c && HasStoredFields(*c))
            b.put(n, row, *c);
    if (ScoreCell* mark = g.find(column, Row::Selection, line))
        mark->符号类别 = 1;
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

BlockBuffer& blockBuffer()
{
    return processState<BlockBuffer>();
}

void CopyStoredFields(ScoreCell& to, const ScoreCell& from)
{
    to.yingl = from.yingl;
    to.音符头 = from.音符头;
    to.符号类别 = from.符号类别;
    to.文本串 = from.文本串;
    to.升降记号 = from.升降记号;
    to.增减时线 = from.增减时线;
    to.高低音点 = from.高低音点;
    to.共组合标 = from.共组合标;
    to.共颠倒标 = from.共颠倒标;
    to.附点音符 = from.附点音符;
    to.共旋律号 = from.共旋律号;
    to.beamLevel = from.beamLevel;
    to.crossStaff = from.crossStaff;
    to.curveFlags = from.curveFlags;
}

bool HasStoredFields(const ScoreCell& c)
{
    return c.yingl || c.音符头 || c.符号类别 || !c.文本串.empty() || c.升降记号 || c.增减时线 || c.高低音点 ||
           c.共组合标 || c.共颠倒标 || c.附点音符 || c.共旋律号 || c.beamLevel || c.crossStaff || c.curveFlags;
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
    // A line's walk takes its last column too: it may hold notes.
    while (system <= lastLine()) {
        if (++column > g.lastColumn()) {
            column = f;
            system += V;
            if (system > lastLine())
                break;
        }
        for (int v = 0; v < V; ++v)
            copyColumn(++n, column, system + v);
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
    while (line <= lastLine()) {
        if (++column > g.lastColumn()) {
            column = f;
            line += V;
            if (line > lastLine())
                break;
        }
        ++n;
        if (holdsStructureMark(column, line)) {  // bar lines stay where they are
            if (ScoreCell* mark = grid().find(column, Row::Selection, line))
                mark->符号类别 = 1;
        } else {
            copyColumn(n, column, line);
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

BlockEditServices& blockEditServices()
{
    return processState<BlockEditServices>();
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
