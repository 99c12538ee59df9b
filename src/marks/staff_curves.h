#pragma once
// Slurs and ties on staff lines, drawn as filled crescents.
//
// - A tie segment (one arc of a tie chain, from one note to the next) has
//   the arc of the numbered curves above its rows, or mirrored below them
//   when the chain asks for it (a first angle below 0).
// - A slur whose four shape numbers are all 0 has that arc too, on the side
//   away from the stems (or above for "S", below for "X"), its ends a space
//   off the heads or past the stem ends on that side. A slur with shape
//   numbers is the Bezier curve the curve-shape dialog shows for them: over
//   the chord from head to tail, the first control point at angle a1 and
//   r1 chord lengths from the head, the second at angle a2 from the
//   reversed chord and r2 chord lengths from the tail.
// - A part cut at a line end keeps its note's height and its curve's side.

#include <QPointF>
#include <array>

namespace sonorel {

enum class StaffCurvePart { Slur, Tie, TieSegment };

// What the token drawing knows of a curve besides its ends.
struct StaffCurveShape {
    StaffCurvePart part = StaffCurvePart::Slur;
    char direction = 'U';  // 'U' automatic, 'S' above, 'X' below
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
};

// The four points of the dialog's curve over the chord p0..p3 (y down).
std::array<QPointF, 4> StaffSlurBezier(QPointF p0, QPointF p3, double a1, double r1, double a2, double r2);

// Draws the curve from (x0, y0) to (x1, y1) (fractional columns and rows)
// on the staff line shown at display position `position`. `kind` is the arc
// routine's kind (6: a legacy arc, drawn as given).
void DrawStaffCurve(double x0, double y0, double x1, double y1, long position, int kind,
                    const StaffCurveShape& shape);

}  // namespace sonorel
