/*
 * Carries out the clicks of the two-click tools once the placement has prepared the cell, and
 * erases curve marks. PlaceCurveClick sends a numbered line to numberedCurves and a staff line to
 * MarkCurveHead and then MarkCurveTail, and falls through to the volta and then the hairpin. Each
 * tool keeps its state in a settings field. The head click stores its position with storeHead, and
 * the tail click reads it back through HeadColumn, HeadRow and HeadLine. A tail that comes before
 * the head in reading order swaps the two marks. Every cell is recorded for undo before it is
 * written.
 */
#include "edit/curve_clicks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "edit/begin_undo_step.h"
#include "edit/curve_clashes.h"
#include "edit/curve_tools.h"
#include "edit/input_tool.h"
#include "edit/place_symbol.h"
#include "edit/sort_chord_rows.h"
#include "marks/curve_shape.h"
#include "marks/curve_token.h"
#include "model/cell_ops.h"
#include "model/curve_input_hooks.h"
#include "model/layout_coordinates.h"
#include "model/score_header.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/undo.h"
#include "model/view_hooks.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

using curve_tools::HeadColumn;
using curve_tools::HeadLine;
using curve_tools::HeadRow;
using curve_tools::NumberedCurve;
using curve_tools::PendingStaffKind;
using curve_tools::ReversedTail;
using curve_tools::Slur;
using curve_tools::Tie;
using curve_tools::Tuplet;
using curve_tools::StaffKind;
using curve_tools::StaffKinds;

// Shown when a staff tail lies in neither the head's voice nor the head's system.
constexpr const char* MsgInputError = "输入错误";
// Shown when a numbered tie joins notes that samePitch finds different, and only while
// autoSlurType is 0; the tie is still written.
constexpr const char* MsgTieDifferentPitch =
    "系统检测到所连线音符是不同音高，您可能误用了延音线，请使用圆滑线重新连（供参考）。"
    "延音线表示音的延长，圆滑线表示音的平滑演奏。";

void message(const std::string& text)
{
    // Shows nothing when the placement has set no showMessage hook.
    if (const auto& f = placementHooks().showMessage)
        f(text);
}

std::string sameAdvice()
{
    // Shown when a slur joins two notes of the same pitch.
    return messages().MsgSlurTieAdvice.toStdString();
}

ScoreCell* cellAt(int column, int row, int line)
{
    // Null outside the grid; every caller below checks for it or goes through typeAt.
    return grid().find(column, row, line);
}

int typeAt(int column, int row, int line)
{
    const ScoreCell* c = cellAt(column, row, line);
    // A missing cell reads as type 0.
    return c ? c->符号类别 : 0;
}

bool isNoteCell(int column, int row, int line)
{
    return typeAt(column, row, line) == Sym::JianpuNote;
}

void setText(int column, int row, int line, std::string_view text)
{
    // Does nothing on a missing cell, so no undo record is made for it.
    if (ScoreCell* c = cellAt(column, row, line)) {
        RecordUndoCell(column, row, line);
        c->文本串 = text;
    }
}

// The parameter order is column, line, row, unlike the other helpers; the values are stored as
// floats and read back whole by HeadColumn, HeadRow and HeadLine.
void storeHead(int column, int line, int row)
{
    SettingsArray& s = settings();
    s[S::curveHeadColumn] = static_cast<float>(column);
    s[S::curveHeadLine] = static_cast<float>(line);
    s[S::curveHeadRow] = static_cast<float>(row);
}

void releaseButton(const char* key)
{
    // A key with no button is passed over without error.
    ToolBarModel& bars = toolBarModel();
    if (const ToolButtonState* b = bars.find(key))
        bars.setPressed(b->bar, key, false);
}

// The end of a tuplet, slur or tie: re-armed while slurProcessMany is on,
// else the button released and the input tool brought back.
void endCurve(int field, const char* key)
{
    // Setting the field to 2 rather than leaving it at 0 lets the next click be a new head.
    SettingsArray& s = settings();
    s[field] = 0;
    if (s[S::slurProcessMany] != 0) {
        s[field] = 2;
    } else {
        releaseButton(key);
        RestoreInputTool();
    }
    RequestRedraw();
}

// The pitch of a numbered note: its degree and the octave mark above it.
bool samePitch(int c1, int l1, int c2, int l2, int row)
{
    // Both cells are read at the same row, so the head row is used for both notes; a missing cell
    // never matches.
    const ScoreCell* a = cellAt(c1, row, l1);
    const ScoreCell* b = cellAt(c2, row, l2);
    if (!a || !b || a->音符头 != b->音符头)
        return false;
    // The octave mark is compared by type only, one row above the note.
    return typeAt(c1, row - 1, l1) == typeAt(c2, row - 1, l2);
}

