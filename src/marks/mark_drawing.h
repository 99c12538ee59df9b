#pragma once
// The mark drawing the main redraw calls: curve and span marks of numbered
// lines, token curves, staff hooks, bar lines and repeat marks, line labels,
// clefs, column marks and grace digits. Each entry point is called at its
// place in the pass with the arguments given here.
//
// Coordinates are twips on the current drawing target; columns, rows and
// lines are grid positions and `d` the display position of the line drawn.

namespace sonorel {

// Numbered-notation curve and span marks. A head records its cell; its tail
// draws the figure from the head to itself. x, y: the centre of the cell.
void BeginTuplet(double x, double y, long column, long row, long line, long d);
void EndTuplet(double x, double y, long column, long row, long line, long d);
void BeginSlur(double x, double y, long column, long row, long line, long d);
void EndSlur(double x, double y, long column, long row, long line, long d);
void BeginTie(double x, double y, long column, long row, long line, long d);
void EndTie(double x, double y, long column, long row, long line, long d);
void BeginTextSpan(double x, double y, long column, long row, long line, long d);
void EndTextSpan(double x, double y, long column, long row, long line, long d);
void BeginBracketSpan(double x, double y, long column, long row, long line, long d);
void EndBracketSpan(double x, double y, long column, long row, long line, long d);
void BeginBracketSpan2(double x, double y, long column, long row, long line, long d);
void EndBracketSpan2(double x, double y, long column, long row, long line, long d);

// Called for every drawn column after its rows (row 46): the figures still
// open at a line's start come in from its left edge, those open at its end
// run off the right edge.
void ResetPendingMarksAtLineEdge(long column, long row, long line, long d);
void CloseOpenCurves(long column, long row, long line, long d);

// Token curves of a cell (staff lines); one arc or bracket between two
// fractional columns. DrawSlurArc may move `x0` (a head before the first
// note column) and returns the arc's height in rows.
void DrawCellCurves(long column, long row, long line);
float DrawSlurArc(double& x0, double y0, double x1, double y1, long line0, long d, int kind, double& rowLift,
                  double a1, double r1, double a2, double r2);

// Staff-note hooks: the staff note head (with its chord's ledger lines, stem
// and flags) and the staff beam of a group's last note. Neither writes a
// cell; `layer` comes back as it went in.
void DrawStaffHook(long d, long column, long row, long line);
void DrawStaffConnectionHook(long d, long column, long row, long line, int& layer, double factor);
// A slur or tie of a staff line, handed on by the arc routine.
struct StaffCurveShape;
void StaffCurveHook(double x0, double y0, double x1, double y1, long line0, long d, int kind,
                    const StaffCurveShape& shape);
// The five staff lines of a staff line, before its columns.
void DrawStaffLineFrame(long line, long d, long fromColumn, long toColumn, bool partial);
// Starts a drawing pass of the staff notation.
void ResetStaffDrawing();

// The dotted extension of an octave-line mark.
void DrawDashedLine(long column, long row, long line);
// The clef and key signature of a staff line's key cell; y is that of row 25.
void DrawClefGlyphs(int clefCode, int keyCount, double x, double& y, long d);

// The grace digits gathered into graceDigitRow() by the cell drawing.
void DrawDigitRow(long column, long row, long line);

// One bar line or structure mark (row 45). `caller` is 0 from the redraw;
// x and y come in as the cell's centre and are replaced by the routine's own.
void DrawBarLineMarks(int caller, long column, long row, double& x, long column2, double& y, long line, long d,
                      int type, int checkFlag);
// Empties the bar-span tables at the start of every pass.
void ClearRepeatTables();

// The page furniture of a whole redraw, and the labels at a line's start.
void DrawColumnMarks(long d);
void DrawLineLabels(long line, long d);

}  // namespace sonorel
