/*
 * Carries out an eraser click in three stages that run one after another on the same cell:
 * structure marks in the column, then octave-line ends, then the clicked cell or a field of a
 * neighbouring note. Each write is preceded by RecordUndoCell, directly or through recordAndClear,
 * so the open undo step holds the old cell. Each cleared cell has its column's Counter cell
 * recorded with it, so that cell can be restored along with it.
 */
#include "edit/erase_symbol.h"

#include "edit/begin_undo_step.h"
#include "edit/place_symbol.h"
#include "edit/sort_chord_rows.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/undo.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// Rows below the bar row hold the column's cell count and selection, not symbols.
bool filled(int c, int r, int l) { return r <= Row::Structure && grid().get(c, r, l).符号类别 != 0; }

void recordAndClear(int c, int r, int l)
{
    // Cells outside the grid are skipped without a word, so callers can pass neighbours (column ±
    // 1, row ± 1) of edge cells without checking bounds first.
    if (!grid().contains(c, r, l))
        return;
    RecordUndoCell(c, r, l);
    RecordUndoCell(c, Row::Counter, l);
    ClearCell(c, r, l);
}

}  // namespace

int EraseSymbolAt(int column, int row, int line)
{
    ScoreGrid& g = grid();
    SettingsArray& s = settings();

    // Structure marks.
    if (filled(column, Row::Structure, line)) {
        if (row < 34 && !filled(column, row - 1, line) && !filled(column, row, line) && !filled(column, row + 1, line)) {
            BeginUndoStep();
            const int voices = s.voices();
            const int first = line / voices * voices;
            for (int l = first; l < first + voices; ++l) {
                // Lines beyond the grid's end are skipped.
                if (!g.contains(column, Row::Counter, l))
                    continue;
                RecordUndoCell(column, Row::Structure, l);
                RecordUndoCell(column, Row::Counter, l);
                ClearCell(column, Row::Structure, l);
            }
        } else {
            // BeginUndoStep runs before each filled cell here, so the clicked row and each
            // neighbour is undone separately.
            for (int r : {row, row - 1, row + 1})
                if (filled(column, r, line)) {
                    BeginUndoStep();
                    recordAndClear(column, r, line);
                }
        }
        RequestRedraw();
    }

    // Octave lines: the line's end cells around the click.
    const int type = g.get(column, row, line).符号类别;
    // Only while the current tool is 53. The cells one column either side of the click, in the
    // clicked row and the row after it, go too; recordAndClear skips any that lie off the grid.
    if ((type == Sym::OctaveLineDown || type == 128) && toolState().CurrentSymbol == 53) {
        BeginUndoStep();
        for (int c : {column + 1, column, column - 1})
            for (int r : {row + 1, row})
                recordAndClear(c, r, line);
        RequestRedraw();
    }

    // With clefAddingManual set, stages 1 and 2 may already have erased, but stage 3 is skipped.
    if (s[S::clefAddingManual] != 0)
        return 1;
    // stepBegun makes stage 3 open at most one undo step, however many of its branches write.
    bool stepBegun = false;
    auto begin = [&] {
        if (!stepBegun)
            BeginUndoStep();
        stepBegun = true;
    };
    if (filled(column, row, line)) {
        begin();
        recordAndClear(column, row, line);
    } else if (filled(column - 1, row, line) && g.get(column - 1, row, line).附点音符 != 0) {
        begin();
        RecordUndoCell(column - 1, row, line);
        g(column - 1, row, line).附点音符 = 0;
    } else if (filled(column + 1, row, line) && g.get(column + 1, row, line).升降记号 != 0) {
        begin();
        RecordUndoCell(column + 1, row, line);
        g(column + 1, row, line).升降记号 = 0;
    } else if (row < 15 || row > 31) {
        if (const auto& f = placementHooks().showMessage)
            f(MsgEraseSpacing);
    }
    // This runs even after stage 3 erased the clicked cell, so on a non-staff chord row the
    // neighbours above and below go in the same undo step.
    if (!IsStaffLine(line) && IsChordRow(row) && (filled(column, row - 1, line) || filled(column, row + 1, line))) {
        begin();
        recordAndClear(column, row - 1, line);
        recordAndClear(column, row + 1, line);
    }
    RequestRedraw();
    return 1;
}

}  // namespace sonorel