bool samePitchNotRest0(int c1, int l1, int c2, int l2, int row)
{
    // When the first cell's note head is 0 the pair never counts as the same pitch.
    const ScoreCell* a = cellAt(c1, row, l1);
    return a && a->音符头 != 0 && samePitch(c1, l1, c2, l2, row);
}

// A mark written as a text on a note cell, else as a type.
void writeMark(int column, int row, int line, const char* text, int type, bool wholeColumn)
{
    // With wholeColumn the text goes through the string form of SetCellType, which writes the
    // whole column; otherwise it goes into the clicked cell alone.
    if (isNoteCell(column, row, line)) {
        if (wholeColumn)
            SetCellType(column, row, line, std::string(text));
        else
            setText(column, row, line, text);
    } else {
        SetCellType(column, row, line, type);
    }
}


// The tail always goes on the head's row. For example, a head at column 10 and a tail clicked at
// column 6 on the same line put the head mark at 6 and the tail mark at 10.
void numberedTail(const NumberedCurve& k, int column, int line)
{
    const int row = HeadRow();
    if (!ReversedTail(column, line)) {
        writeMark(column, row, line, k.tailText, k.tailType, k.wholeColumn);
    } else {
        writeMark(column, row, line, k.headText, k.headType, k.wholeColumn);
        writeMark(HeadColumn(), row, HeadLine(), k.tailText, k.tailType, k.wholeColumn);
    }
}

// The tools are tried as tuplet, slur, tie; the first one whose state is 2 or 1 takes the click,
// and None means none of them is pending.
CurveClick numberedCurves(int column, int row, int line)
{
    SettingsArray& s = settings();
    if (s[S::tupletToolState] == 2) {
        writeMark(column, row, line, Tuplet.headText, Tuplet.headType, true);
        s[S::tupletToolState] = 1;
        storeHead(column, line, row);
        return CurveClick::QuickRedraw;
    }
    if (s[S::tupletToolState] == 1) {
        numberedTail(Tuplet, column, line);
        endCurve(Tuplet.field, Tuplet.key);
        return CurveClick::Ended;
    }
    if (s[S::slurToolState] == 2) {
        // A slur head marks only the clicked cell, while tuplets and ties mark the whole column.
        writeMark(column, row, line, Slur.headText, Slur.headType, false);
        s[S::slurToolState] = 1;
        storeHead(column, line, row);
        return CurveClick::QuickRedraw;
    }
    if (s[S::slurToolState] == 1) {
        numberedTail(Slur, column, line);
        // Compares the tail with the head at the head's row, and advises a tie when the pitches
        // match.
        if (samePitchNotRest0(column, line, HeadColumn(), HeadLine(), HeadRow()))
            message(sameAdvice());
        endCurve(Slur.field, Slur.key);
        return CurveClick::Ended;
    }
    if (s[S::tieToolState] == 2) {
        // Off the chord rows the click is Ended with the state still 2, so the tool keeps waiting
        // for a head.
        if (!IsChordRow(row))
            return CurveClick::Ended;
        // The head goes to the main row whatever chord row was clicked; a
        // note there takes the text, so the note is kept. A note that ends a
        // tie keeps its mark for now: the tail click chains the ties.
        if (!TieChainsThrough(column, Row::Main, line, Tie.tailText))
            writeMark(column, Row::Main, line, Tie.headText, Tie.headType, true);
        // The clicked row is stored even though the mark went to the main row; the tail mark is
        // written at this stored row.
        s[S::tieToolState] = 1;
        storeHead(column, line, row);
        return CurveClick::QuickRedraw;
    }
    if (s[S::tieToolState] == 1) {
        if (!IsChordRow(row))
            return CurveClick::Ended;
        // The warning comes before anything is written and does not stop the tie.
        if (s[S::autoSlurType] == 0 && !samePitch(column, line, HeadColumn(), HeadLine(), HeadRow()))
            message(MsgTieDifferentPitch);
        if (!ReversedTail(column, line)) {
            // A tie from a note that ends a tie, or onto a note that begins
            // one, makes one chain: the mark between the two ties goes and
            // the chain runs on through that note.
            if (TieChainsThrough(HeadColumn(), Row::Main, HeadLine(), Tie.tailText))
                SetCellType(HeadColumn(), Row::Main, HeadLine(), std::string());
            // When the tail note begins a tie, its head mark is cleared and nothing new is
            // written, so the chain runs on to that tie's tail.
            if (TieChainsThrough(column, HeadRow(), line, Tie.headText))
                SetCellType(column, HeadRow(), line, std::string());
            else
                writeMark(column, HeadRow(), line, Tie.tailText, Tie.tailType, true);
        } else {
            // A reversed tie swaps its marks through numberedTail and never chains.
            numberedTail(Tie, column, line);
        }
        endCurve(Tie.field, Tie.key);
        return CurveClick::Ended;
    }
    return CurveClick::None;
}

