#pragma once
// The one routine that draws every arc and bracket of the curve and span
// marks: tuplet arcs, slurs and ties, the parts of curves cut at a line end,
// volta brackets and hairpin legs.
//
// Ends are given as fractional grid columns and rows of the line shown at a
// display position. Arcs are parts of an ellipse above their ends, lifted
// three rows above the end rows on numbered lines; a span of more than six
// columns keeps the height of a six-column arc. A curve that starts before
// the first note column (it comes in from the previous system) draws only
// its right half, one that ends after the last column only its left half.

#include <QLineF>
#include <vector>

namespace sonorel {

struct StaffCurveShape;

namespace ArcKind {
inline constexpr int Arc = 0;        // tuplet arcs, slurs of numbered lines
inline constexpr int Tie = 1;        // ties of numbered lines
inline constexpr int Cut = 2;        // token curves, parts cut at a line end; flat beyond six columns
inline constexpr int Volta = 3;      // a line with a stroke down at each end
inline constexpr int VoltaCut = 4;   // a line with a stroke down at its start only
inline constexpr int Line = 5;       // a straight line (hairpin legs)
inline constexpr int Legacy = 6;     // legacy curve cells: an arc never lifted
}  // namespace ArcKind

// Draws the figure from (x0, y0) to (x1, y1) on the line shown at display
// position `position`. A head before the first note column moves half a
// column right (x0 is changed). `rowLift` receives the lift of the arc in
// rows (0 on staff lines, 3 on numbered lines). Returns the height of the
// arc above its ends in rows. On staff lines only kinds Arc, Volta, VoltaCut
// and Line are drawn this way: the other kinds go to the staff curve
// drawing with `shape` (a plain slur when null), return 0 and leave
// `rowLift` alone. A span of zero columns draws nothing.
double DrawArcFigure(double& x0, double y0, double x1, double y1, long position, int kind, double& rowLift,
                     const StaffCurveShape* shape = nullptr);

// What DrawArcFigure returns for an arc or bracket, and how it moves x0 and
// sets `rowLift`, without drawing it.
double ArcFigureHeight(double& x0, double x1, long position, int kind, double& rowLift);

// The strokes (twips) DrawArcFigure draws for a bracket or a line (kinds
// Volta, VoltaCut and Line); none for the other kinds.
std::vector<QLineF> LineFigureStrokes(double x0, double y0, double x1, double y1, long position, int kind);

// The y of the highest point of an arc drawn for row y0, given what
// DrawArcFigure returned for it.
double ArcTopY(double y0, double rowLift, double height, long position);

}  // namespace sonorel
