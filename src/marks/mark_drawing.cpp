// The mark drawing's entry points: each hands over to the module that draws it.

#include "marks/mark_drawing.h"

#include "marks/bar_lines.h"
#include "marks/column_marks.h"
#include "marks/grace_digits.h"
#include "marks/grace_notes.h"
#include "marks/line_labels.h"
#include "marks/mark_pass.h"
#include "marks/numbered_spans.h"
#include "marks/slur_arc.h"
#include "marks/staff_beams.h"
#include "marks/staff_chords.h"
#include "marks/staff_curves.h"
#include "marks/staff_notes.h"
#include "marks/token_curves.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

// Packs the arguments, in the order x, y, column, row, line, d, into the record that MarkSpanHead
// and MarkSpanTail take.
void head(SpanFigure figure, double x, double y, long column, long row, long line, long d)
{
    MarkSpanHead(figure, {x, y, column, row, line, d});
}

void tail(SpanFigure figure, double x, double y, long column, long row, long line, long d)
{
    MarkSpanTail(figure, {x, y, column, row, line, d});
}

// The ends of a line are handled only once, on this row.
constexpr long EdgeRow = 46;  // the row the redraw's row walk ends on

}  // namespace

void BeginTuplet(double x, double y, long column, long row, long line, long d)
{
    head(SpanFigure::Tuplet, x, y, column, row, line, d);
}
void EndTuplet(double x, double y, long column, long row, long line, long d)
{
    tail(SpanFigure::Tuplet, x, y, column, row, line, d);
}
void BeginSlur(double x, double y, long column, long row, long line, long d)
{
    head(SpanFigure::Slur, x, y, column, row, line, d);
}
void EndSlur(double x, double y, long column, long row, long line, long d)
{
    tail(SpanFigure::Slur, x, y, column, row, line, d);
}
void BeginTie(double x, double y, long column, long row, long line, long d)
{
    head(SpanFigure::Tie, x, y, column, row, line, d);
}
void EndTie(double x, double y, long column, long row, long line, long d)
{
    tail(SpanFigure::Tie, x, y, column, row, line, d);
}
// Text spans are handled as the Volta figure.
void BeginTextSpan(double x, double y, long column, long row, long line, long d)
{
    head(SpanFigure::Volta, x, y, column, row, line, d);
}
void EndTextSpan(double x, double y, long column, long row, long line, long d)
{
    tail(SpanFigure::Volta, x, y, column, row, line, d);
}
void BeginBracketSpan(double x, double y, long column, long row, long line, long d)
{
    head(SpanFigure::HairpinOpening, x, y, column, row, line, d);
}
void EndBracketSpan(double x, double y, long column, long row, long line, long d)
{
    tail(SpanFigure::HairpinOpening, x, y, column, row, line, d);
}
void BeginBracketSpan2(double x, double y, long column, long row, long line, long d)
{
    head(SpanFigure::HairpinClosing, x, y, column, row, line, d);
}
void EndBracketSpan2(double x, double y, long column, long row, long line, long d)
{
    tail(SpanFigure::HairpinClosing, x, y, column, row, line, d);
}

// This acts only on row 46. At the grid's first column, spans open at the line start are started.
// At the column before the last, open token curves are drawn to the line end.
void ResetPendingMarksAtLineEdge(long column, long row, long line, long d)
{
    if (row != EdgeRow)
        return;
    const ScoreGrid& g = grid();
    if (column == g.firstColumn())
        StartSpansAtLineStart(line);
    else if (column == g.lastColumn() - 1)
        DrawOpenTokenCurvesToLineEnd(line, d);
}

// The row is not consulted. Open spans are closed only at the column before the last.
void CloseOpenCurves(long column, long, long line, long d)
{
    if (column == grid().lastColumn() - 1)
        CloseSpansAtLineEnd(column, line, d);
}

void DrawCellCurves(long column, long row, long line)
{
    DrawTokenCurves(column, row, line);
}

// Wraps the two angle and radius pairs in a 'U' slur shape and narrows the arc routine's height to
// float.
float DrawSlurArc(double& x0, double y0, double x1, double y1, long, long d, int kind, double& rowLift, double a1,
                  double r1, double a2, double r2)
{
    const StaffCurveShape shape{StaffCurvePart::Slur, 'U', a1, r1, a2, r2};
    return static_cast<float>(DrawArcFigure(x0, y0, x1, y1, d, kind, rowLift, &shape));
}

void DrawStaffHook(long d, long column, long row, long line)
{
    DrawStaffNote(d, column, row, line);
}

// The layer goes to the beam group by reference, so any change it makes comes back to the caller.
void DrawStaffConnectionHook(long d, long column, long row, long line, int& layer, double)
{
    DrawStaffBeamGroup(d, column, row, line, layer);
}

void StaffCurveHook(double x0, double y0, double x1, double y1, long, long d, int kind, const StaffCurveShape& shape)
{
    DrawStaffCurve(x0, y0, x1, y1, d, kind, shape);
}

void DrawStaffLineFrame(long line, long d, long fromColumn, long toColumn, bool partial)
{
    DrawStaffLines(line, d, fromColumn, toColumn, partial);
}

void ResetStaffDrawing()
{
    ResetStaffChords();
}

void DrawDashedLine(long column, long row, long line)
{
    DrawOctaveLineDots(column, row, line);
}

void DrawClefGlyphs(int clefCode, int keyCount, double x, double& y, long d)
{
    DrawStaffClef(clefCode, keyCount, x, y, d);
}

// Draws from the row that the cell drawing has gathered into the shared graceDigitRow().
void DrawDigitRow(long column, long row, long line)
{
    DrawGraceDigits(graceDigitRow(), column, row, line);
}

// Only the ColumnMarks value keeps its caller. Every other value, including 0, is treated as the
// redraw.
void DrawBarLineMarks(int caller, long column, long row, double&, long, double&, long line, long d, int type,
                      int checkFlag)
{
    const BarMarkCaller who = caller == static_cast<int>(BarMarkCaller::ColumnMarks) ? BarMarkCaller::ColumnMarks
                                                                                    : BarMarkCaller::Redraw;
    DrawBarMark({who, column, row, line, d, type, checkFlag});
}

// Starting a mark pass clears the span tables and also snapshots the section settings.
void ClearRepeatTables()
{
    StartMarkPass();
}

void DrawColumnMarks(long)
{
    DrawPageColumnMarks();
}

void DrawLineLabels(long line, long d)
{
    DrawLineStartLabels(line, d);
}

}  // namespace sonorel