// A volta mark on row 16 of every line of the system, with the label.
void voltaOnSystem(int type, int column, int line)
{
    PutSymbolOnSystem(type, column, Row::VoltaText, line);
    const int voices = settings().voices();
    const int first = line / voices * voices;
    // The same text that 跳转rt returns goes on each line of the system.
    const std::string label = 跳转rt();
    for (int l = first; l < first + voices; ++l)
        setText(column, Row::VoltaText, l, label);
}

// Unlike the curves, the volta ends after its tail even while slurProcessMany is on.
CurveClick volta(int column, int line)
{
    SettingsArray& s = settings();
    if (s[S::voltaToolState] == 2) {
        voltaOnSystem(Sym::VoltaStart, column, line);
        s[S::voltaToolState] = 1;
        // The stored row is the label row, whatever row was clicked.
        storeHead(column, line, Row::VoltaText);
        return CurveClick::QuickRedraw;
    }
    if (s[S::voltaToolState] == 1) {
        if (!ReversedTail(column, line)) {
            voltaOnSystem(Sym::VoltaEnd, column, line);
        } else {
            voltaOnSystem(Sym::VoltaStart, column, line);
            voltaOnSystem(Sym::VoltaEnd, HeadColumn(), HeadLine());
        }
        s[S::voltaToolState] = 0;
        releaseButton("a74");
        RestoreInputTool();
        RequestRedraw();
        return CurveClick::Ended;
    }
    return CurveClick::None;
}

// The head click writes the start type at the clicked cell itself.
CurveClick hairpin(int column, int row, int line)
{
    SettingsArray& s = settings();
    if (s[S::hairpinToolState] == 2) {
        SetCellType(column, row, line, Sym::Hairpin1Start);
        s[S::hairpinToolState] = 1;
        storeHead(column, line, row);
        return CurveClick::QuickRedraw;
    }
    if (s[S::hairpinToolState] != 1)
        return CurveClick::None;
    const int hl = HeadLine();
    int endRow = row;
    if (line > hl)
        endRow = HeadRow() - 3;
    else if (line < hl)
        endRow = HeadRow() + 3;
    // The end stays among the element rows: rows 45..47 hold the structure
    // marks, the fill counter and the selection.
    endRow = std::clamp(endRow, static_cast<int>(Row::ElementFirst), static_cast<int>(Row::ElementLast));
    // A tail in the head's own column or to its left counts as backward: the tail cell gets the
    // second start and the head cell is turned into the second end.
    const bool forward = HeadColumn() < column;
    // When the end cell or the counter cell is missing nothing is written, but the tool still ends
    // below.
    if (cellAt(column, endRow, hl) && cellAt(column, Row::Counter, hl)) {
        SetCellType(column, endRow, hl, forward ? Sym::Hairpin1End : Sym::Hairpin2Start);
        RecordUndoCell(column, Row::Counter, hl);
        // The counter cell's type is used as a count and is raised once for each hairpin end
        // written.
        ++grid()(column, Row::Counter, hl).符号类别;
        if (!forward)
            SetCellType(HeadColumn(), HeadRow(), hl, Sym::Hairpin2End);
    }
    // Hairpins are never re-armed: the tool always ends after its tail.
    s[S::hairpinToolState] = 0;
    releaseButton("a73");
    RestoreInputTool();
    RequestRedraw();
    return CurveClick::Ended;
}


// A staff note keeps its type; any other cell takes typeIfNoNote. The token is merged into the
// text the cell already holds.
void writeToken(int column, int row, int line, std::string_view prefix, const CurveFields& f, int typeIfNoNote)
{
    ScoreCell* c = cellAt(column, row, line);
    if (!c)
        return;
    RecordUndoCell(column, row, line);
    if (c->符号类别 != Sym::StaffNote)
        c->符号类别 = static_cast<std::int16_t>(typeIfNoNote);
    // Other tokens in the text are kept; BuildCurveToken adds the token for this prefix.
    c->文本串 = BuildCurveToken(c->文本串.str(), prefix, f);
}

// Only the token with this prefix is removed; the cell's type is left as it is.
void removeToken(int column, int row, int line, std::string_view prefix)
{
    if (ScoreCell* c = cellAt(column, row, line)) {
        RecordUndoCell(column, row, line);
        c->文本串 = RemoveCurveToken(c->文本串.str(), prefix);
    }
}

