#include "edit/column_shifts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "edit/begin_undo_step.h"
#include "edit/block_edit.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/undo.h"

namespace sonorel {
namespace {

int settingWhole(int index)
{
    long long v = settings().whole(index);
    return static_cast<int>(std::clamp<long long>(v, -1'000'000, 1'000'000));
}

int floorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

// What every shift reads: voices, wrap column, line width, last line, cursor.
struct Frame {
    int V = 1;
    int f = 0;
    int W = 0;
    int last = 0;
    int cursorColumn = 0;
    int cursorLine = 0;
    int cursorSystem = 0;

    Frame()
    {
        const ScoreGrid& g = grid();
        V = std::max(1, settingWhole(S::voicesPerSystem));
        f = settingWhole(S::blockFromColumn) >= g.firstNoteColumn() ? g.firstNoteColumn() : g.firstColumn();
        W = g.lastColumn() - f;
        last = settingWhole(S::lastLineIndex);
        cursorColumn = settingWhole(S::editCursorColumn);
        cursorLine = std::max(0, settingWhole(S::editCursorLine));
        cursorSystem = cursorLine - cursorLine % V;
    }
    bool usable() const { return W > 0; }
    // True when (column, line) lies before the cursor: in an earlier system,
    // before line 0, or in the cursor system left of the cursor column.
    bool beforeCursor(int column, int line) const
    {
        if (line < 0 || line < cursorSystem)
            return true;
        return line < cursorSystem + V && column < cursorColumn;
    }
    // The cell `shift` columns along the voice from (column, line).
    void along(int column, int line, int shift, int& toColumn, int& toLine) const
    {
        const int p = column - f + shift;
        toColumn = f + floorMod(p, W);
        toLine = line + floorDiv(p, W) * V;
    }
};

// One column of one line moved (or dropped) whole.
struct ColumnMove {
    int fromColumn, fromLine, toColumn, toLine;
    bool drop;
};

bool counted(int column, int line)
{
    return grid().get(column, Row::Counter, line).符号类别 != 0;
}

bool barAt(int column, int line)
{
    return IsStructureMark(grid().get(column, Row::Structure, line).符号类别) != 0;
}

// The cell n columns along the voice from (column, line), bar columns not
// counted (they stay where they are): the columns between bars flow around
// them, and no two columns meet on one cell.
void stepOverBars(const Frame& fr, int column, int line, int n, int& toColumn, int& toLine)
{
    const int step = n < 0 ? -1 : 1;
    toColumn = column;
    toLine = line;
    for (int left = n < 0 ? -n : n; left > 0;) {
        fr.along(toColumn, toLine, step, toColumn, toLine);
        if (toLine < 0)
            return;  // before the score: dropped by the caller
        if (!barAt(toColumn, toLine))
            --left;
    }
}

// The number of columns a one-voice shift moves: a whole line keeps the
// clef, key and metre columns when the cursor is at or after them.
int voiceShiftCount()
{
    const ScoreGrid& g = grid();
    int n = settingWhole(S::insertDeleteCount);
    if (n == g.lastColumn() - g.firstColumn() && settingWhole(S::blockFromColumn) >= g.firstNoteColumn())
        n -= g.firstNoteColumn() - g.firstColumn();
    return n;
}

bool wholeLineShift()
{
    const ScoreGrid& g = grid();
    return settingWhole(S::insertDeleteCount) == g.lastColumn() - g.firstColumn();
}

// Moves every non-empty cell (rows -3..57) of each planned column, in plan
// order: the destination is recorded, written, then the source recorded and
// cleared. A dropped column's cells are recorded and cleared.
void applyMoves(const std::vector<ColumnMove>& moves)
{
    ScoreGrid& g = grid();
    // A column mostly holds a few cells (a note, its lyric, the counter, the
    // selection mark): each is recorded twice (destination, source). Room
    // not used costs no memory that is touched.
    ReserveUndoCells(moves.size() * 16);
    // Rows -3..57 of a column lie one grid row apart.
    const std::size_t stride = static_cast<std::size_t>(g.columnCount());
    constexpr int rows = BlockBuffer::lastRow - BlockBuffer::firstRow + 1;
    for (const ColumnMove& m : moves) {
        ScoreCell* from = g.find(m.fromColumn, BlockBuffer::firstRow, m.fromLine);
        ScoreCell* to = m.drop ? nullptr : g.find(m.toColumn, BlockBuffer::firstRow, m.toLine);
        // Outside the grid: never after the plan's check; keep the cells rather than lose them.
        if (!from || (!m.drop && !to))
            continue;
        for (int i = 0; i < rows; ++i, from += stride) {
            if (from->符号类别 == 0)
                continue;
            const int row = BlockBuffer::firstRow + i;
            if (to) {
                RecordUndoCell(m.toColumn, row, m.toLine);
                g.touchRow(row, m.toLine);  // written through the column's pointer
                CopyStoredFields(to[static_cast<std::size_t>(i) * stride], *from);
            }
            RecordUndoCell(m.fromColumn, row, m.fromLine);
            ClearCellKeepingCompileFields(*from);
        }
    }
}

int lastDestination(const std::vector<ColumnMove>& moves, int floor)
{
    for (const ColumnMove& m : moves)
        if (!m.drop)
            floor = std::max(floor, m.toLine);
    return floor;
}

// Calls `move(m)` for each column the insert in all voices moves, in the
// order they move (from the end back to the cursor).
template <typename Move>
void walkInsertAllVoices(const Frame& fr, Move&& move)
{
    const int d = settingWhole(S::copiedWidth) / fr.V;
    if (d <= 0 || !fr.usable())
        return;
    const ScoreGrid& g = grid();
    auto holdsCells = [&](int system) {
        for (int v = 0; v < fr.V; ++v)
            if (g.lineTouched(system + v))
                return true;
        return false;
    };
    for (int system = fr.last - fr.last % fr.V; system >= fr.cursorSystem; system -= fr.V) {
        // A system no line of which was written has no counted column; the
        // cursor's system is the last one walked, so skipping it ends the walk.
        if (!holdsCells(system))
            continue;
        for (int c = g.lastColumn(); c >= fr.f; --c) {
            if (system == fr.cursorSystem && c == fr.cursorColumn - 1)
                return;
            for (int v = fr.V - 1; v >= 0; --v) {
                const int line = system + v;
                if (!counted(c, line))
                    continue;
                ColumnMove m{c, line, 0, 0, false};
                fr.along(c, line, d, m.toColumn, m.toLine);
                move(m);
            }
        }
    }
}

std::vector<ColumnMove> planInsertAllVoices(const Frame& fr)
{
    std::vector<ColumnMove> moves;
    // At most every column of every voice from the cursor's system on moves.
    if (fr.usable() && fr.last >= fr.cursorSystem)
        moves.reserve(static_cast<std::size_t>(fr.last - fr.cursorSystem + fr.V) *
                      static_cast<std::size_t>(grid().lastColumn() - fr.f + 1));
    walkInsertAllVoices(fr, [&](const ColumnMove& m) { moves.push_back(m); });
    return moves;
}

std::vector<ColumnMove> planDeleteAllVoices(const Frame& fr)
{
    std::vector<ColumnMove> moves;
    const int d = -settingWhole(S::copiedWidth) / fr.V;
    if (d <= 0 || !fr.usable())
        return moves;
    const ScoreGrid& g = grid();
    int system = fr.cursorSystem;
    for (int c = fr.cursorColumn;; ++c) {
        if (c > g.lastColumn() - 1) {
            c = fr.f;
            system += fr.V;
        }
        if (system > fr.last)
            break;
        for (int v = 0; v < fr.V; ++v) {
            const int line = system + v;
            if (!counted(c, line))
                continue;
            ColumnMove m{c, line, 0, 0, false};
            fr.along(c, line, -d, m.toColumn, m.toLine);
            m.drop = fr.beforeCursor(m.toColumn, m.toLine);
            moves.push_back(m);
        }
    }
    return moves;
}

std::vector<ColumnMove> planDeleteInVoice(const Frame& fr)
{
    std::vector<ColumnMove> moves;
    const int n = voiceShiftCount();
    if (n <= 0 || !fr.usable())
        return moves;
    const ScoreGrid& g = grid();
    const bool withinBar = settingWhole(S::insertMode2Scope) == 0;
    int line = fr.cursorLine;
    for (int c = fr.cursorColumn;; ++c) {
        if (c > g.lastColumn() - 1) {
            c = fr.f;
            line += fr.V;
        }
        if (line > fr.last)
            break;
        if (!counted(c, line))
            continue;
        if (barAt(c, line)) {
            if (withinBar)
                break;
            continue;
        }
        ColumnMove m{c, line, 0, 0, false};
        stepOverBars(fr, c, line, -n, m.toColumn, m.toLine);
        m.drop = fr.beforeCursor(m.toColumn, m.toLine);
        moves.push_back(m);
    }
    return moves;
}

// The insert of n columns in the cursor's voice, walking back from
// (startColumn, startLine) to the cursor; with a bar, what passes it drops.
std::vector<ColumnMove> planInsertInVoice(const Frame& fr, int startColumn, int startLine, bool toBar)
{
    std::vector<ColumnMove> moves;
    const int n = voiceShiftCount();
    if (n <= 0 || !fr.usable())
        return moves;
    const ScoreGrid& g = grid();
    for (int line = startLine; line >= fr.cursorLine; line -= fr.V)
        for (int c = line == startLine ? startColumn : g.lastColumn(); c >= fr.f; --c) {
            if (line == fr.cursorLine && c == fr.cursorColumn - 1)
                return moves;
            if (!counted(c, line) || barAt(c, line))
                continue;
            ColumnMove m{c, line, 0, 0, false};
            stepOverBars(fr, c, line, n, m.toColumn, m.toLine);
            if (toBar)
                m.drop = m.toLine > startLine || (m.toLine == startLine && m.toColumn > startColumn);
            moves.push_back(m);
        }
    return moves;
}

std::vector<ColumnMove> planInsertInBar(const Frame& fr)
{
    const ScoreGrid& g = grid();
    int line = fr.cursorLine;
    for (int c = fr.cursorColumn; line <= fr.last;) {
        if (c > g.lastColumn()) {
            line += fr.V;
            c = g.firstNoteColumn();
            continue;
        }
        if (barAt(c, line))
            return planInsertInVoice(fr, c, line, true);
        ++c;
    }
    return {};  // no bar line after the cursor in this voice
}

std::vector<ColumnMove> planInsertAcrossBars(const Frame& fr)
{
    if (fr.cursorLine > fr.last)
        return {};
    const int lastVoiceLine = fr.cursorLine + (fr.last - fr.cursorLine) / fr.V * fr.V;
    return planInsertInVoice(fr, grid().lastColumn(), lastVoiceLine, false);
}

// Texts of lines on or after `from` moved `by` lines on; a text leaving the
// table's end is kept on its line rather than lost.
int lastTextLine()
{
    const auto& texts = tables().lineLyrics;
    for (int i = std::min(3000, settingWhole(S::lastLineIndex) + 64); i >= 0; --i)
        if (!texts[i].empty())
            return i;
    return -1;
}

}  // namespace

int YidongnNeedsLastLine()
{
    const Frame fr;
    int need = fr.cursorSystem + fr.V - 1;
    walkInsertAllVoices(fr, [&](const ColumnMove& m) { need = std::max(need, m.toLine); });
    const SettingsArray& s = settings();
    if (wholeLineShift() && s.whole(S::toolSubMode) == 9 && s.isOne(S::insertAllVoices)) {
        const int textLine = lastTextLine();
        if (textLine >= fr.cursorSystem + fr.V)
            need = std::max(need, textLine + fr.V);
    }
    return need;
}

int YidongENeedsLastLine()
{
    const Frame fr;
    return lastDestination(planInsertAcrossBars(fr), fr.cursorLine);
}

void EditCopy::Yidongn()
{
    refusal.clear();
    const int need = YidongnNeedsLastLine();
    if (!ScoreCanReach(need)) {
        refusal = ScoreTooLongText(need);
        return;
    }
    if (wholeLineShift()) {
        int first = settingWhole(S::editCursorLine);
        first -= first % std::max(1, settingWhole(S::voicesPerSystem));
        插入一行文本(first);
    }
    ReachScoreLine(need);
    applyMoves(planInsertAllVoices(Frame()));
}

void EditCopy::Yidongna()
{
    refusal.clear();
    if (wholeLineShift()) {
        int first = settingWhole(S::editCursorLine);
        first -= first % std::max(1, settingWhole(S::voicesPerSystem));
        删除一行文本(first);
    }
    applyMoves(planDeleteAllVoices(Frame()));
}

void EditCopy::Yidongd()
{
    refusal.clear();
    applyMoves(planDeleteInVoice(Frame()));
}

void EditCopy::Yidongc()
{
    refusal.clear();
    applyMoves(planInsertInBar(Frame()));
}

void EditCopy::YidongE()
{
    refusal.clear();
    const int need = YidongENeedsLastLine();
    if (!ScoreCanReach(need)) {
        refusal = ScoreTooLongText(need);
        return;
    }
    ReachScoreLine(need);
    applyMoves(planInsertAcrossBars(Frame()));
}

void EditCopy::插入一行文本(int& line)
{
    const SettingsArray& s = settings();
    if (s.whole(S::toolSubMode) != 9 || !s.isOne(S::insertAllVoices))
        return;
    const int V = std::max(1, settingWhole(S::voicesPerSystem));
    auto& texts = tables().lineLyrics;
    // From the last text on, so the last system's texts move on too.
    const int top = std::min(3000, std::max(lastTextLine(), settingWhole(S::lastLineIndex)) + V);
    for (int i = top; i >= 0; --i)
        if (i > line + V - 1 && i - V >= 0 && (!texts[i].empty() || !texts[i - V].empty()))
            MoveLineTextWithUndo(i - V, i);
}

void EditCopy::删除一行文本(int& line)
{
    const SettingsArray& s = settings();
    if (s.whole(S::toolSubMode) != 9 || !s.isOne(S::deleteAllVoices))
        return;
    const int V = std::max(1, settingWhole(S::voicesPerSystem));
    auto& texts = tables().lineLyrics;
    const int top = std::max(lastTextLine(), settingWhole(S::lastLineIndex));
    for (int i = std::max(0, line); i <= top && i + V <= 3000; ++i)
        if (!texts[i].empty() || !texts[i + V].empty())
            MoveLineTextWithUndo(i + V, i);
}

bool ShiftColumnsAt(ColumnShiftKind kind, int column, int row, int line)
{
    SettingsArray& s = settings();
    const ScoreGrid& g = grid();
    s[S::editCursorColumn] = static_cast<float>(column);
    s[S::blockFromColumn] = static_cast<float>(column);
    s[S::editCursorRow] = static_cast<float>(row);
    s[S::editCursorLine] = static_cast<float>(line);
    const float savedWidth = s[S::copiedWidth];
    int count = settingWhole(S::insertDeleteCount);
    const bool allVoices = kind == ColumnShiftKind::InsertAllVoices || kind == ColumnShiftKind::DeleteAllVoices;
    if (allVoices && count == g.lastColumn() - g.firstColumn() && column >= g.firstNoteColumn())
        count -= g.firstNoteColumn() - g.firstColumn();
    const int V = std::max(1, settingWhole(S::voicesPerSystem));
    const bool insert = kind == ColumnShiftKind::InsertAllVoices || kind == ColumnShiftKind::InsertInBar ||
                        kind == ColumnShiftKind::InsertAcrossBars;
    s[S::copiedWidth] = static_cast<float>((insert ? count : -count) * V);

    // A shift that would grow the score past its bound changes nothing.
    int need = -1;
    if (kind == ColumnShiftKind::InsertAllVoices)
        need = YidongnNeedsLastLine();
    else if (kind == ColumnShiftKind::InsertAcrossBars)
        need = YidongENeedsLastLine();
    if (need >= 0 && !ScoreCanReach(need)) {
        s[S::copiedWidth] = savedWidth;
        ShowStatusText(ScoreTooLongText(need));
        return false;
    }

    EditCopy& e = BlockEdit();
    BeginUndoStep();
    switch (kind) {
    case ColumnShiftKind::InsertAllVoices: e.Yidongn(); break;
    case ColumnShiftKind::DeleteAllVoices: e.Yidongna(); break;
    case ColumnShiftKind::InsertInBar: e.Yidongc(); break;
    case ColumnShiftKind::InsertAcrossBars: e.YidongE(); break;
    case ColumnShiftKind::DeleteInVoice: e.Yidongd(); break;
    }
    RedrawAfterBlockEdit();
    s[S::copiedWidth] = savedWidth;
    return true;
}

}  // namespace sonorel
