/*
 * Sends the head and tail marks of numbered-line figures to where they are kept: slurs to the slur
 * stack, every other figure to one PendingSpan record per kind (per row for ties) in
 * pendingSpans(). A head draws its editing marker and fills its record. A tail draws the figure
 * from that record and then empties it: hairpins through EndHairpin, tuplets with their count,
 * ties as arcs, and volta brackets risen over the tuplet numbers. StartSpansAtLineStart points the
 * records at the line's left edge so that a tail without a head on the line draws from there.
 * CloseSpansAtLineEnd draws what is still open up to the line end.
 */
#include "marks/numbered_spans.h"

#include <QString>
#include <algorithm>
#include <string>

#include "marks/arc_clearance.h"
#include "marks/mark_metrics.h"
#include "marks/numbered_hairpins.h"
#include "marks/numbered_slurs.h"
#include "marks/note_arcs.h"
#include "marks/pending_spans.h"
#include "marks/slur_arc.h"
#include "marks/tuplet_number.h"
#include "marks/volta_brackets.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

bool isHairpin(SpanFigure figure)
{
    return figure == SpanFigure::HairpinOpening || figure == SpanFigure::HairpinClosing;
}

// Gives the record a figure keeps between head and tail. It is nullptr for slurs, which use the
// slur stack, and for a tie row outside the ties array's bounds; either way the caller does
// nothing more.
PendingSpan* recordOf(SpanFigure figure, long row)
{
    PendingSpans& p = pendingSpans();
    switch (figure) {
    case SpanFigure::Tuplet: return &p.tuplet;
    case SpanFigure::Volta: return &p.textSpan;
    case SpanFigure::HairpinOpening: return &p.bracket1;
    case SpanFigure::HairpinClosing: return &p.bracket2;
    case SpanFigure::Tie: return decltype(p.ties)::contains(row) ? &p.ties[row] : nullptr;
    case SpanFigure::Slur: break;
    }
    return nullptr;
}

// The editing aid at a mark: its letters above left of the cell, on the screen only.
void drawMarker(const SpanCell& cell, const char* letters, bool circle)
{
    // Only the screen canvas gets the marker, so printing or hidden editing aids draw nothing.
    Canvas* screen = drawingTargets().Pic0;
    if (!screen || !ShowEditingAids())
        return;
    if (circle)
        screen->circle(cell.x, cell.y, 60);
    screen->setFontName(DefaultFont());
    screen->setFontSize(SlotSize(FontSlotNo::Slot10));
    screen->setCurrentX(cell.x - 60);
    screen->setCurrentY(cell.y - 100);
    screen->print(QString::fromUtf8(letters));
}

long lineStartColumn()
{
    // The axis that mirrored arcs turn about: with a first note column of 5 it is 4.
    return grid().firstNoteColumn() - 1;
}

// The arc of a tie or tuplet from its recorded head to the tail cell (see
// NoteArcEndsOf). Returns the arc's top.
double drawNoteArc(const PendingSpan& head, const SpanCell& tail, int kind)
{
    const NoteArcEnds ends = NoteArcEndsOf(head, tail.column, tail.row, tail.line);
    double column0 = ends.column0, rowLift = 0;
    const double height = DrawArcFigure(column0, ends.row0, ends.column1, ends.row1, tail.d, kind, rowLift);
    // The top y comes from the head row, the rowLift that DrawArcFigure hands back and the arc's
    // height.
    return ArcTopY(ends.row0, rowLift, height, tail.d);
}

void endTuplet(const PendingSpan& head, const SpanCell& tail)
{
    // The number's place is worked out from the same ends before the arc is drawn, with its count
    // running from the head, or the first column, to the tail.
    const TupletNumberPlace number = TupletNumberPlaceOf(head, tail.column, tail.row, tail.line, tail.d);
    drawNoteArc(head, tail, ArcKind::Arc);
    DrawTupletNumber(number.count, number.x, number.arcTop);
}

// A volta bracket drawn as it rises over the tuplet numbers under it: its
// rows moved up by the lift.
void drawVolta(double x0, double row0, double x1, double row1, long d, int kind, double lift)
{
    // The lift is in y units; dividing it by the row step turns it into rows, so both ends rise by
    // the same amount.
    const double rows = lift / GetRowStep();
    double rowLift = 0;
    DrawArcFigure(x0, row0 - rows, x1, row1 - rows, d, kind, rowLift);
}

void endVolta(const PendingSpan& head, const SpanCell& tail)
{
    double x0 = static_cast<double>(head.startColumn);
    double row = static_cast<double>(head.startRow);
    // A head from another line starts the bracket at the first column; at or left of that column
    // the start takes the tail's row, so the bracket is level.
    if (head.startLine != tail.line)
        x0 = static_cast<double>(grid().firstColumn());
    if (x0 <= grid().firstColumn())
        row = static_cast<double>(tail.row);
    drawVolta(x0, row, static_cast<double>(tail.column), static_cast<double>(tail.row), tail.d, ArcKind::Volta,
              VoltaLiftAtTail(tail.line, tail.d, tail.column, tail.row));
}

// A tie or tuplet still open at the line end: the left half of an arc
// mirrored about the line end.
void cutNoteArc(PendingSpan& r, long column, long line, long d)
{
    // Only a real head on this line is drawn: line-start heads (LineStartRow) and heads of other
    // lines are just emptied. The end x mirrors the head about the line end, as for slurs.
    if (r.startColumn != 0 && r.startRow != LineStartRow && r.startLine == line) {
        const double lift = OctaveDotLiftRows(r.startColumn, r.startRow, r.startLine);
        double x0 = static_cast<double>(r.startColumn), rowLift = 0;
        const double y0 = static_cast<double>(r.startRow) - lift;
        DrawArcFigure(x0, y0, static_cast<double>(2 * column - r.startColumn), y0, d, ArcKind::Cut, rowLift);
    }
    // The record is emptied in every case, so no head outlives the line end.
    r = PendingSpan{};
}

