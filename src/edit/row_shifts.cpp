/*
 * Shifts the element rows of one grid line's note columns by one row, as one undo step. shiftRows
 * opens the step and, column by column, lowers the counter row for an element about to leave the
 * edge row, then moves each cell through moveCell, which records both cells before copying.
 * Afterwards the document is marked modified, a shown copy selection is dropped and a redraw is
 * requested.
 */
#include "edit/row_shifts.h"

#include "edit/bar_line_setup.h"
#include "edit/begin_undo_step.h"
#include "edit/block_edit.h"
#include "model/cell_ops.h"
#include "model/modified_mark.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// Moves cell (c, from) into (c, to) with every stored field and clears the
// source; both are recorded when anything changes.
void moveCell(int c, int from, int to, int line)
{
    ScoreGrid& g = grid();
    ScoreCell* source = g.find(c, from, line);
    ScoreCell* target = g.find(c, to, line);
    // Two empty cells need no move and no undo record; a row outside the grid is skipped.
    if (!source || !target || (!HasStoredFields(*source) && !HasStoredFields(*target)))
        return;
    RecordUndoCell(c, to, line);
    RecordUndoCell(c, from, line);
    CopyStoredFields(*target, *source);
    ClearCell(c, from, line);
}

void shiftRows(int line, int direction)
{
    SettingsArray& s = settings();
    ScoreGrid& g = grid();
    // Set before the line check, so it holds even when nothing moves.
    s[S::oneShotCommand] = 1;
    if (!g.contains(g.firstNoteColumn(), Row::Counter, line))
        return;
    BeginUndoStep();
    const int leaving = direction < 0 ? Row::ElementFirst : Row::ElementLast;
    // The counter drops before the move, while the edge row still holds the leaving element.
    for (int c = g.firstNoteColumn(); c <= g.lastColumn() - 1; ++c) {
        if (g.get(c, leaving, line).符号类别 != 0) {
            RecordUndoCell(c, Row::Counter, line);
            g.at(c, Row::Counter, line).符号类别 -= 1;
        }
        // Up walks rows ascending and down walks descending, so each target is already emptied;
        // the other order would carry one element across every row.
        if (direction < 0)
            for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r)
                moveCell(c, r, r - 1, line);
        else
            for (int r = Row::ElementLast - 1; r >= Row::ElementFirst; --r)
                moveCell(c, r, r + 1, line);
    }
    setDocumentModified(true);
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        ClearColumnSelection();
    }
    RequestRedraw();
}

}  // namespace

void ShiftRowsUp(int line)
{
    shiftRows(line, -1);
}

void ShiftRowsDown(int line)
{
    shiftRows(line, +1);
}

}  // namespace sonorel
