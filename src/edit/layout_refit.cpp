#include "edit/layout_refit.h"

#include "edit/input_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/block_edit.h"
#include "edit/old_curve_cells.h"
#include "model/key_cells.h"
#include "model/layout_metrics.h"
#include "model/old_score_versions.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/zero_bytes.h"

namespace sonorel {
namespace {

// The highest last line a refitted score may have (line records end at 2000).
constexpr int maxRefitLastLine = std::min(2000, ScoreGrid::maxUpperLine - 17);

// How many note columns of each voice's sequence the copy must take: up to
// the last one that holds anything in any voice.
int columnsInUse(const ScoreGrid& g, int voices, int lastLine)
{
    const int f = g.firstNoteColumn();
    const int width = g.lastColumn() - f + 1;
    // Systems are scanned from the last one down, and the scan stops at the first system with a
    // stored cell. The result counts the columns of all earlier systems as if laid end to end:
    // width 70, system 2 and last column f + 9 give 2 * 70 + 10 = 150.
    for (int system = lastLine / voices; system >= 0; --system) {
        int last = -1;
        for (int v = 0; v < voices; ++v) {
            const int line = system * voices + v;
            if (!g.lineTouched(line))
                continue;  // never written: every cell empty
            for (int row = BlockBuffer::firstRow; row <= BlockBuffer::lastRow; ++row) {
                // `from` is worked out again for each row, so later rows only look right of the
                // last column already found. It never starts below lowColumn.
                const int from = std::max({f, last + 1, g.lowColumn()});  // only columns after the last found count
                if (from > g.lastColumn())
                    break;
                // The row's columns lie side by side; most rows are wholly zero bytes.
                const ScoreCell* cells = &g.at(from, row, line);
                if (AllZeroBytes(cells, sizeof(ScoreCell) * static_cast<std::size_t>(g.lastColumn() - from + 1)))
                    continue;
                // Scanning from the right, the first stored cell found is the row's last one.
                for (int c = g.lastColumn(); c >= from; --c)
                    if (HasStoredFields(cells[c - from])) {
                        last = c;
                        break;
                    }
            }
        }
        if (last >= f)
            return system * width + (last - f) + 1;
    }
    return 0;
}

struct HeadCell {
    int column, row;
    ScoreCell cell;
};

std::string refit(int newLastColumn, bool staff)
{
    ScoreGrid& g = grid();
    SettingsArray& s = settings();
    const int V = s.voices();
    // The last-line setting is clamped into 0..upperLine, so a bad setting cannot send the scan
    // off the grid.
    const int oldLastLine = static_cast<int>(std::clamp<long long>(s.whole(S::lastLineIndex), 0, g.upperLine()));
    const int newFirstColumn = ScoreGrid::defaultFirstColumn;
    const int newFirstNoteColumn = ScoreGrid::defaultFirstNoteColumn;
    const int width = newLastColumn - newFirstNoteColumn;
    if (width < 1 || newLastColumn > ScoreGrid::maxLastColumn)
        return "行宽不合理（行尾列号 " + std::to_string(newLastColumn) + "）。";

    // Whole systems enough for every column; a staff score keeps at least
    // the lines its old line count gives in the new width.
    const int columns = columnsInUse(g, V, oldLastLine);
    const double scaled = staff ? static_cast<double>(oldLastLine) * g.lastColumn() / newLastColumn : 0;
    // The count of systems is the largest of: 1; columns divided by width, rounded up; and, for a
    // staff score, the old line count scaled by the old over the new last column, plus one,
    // divided by V and rounded up. Example, numbered score: 150 columns at width 50 give 3
    // systems, so with V = 2 newLastLine is 5.
    const long long systems = std::max<long long>(
        {1, (columns + width - 1) / width, static_cast<long long>(std::ceil((scaled + 1) / V))});
    const long long newLastLine = systems * V - 1;
    // The new grid holds 5 extra columns and lines from lowLine to newLastLine + 17. Both limits
    // are checked before the curve conversion and the copy.
    const std::size_t cellsNeeded = static_cast<std::size_t>(newLastColumn + 5) * ScoreGrid::rowCount *
                                    static_cast<std::size_t>(newLastLine + 17 - ScoreGrid::lowLine + 1);
    if (newLastLine > maxRefitLastLine || cellsNeeded > ScoreGrid::maxCells)
        return "重排后需要 " + std::to_string(newLastLine + 1) + " 行谱，超过了乐谱最多的 " +
               std::to_string(maxRefitLastLine + 1) + " 行。";

    // Curve cells are converted before the copy, so the buffer takes them in their converted form.
    if (staff)
        ConvertOldCurveCells();
    {
        // The old grid is let go below: no column of it needs marking. The
        // flag comes back even when the copy throws.
        struct Unmarked {
            Unmarked() { BlockEdit().markingCopiedColumns = false; }
            ~Unmarked() { BlockEdit().markingCopiedColumns = true; }
        } unmarked;
        // ResetLayoutState copies every line into the block buffer while column marking is off.
        ResetLayoutState();
    }
    s[S::copiedWidth] = static_cast<float>(columns * V);  // no empty systems at the end

    // The line heads that go back onto every line.
    ScoreCell key = g.get(g.firstColumn(), Row::KeyCell, 0);
    int keyCounter = g.get(g.firstColumn(), Row::Counter, 0).符号类别;
    std::vector<std::vector<HeadCell>> heads(static_cast<std::size_t>(V));
    if (staff) {
        for (int v = 0; v < V; ++v)
            tables().voiceClefs[v] = g.get(g.firstColumn(), Row::KeyCell, v).音符头;
    } else {
        // Numbered scores keep every stored cell of each voice's head columns, from
        // BlockBuffer::firstRow to the Structure row, to be put onto every line of that voice.
        for (int v = 0; v < V; ++v)
            for (int c = g.firstColumn(); c < g.firstNoteColumn(); ++c)
                for (int row = BlockBuffer::firstRow; row <= Row::Structure; ++row)
                    if (const ScoreCell& cell = g.get(c, row, v); HasStoredFields(cell))
                        heads[static_cast<std::size_t>(v)].push_back({c, row, cell});
    }

    LayoutMetrics& m = layoutMetrics();
    m.FirstNoteColumnBase = newFirstNoteColumn;
    m.FirstNoteColumnPos = static_cast<float>(newFirstNoteColumn);
    // The grid gets newLastLine + 17 lines, the size checked against maxCells above.
    if (!g.allocate(newFirstColumn, newLastColumn, static_cast<int>(newLastLine + 17)))
        return "内存不足，无法重排乐谱。";
    g.setFirstNoteColumn(newFirstNoteColumn);
    SetLastLineIndex(static_cast<int>(newLastLine));

    // pastingIntoEmptyGrid is raised only for the paste done by ApplyLayoutColumns or
    // ApplyLayoutColumns2.
    BlockEdit().pastingIntoEmptyGrid = true;
    if (staff)
        ApplyLayoutColumns();
    else
        ApplyLayoutColumns2();
    BlockEdit().pastingIntoEmptyGrid = false;

    if (staff) {
        // A key that is present but had a counter of 0 is given a counter of at least 1.
        if (key.符号类别 != 0)
            keyCounter = std::max(keyCounter, 1);
        SetKeyCellsWithClef(key.符号类别, 0, key.升降记号, keyCounter);
    } else {
        for (int line = 0; line <= newLastLine; ++line)
            for (const HeadCell& h : heads[static_cast<std::size_t>(line % V)]) {
                ScoreCell* to = g.find(h.column, h.row, line);
                ScoreCell* counter = g.find(h.column, Row::Counter, line);
                if (!to || !counter)
                    continue;
                CopyStoredFields(*to, h.cell);
                counter->符号类别 += 1;
            }
    }
    return {};
}

void selectWholeScore(int toLine)
{
    SettingsArray& s = settings();
    const ScoreGrid& g = grid();
    s[S::blockFromColumn] = static_cast<float>(g.firstNoteColumn());
    s[S::blockFromRow] = 11;
    s[S::blockFromLine] = 0;
    // One past the last column: the last line's last column is copied too.
    s[S::blockToColumn] = static_cast<float>(g.lastColumn() + 1);
    s[S::blockToRow] = 34;
    s[S::blockToLine] = static_cast<float>(toLine);
    s[S::copyMarksShown] = 1;
    s[S::blockSelectionMode] = 0;
    blockBuffer().erase();
    BlockEdit().Copyn();
}

void applyColumns(bool moveBlockStart)
{
    SettingsArray& s = settings();
    const int f = grid().firstNoteColumn();
    s[S::editCursorColumn] = static_cast<float>(f);
    if (moveBlockStart)
        s[S::blockFromColumn] = static_cast<float>(f);
    s[S::editCursorRow] = 11;
    s[S::editCursorLine] = 0;
    int mode = 1;
    RewriteAndRedraw(mode);
    s[S::blockSelectStep] = 0;
    RestoreInputTool();
}

}  // namespace

void ResetLayoutState()
{
    selectWholeScore(static_cast<int>(settings().whole(S::lastLineIndex)));
}

void ResetLayoutState2()
{
    selectWholeScore(15);
}

void ApplyLayoutColumns()
{
    applyColumns(true);
}

void ApplyLayoutColumns2()
{
    applyColumns(false);
}

std::string AdaptOldStaffLayout()
{
    // The new last column is the layout's current LastColumnBase. The staff path converts curves
    // and restores each voice's clef and the key.
    std::string why = refit(static_cast<int>(layoutMetrics().LastColumnBase), true);
    RedrawAfterBlockEdit();
    return why;
}

std::string ConvertJianpu20Layout()
{
    std::string why = refit(57, false);
    RedrawAfterBlockEdit();
    return why;
}

void InstallLayoutRefitServices()
{
    LayoutRefitServices& r = layoutRefitServices();
    r.convertJianpu20Layout = [] {
        // Each service runs its refit while a QuietBlockEdit object lives, which is until the
        // refit returns.
        QuietBlockEdit quiet;
        return ConvertJianpu20Layout();
    };
    r.adaptOldStaffLayout = [] {
        QuietBlockEdit quiet;
        return AdaptOldStaffLayout();
    };
}

}  // namespace sonorel
