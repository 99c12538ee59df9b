/*
 * Writes beam-group marks into the notes of one line's checked column range, and clears them again
 * within a measure. AutoGroup and ManualGroup first collect the notes that qualify, since the last
 * note's mark depends on the count. They then mark those notes in order, recording each cell for
 * undo before changing it, and a note that does not qualify ends the pass early. The clearing
 * functions read only the rows the line has written.
 */
#include "edit/beam_grouping.h"

#include <cstddef>
#include <vector>

#include "edit/measure_bounds.h"
#include "edit/written_rows.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

bool isGroupedJianpuType(int type)
{
    return type == -1 || type == -2 || type == -3 || type == -5 || type == -6;
}

int field(int index)
{
    return static_cast<int>(settings().whole(index));
}

// The group mark of the k-th of n notes (k from 1).
std::uint8_t groupMark(int k, int n)
{
    // For n = 3 the marks run 1, 2, 3; for n = 2 they are 1, 3.
    if (k == 1)
        return 1;
    return k == n ? 3 : 2;
}

struct Position {
    int column, row;
};

}  // namespace

void AutoGroup()
{
    // The range must lie on one line; otherwise nothing is grouped.
    if (field(S::checkLine) != field(S::checkToLine))
        return;
    const int line = field(S::checkLine);
    const int from = field(S::checkFromColumn);
    const int to = field(S::checkToColumn);
    ScoreGrid& g = grid();
    std::vector<int> columns;
    for (int c = from; c <= to; ++c)
        if (isGroupedJianpuType(g.get(c, Row::Main, line).符号类别))
            columns.push_back(c);
    const int n = static_cast<int>(columns.size());
    if (n < 2)
        return;
    int k = 0;
    for (int c : columns) {
        ScoreCell& note = g.at(c, Row::Main, line);
        if (note.增减时线 < 12)
            return;
        RecordUndoCell(c, Row::Main, line);
        note.共组合标 = groupMark(++k, n);
    }
}

void ManualGroup(int layer)
{
    if (field(S::checkLine) != field(S::checkToLine))
        return;
    const int line = field(S::checkLine);
    const int from = field(S::checkFromColumn);
    const int to = field(S::checkToColumn);
    ScoreGrid& g = grid();
    std::vector<Position> notes;
    int distanceBelow = 0, distanceAbove = 0;
    const std::uint64_t written = WrittenRows(g, line, Row::ElementFirst, Row::ElementLast);
    // Cells of one column lie columnCount apart, so row r of column c is top plus (r minus the
    // first element row) strides.
    const std::ptrdiff_t stride = g.columnCount();  // from one row of a column to the next
    for (int c = from; c <= to && written; ++c) {
        const ScoreCell* top = static_cast<const ScoreGrid&>(g).find(c, Row::ElementFirst, line);
        if (!top)
            continue;
        for (std::uint64_t rows = written; rows;) {
            // TakeFirstRow removes the lowest row from the mask, so a column's rows are visited
            // top row first.
            const int r = TakeFirstRow(rows, Row::ElementFirst);
            const ScoreCell& cell = top[(r - Row::ElementFirst) * stride];
            if (cell.符号类别 != Sym::StaffNote || cell.共旋律号 != layer)
                continue;
            notes.push_back({c, r});
            // Example: notes two rows below and one row above the middle give 2 against 1, so
            // stems go up; a tie also goes up.
            if (r > Row::Main)
                distanceBelow += r - Row::Main;
            else
                distanceAbove += Row::Main - r;
        }
    }
    const int n = static_cast<int>(notes.size());
    if (n < 2)
        return;
    const bool stemsUp = layer == 3 || distanceBelow >= distanceAbove;
    int k = 0;
    for (Position p : notes) {
        ScoreCell& note = g.at(p.column, p.row, line);
        // Only a rest shows the message; a note too long returns silently; notes already marked
        // keep their marks until undone.
        if (note.增减时线 < 24 || note.音符头 == 2) {
            if (note.音符头 == 2)
                messageBox(ManualGroupFailedText, BoxStyle::okOnly, messages().AppTitle.toStdString());
            return;
        }
        RecordUndoCell(p.column, p.row, line);
        note.共组合标 = groupMark(++k, n);
        note.共颠倒标 = stemsUp ? 0 : 1;
        if (note.共旋律号 != 0)
            note.共颠倒标 = 0;
    }
}

void ClearGroupFlags(int column, int row, int line)
{
    ClearGroupFlagsBetween(FindMeasureStart(column, row, line), FindMeasureEnd(column, row, line), line);
}

void ClearGroupFlagsBetween(int first, int last, int line)
{
    ScoreGrid& g = grid();
    // Rows never written hold no note: only the others are read.
    const std::uint64_t written = WrittenRows(g, line, Row::ElementFirst, Row::ElementLast);
    if (!written)
        return;
    const LineColumns columns = ColumnsOfLine(g, line, first, last);
    for (int c = columns.from; c <= columns.to; ++c) {
        // Empty columns hold no note, so their rows are not read.
        if (!columns.filled(c))
            continue;
        for (std::uint64_t rows = written; rows;) {
            const int r = TakeFirstRow(rows, Row::ElementFirst);
            const ScoreCell& note = columns.cell(c, r);
            if (note.符号类别 != Sym::StaffNote || note.共组合标 == 0)
                continue;
            RecordUndoCell(c, r, line);
            // The write goes through the grid, as columns hands out read-only cells.
            g.at(c, r, line).共组合标 = 0;
        }
    }
}

}  // namespace sonorel