// The passes under the bracket's start, risen with the bracket.
void printVoltaPasses(const SpanCell& cell)
{
    const VoltaPasses p = VoltaPassesOf(cell.column, cell.row, cell.line, cell.d);
    // The passes rise by the same lift as the bracket's head, so they stay under it.
    const double lift = VoltaLiftAtHead(cell.line, cell.d, cell.column, cell.row);
    OutSetFontName(DefaultFont());
    OutSetFontSize(p.size);
    OutPrintAt(cell.x + 30, cell.y - 40 - lift, p.text);
}

}  // namespace

void MarkSpanHead(SpanFigure figure, const SpanCell& cell)
{
    // Indexed in the enum's order, six entries; the circle is drawn only for ties and hairpins.
    static constexpr const char* letters[] = {"t", "t2", "t1", "t4", "t5", "t5"};
    drawMarker(cell, letters[static_cast<int>(figure)], figure == SpanFigure::Tie || isHairpin(figure));
    if (figure == SpanFigure::Slur) {
        MarkSlurHead(cell);
        return;
    }
    if (figure == SpanFigure::Volta)
        printVoltaPasses(cell);
    PendingSpan* r = recordOf(figure, cell.row);
    if (!r)
        return;
    // A tie head whose cell text is exactly the tie tag gets state 1 and any other tie head gets
    // 2; every other figure gets 1.
    long state = 1;
    if (figure == SpanFigure::Tie)  // a tagged note chains its tie on to the next notes of its row
        state = grid().get(cell.column, cell.row, cell.line).文本串 == "延音头" ? 1 : 2;
    *r = PendingSpan{cell.column, cell.row, cell.line, state, 0, 0};
}

void MarkSpanTail(SpanFigure figure, const SpanCell& cell)
{
    static constexpr const char* letters[] = {"w", "w2", "w1", "w4", "w5", "w5"};
    drawMarker(cell, letters[static_cast<int>(figure)], isHairpin(figure));
    if (figure == SpanFigure::Slur) {
        MarkSlurTail(cell);
        return;
    }
    PendingSpan* r = recordOf(figure, cell.row);
    if (!r)
        return;
    // Hairpins are ended even when the record is empty: EndHairpin then draws the rest of one cut
    // at the previous system's end.
    if (isHairpin(figure)) {
        EndHairpin(figure, *r, cell);
    } else if (r->startColumn != 0) {
        switch (figure) {
        case SpanFigure::Tuplet: endTuplet(*r, cell); break;
        case SpanFigure::Tie: drawNoteArc(*r, cell, ArcKind::Tie); break;
        case SpanFigure::Volta: endVolta(*r, cell); break;
        default: break;
        }
    }
    *r = PendingSpan{};
}

void ClearNumberedSpans()
{
    // Empties every record and the slur stack, whereas ClearPendingCurves empties only the ties.
    pendingSpans() = PendingSpans{};
    ClearSlurs();
}

void StartSpansAtLineStart(long line)
{
    PendingSpans& p = pendingSpans();
    const long fromStart = lineStartColumn();
    // Unless a tuplet head is already pending on this line, the record becomes a line-start head
    // with ContinuedState. This covers an empty record too, so a tuplet tail without a head still
    // draws from the left edge.
    if (p.tuplet.state == 0 || p.tuplet.startLine != line)
        p.tuplet = PendingSpan{fromStart, LineStartRow, line, ContinuedState, 0, 0};
    StartSlursAtLineStart(line);
    // The volta head goes to the first column, not the line-start column: endVolta then draws the
    // bracket level, and CloseSpansAtLineEnd draws no cut for it.
    p.textSpan.startColumn = grid().firstColumn();
    p.textSpan.startRow = LineStartRow;
    p.textSpan.startLine = line;
    // Every tie row gets a line-start head and keeps its state. cutNoteArc later empties such
    // heads without drawing them.
    for (PendingSpan& tie : p.ties) {
        tie.startColumn = fromStart;
        tie.startRow = LineStartRow;
        tie.startLine = line;
    }
}

void CloseSpansAtLineEnd(long column, long line, long d)
{
    PendingSpans& p = pendingSpans();
    for (PendingSpan& tie : p.ties)
        cutNoteArc(tie, column, line, d);
    // Only a bracket opened on this line runs, level, to the line end; a line-start placeholder or
    // a head from another line is just emptied.
    if (p.textSpan.startColumn != 0 && p.textSpan.startColumn != grid().firstColumn() &&
        p.textSpan.startLine == line) {
        const double row = static_cast<double>(p.textSpan.startRow);
        drawVolta(static_cast<double>(p.textSpan.startColumn), row, static_cast<double>(column), row, d,
                  ArcKind::VoltaCut, VoltaLiftAtLineEnd(line, d));
    }
    p.textSpan = PendingSpan{};
    CutSlursAtLineEnd(column, line, d);
    // A carried line-start tuplet is left in place for the next StartSpansAtLineStart to replace;
    // a tuplet opened on this line is drawn to the end and emptied.
    if (p.tuplet.state != ContinuedState)
        cutNoteArc(p.tuplet, column, line, d);
    // A hairpin's part up to the line end is drawn only when the next system's line holds its tail
    // mark; the record is emptied either way.
    CutHairpin(SpanFigure::HairpinOpening, p.bracket1, column, line, d);
    CutHairpin(SpanFigure::HairpinClosing, p.bracket2, column, line, d);
}

}  // namespace sonorel