// Only bit 0 of curveFlags is changed.
void setCurveFlag(int column, int row, int line, bool on)
{
    if (ScoreCell* c = cellAt(column, row, line)) {
        RecordUndoCell(column, row, line);
        c->curveFlags = static_cast<std::uint8_t>(SetBit(c->curveFlags, 0, on));
    }
}

long mapped(const BoundedArray<std::int32_t, -1, 1999>& map, long index)
{
    // An index outside the map reads as 0.
    return map.contains(index) ? map[index] : 0;
}

}  // namespace

void SetCellType(int column, int row, int line, int type)
{
    // A missing cell is passed over and leaves no undo record.
    if (ScoreCell* c = cellAt(column, row, line)) {
        RecordUndoCell(column, row, line);
        c->符号类别 = static_cast<std::int16_t>(type);
    }
}

// When several tools are at 2, the last match in StaffKinds writes the head, and every tool at 2
// then moves to 1.
bool MarkCurveHead(int column, int row, int line)
{
    SettingsArray& s = settings();
    const StaffKind* kind = PendingStaffKind(2);
    ScoreCell* c = cellAt(column, row, line);
    // False when no tool waits for a head or the cell is missing, so PlaceCurveClick goes on to
    // the tail.
    if (!kind || !c)
        return false;
    CurveFields f;
    f.id = static_cast<int>(NextCurveId());
    writeToken(column, row, line, kind->head, f, Sym::SlurStart);
    for (const StaffKind& k : StaffKinds)
        if (s[k.field] == 2)
            s[k.field] = 1;
    storeHead(column, line, row);
    return true;
}

int MarkCurveTail(int column, int row, int line)
{
    SettingsArray& s = settings();
    const StaffKind* kind = PendingStaffKind(1);
    if (!kind)
        return 0;
    const int hc = HeadColumn(), hr = HeadRow(), hl = HeadLine();
    const int voices = s.voices();
    const bool sameVoice = line % voices == hl % voices;
    const bool sameSystem = line / voices == hl / voices;
    if (!sameVoice && !sameSystem) {
        message(MsgInputError);
        // Every tool at 1 goes back to 2, so the next click is a head again.
        for (const StaffKind& k : StaffKinds)
            if (s[k.field] == 1)
                s[k.field] = 2;
        // Only the head token of the first click goes; the cell keeps its
        // other tokens and its type.
        removeToken(hc, hr, hl, kind->head);
        return 0;
    }
    // A click on the head's own cell counts as right to left.
    const bool rightToLeft = hl > line || (hl == line && hc >= column);
    // Only a slur spanning two columns is offered to the shape hook; the hook may change the chord
    // before the token fields are read.
    if (kind->field == S::slurToolState && hc != column) {
        const auto& tables_ = tables();
        const double headX = ColumnToXFloat(hc, line), clickX = ColumnToX(column, line);
        const double headY = static_cast<double>(LineTopY(hr, mapped(tables_.lineMap2, hl)));
        const double clickY = static_cast<double>(LineTopY(row, mapped(tables_.lineMap2, line)));
        const double leftX = rightToLeft ? clickX : headX, leftY = rightToLeft ? clickY : headY;
        const double rightX = rightToLeft ? headX : clickX, rightY = rightToLeft ? headY : clickY;
        CurveChord chord;
        chord.meanRow = (row + hr) / 2.0;
        // Positions are scaled down by 15; only x1 is rounded to a whole number.
        chord.x1 = std::lround(leftX / 15);
        chord.y1 = leftY / 15;
        chord.x2 = rightX / 15;
        chord.y2 = rightY / 15;
        if (const auto& shape = curveInputHooks().shapeCurve)
            shape(chord);
    }
    // A tail on a line that is no staff line writes nothing and returns 0, and the tool stays at
    // 1.
    if (!IsStaffLine(line))
        return 0;
    // Bit 0 of both ends records whether the curve stays within one system.
    setCurveFlag(column, row, line, sameSystem);
    setCurveFlag(hc, hr, hl, sameSystem);
    const 贝赛尔几何& shape = curveShape();
    CurveFields f;
    // The id and the four shape ratios go into both tokens when the clicks run right to left.
    f.id = scoreHeader().curveIdCounter;
    f.a1 = shape.二点比弧;
    f.r1 = shape.二点比长;
    f.a2 = shape.三点比弧;
    f.r2 = shape.三点比长;
    if (!rightToLeft) {
        writeToken(column, row, line, kind->tail, f, Sym::SlurEnd);
    } else {
        writeToken(column, row, line, kind->head, f, Sym::SlurStart);
        // The old head cell keeps only the tail: its head token goes first.
        removeToken(hc, hr, hl, kind->head);
        writeToken(hc, hr, hl, kind->tail, f, Sym::SlurEnd);
    }
    // The same-pitch advice is based on the row alone: a slur whose ends share a row gets it.
    if (kind->field == S::slurToolState && row == hr)
        message(sameAdvice());
    // Every tool at 1 is cleared, then only the tool that completed is re-armed while
    // slurProcessMany is on.
    for (const StaffKind& k : StaffKinds)
        if (s[k.field] == 1)
            s[k.field] = 0;
    if (s[S::slurProcessMany] == 0) {
        releaseButton(kind->key);
        RestoreInputTool();
    } else {
        s[kind->field] = 2;
    }
    RequestRedraw();
    // -2 is the only result that tells PlaceCurveClick the curve was completed.
    return -2;
}

// False whenever a tuplet or slur is pending, the line is a staff line, the row is no chord row,
// or the main-row note does not end a tie through its whole column.
bool TakeTieChainHead(int column, int row, int line)
{
    SettingsArray& s = settings();
    if (IsStaffLine(line) || s[S::tieToolState] != 2 || !IsChordRow(row))
        return false;
    // A pending tuplet or slur takes the click first.
    for (int f : {S::tupletToolState, S::slurToolState})
        if (s[f] == 1 || s[f] == 2)
            return false;
    if (!TieChainsThrough(column, Row::Main, line, Tie.tailText))
        return false;
    // Nothing is written; the tool moves to 1 so the tail click can chain the ties.
    s[S::tieToolState] = 1;
    storeHead(column, line, row);
    return true;
}

// Volta and hairpin are tried on both kinds of line, after the curve tools have passed the click
// on.
CurveClick PlaceCurveClick(int column, int row, int line)
{
    if (!IsStaffLine(line)) {
        if (CurveClick r = numberedCurves(column, row, line); r != CurveClick::None)
            return r;
    } else {
        if (MarkCurveHead(column, row, line))
            return CurveClick::QuickRedraw;
        if (MarkCurveTail(column, row, line) == -2)
            return CurveClick::Ended;
    }
    if (CurveClick r = volta(column, line); r != CurveClick::None)
        return r;
    return hairpin(column, row, line);
}

void EraseCurveAt(int column, int row, int line)
{
    // When clefAddingManual is 0, the column's counter is recorded before any stage runs.
    const bool manual = settings()[S::clefAddingManual] != 0;
    auto filled = [](int c, int r, int l) {
        const ScoreCell* cell = grid().find(c, r, l);
        return cell && (cell->符号类别 != 0 || !cell->文本串.str().empty());
    };
    enum { Texts, BelowMark, AboveMark } stage;
    // Staff lines and chord rows clear the clicked cell's text; the two lists of rows, each six
    // apart, clear the cell below or above the clicked one; any other row leaves the erase without
    // an undo step.
    if (IsStaffLine(line) || IsChordRow(row))
        stage = Texts;
    else if (row == 25 || row == 19 || row == 13 || row == 7 || row == 1)
        stage = BelowMark;
    else if (row == 21 || row == 15 || row == 9 || row == 3 || row == -3)
        stage = AboveMark;
    else
        return;
    // An erase is an edit of its own: undoing it leaves the edit before it.
    BeginUndoStep();
    if (!manual)
        RecordUndoCell(column, Row::Counter, line);
    switch (stage) {
    case Texts:
        // Only the text is cleared; the cell's type stays.
        if (filled(column, row, line)) {
            RecordUndoCell(column, Row::Counter, line);
            setText(column, row, line, "");
        }
        break;
    case BelowMark:
        if (filled(column, row - 1, line)) {
            RecordUndoCell(column, row - 1, line);
            RecordUndoCell(column, Row::Counter, line);
            ClearCell(column, row - 1, line);
        }
        // After the mark is cleared, a cell two rows up whose type is 1 to 3 is set back to a
        // numbered note.
        if (const int t = typeAt(column, row - 2, line); t >= 1 && t <= 3)
            SetCellType(column, row - 2, line, Sym::JianpuNote);
        break;
    case AboveMark:
        // An AboveMark click clears only the cell below it and changes no other type.
        if (filled(column, row + 1, line)) {
            RecordUndoCell(column, row + 1, line);
            RecordUndoCell(column, Row::Counter, line);
            ClearCell(column, row + 1, line);
        }
        break;
    }
    RequestRedraw();
}

}  // namespace sonorel
