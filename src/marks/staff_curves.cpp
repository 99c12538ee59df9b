#include "marks/staff_curves.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "marks/mark_metrics.h"
#include "marks/slur_arc.h"
#include "marks/staff_chords.h"
#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

constexpr int StaffNoteType = 5;
constexpr int RestHead = 2;

// Rows between a tie and its notes' centres, as the tie chain puts them.
constexpr double TieRows = 1.2;
// Thickness of a curve in its middle, staff spaces.
constexpr double CurveThickness = 0.2;

// The arc of the numbered curves between two columns, as the parts of an
// ellipse from `fromAngle` to `toAngle`, as a cubic Bezier (twips, y down),
// standing above `row` or hanging below it.
struct ArcGeometry {
    double cx = 0, cy = 0, rx = 0, ry = 0;  // twips
    bool below = false;
    QPointF at(double angle) const
    {
        return {cx + rx * std::cos(angle), below ? cy + ry * std::sin(angle) : cy - ry * std::sin(angle)};
    }
    QPointF slope(double angle) const
    {
        return {-rx * std::sin(angle), below ? ry * std::cos(angle) : -ry * std::cos(angle)};
    }
};

constexpr double ArcStart = 0.785375, ArcMiddle = 1.57075, ArcEnd = 2.356125;

ArcGeometry arcGeometry(double x0, double x1, double row, bool below, long line, long d)
{
    const double ratio = std::min(6 / (x1 - x0), 1.0);
    const double h = (x1 - x0) / 2;
    const double radius = std::max(1.4 * h, 0.0);
    const double dev = std::sqrt(0.975884 * h * h * ratio * ratio);
    const double rowStep = GetRowStep();
    const double rowsPerColumn = rowStep != 0 ? GetColumnStep() / rowStep : 0;
    const double cx = x0 + h - 0.1;
    const double cy = below ? row - rowsPerColumn * dev : row + rowsPerColumn * dev;
    ArcGeometry a;
    a.cx = ColumnToXFloat(cx, line);
    a.cy = StaffRowY(cy, d);
    a.rx = GetColumnStep() * radius;
    a.ry = a.rx * ratio;
    a.below = below;
    return a;
}

// The arc from angle `from` to angle `to` as Bezier points, left end first.
std::array<QPointF, 4> arcBezier(const ArcGeometry& a, double from, double to)
{
    // Angles grow to the left: start at the larger one.
    const double k = 4.0 / 3.0 * std::tan((to - from) / 4);
    const QPointF p0 = a.at(to), p3 = a.at(from);
    return {p0, p0 - k * a.slope(to), p3 + k * a.slope(from), p3};
}

// A crescent whose outer edge is the curve; its inner edge lies `thick`
// towards the chord in the middle. `thickStart`/`thickEnd` make a cut end
// as thick as the middle.
void fillCrescent(const std::array<QPointF, 4>& b, bool above, double thick, bool thickStart = false,
                  bool thickEnd = false)
{
    const QPointF in(0, above ? thick : -thick);
    const QPointF control = in * (4.0 / 3.0);
    QPainterPath path(b[0]);
    path.cubicTo(b[1], b[2], b[3]);
    const QPointF end = thickEnd ? b[3] + in : b[3] + in * 0.12;
    const QPointF start = thickStart ? b[0] + in : b[0] + in * 0.12;
    path.lineTo(end);
    path.cubicTo(b[2] + control, b[1] + control, start);
    path.closeSubpath();
    OutFillOutline(path);
}

// The chord of the staff note at a curve end, if a note stands there.
std::optional<StaffChord> chordAt(double column, double row, long line, long d)
{
    const long c = std::lround(column), r = std::lround(row);
    const ScoreCell* cell = grid().find(c, r, line);
    if (!cell || r < Row::ElementFirst || r > Row::ElementLast || cell->符号类别 != StaffNoteType ||
        cell->音符头 == RestHead)
        return std::nullopt;
    return StaffChordAt(line, c, cell->共旋律号, d);
}

// The side of a curve given by its direction; automatic: away from the
// stems of its end notes (above when they disagree or have none), or for a
// tie above a note above the middle line.
bool curveAbove(const StaffCurveShape& s, double row, const std::optional<StaffChord>& a,
                const std::optional<StaffChord>& b)
{
    if (s.direction == 'S')
        return true;
    if (s.direction == 'X')
        return false;
    if (s.part != StaffCurvePart::Slur)
        return row < StaffRows::Middle;
    const bool aUp = a && a->stemmed && a->up, bUp = b && b->stemmed && b->up;
    if ((a && a->stemmed) || (b && b->stemmed))
        return !((!a || !a->stemmed || aUp) && (!b || !b->stemmed || bUp));
    return row < StaffRows::Middle;
}

// The row of a slur's end: a space off the head, or past the stem's tip
// when the stem stands on the curve's side.
double slurEndRow(double row, bool above, const std::optional<StaffChord>& chord)
{
    if (chord && chord->stemmed && chord->up == above) {
        const double tip = chord->stemTipRow();
        return above ? std::min(row - 2, tip - 1) : std::max(row + 2, tip + 1);
    }
    return above ? row - 2 : row + 2;
}

double thickness()
{
    return CurveThickness * StaffSpace();
}

void drawArcCurve(double x0, double x1, double row0, double row1, bool above, bool cutIn, bool cutOut, long line,
                  long d)
{
    const ArcGeometry a = arcGeometry(x0, x1, row0, !above, line, d);
    std::array<QPointF, 4> b;
    if (cutIn)
        b = arcBezier(a, ArcStart, ArcMiddle);
    else if (cutOut)
        b = arcBezier(a, ArcMiddle, ArcEnd);
    else
        b = arcBezier(a, ArcStart, ArcEnd);
    // Ends at different heights: the arc is sheared from one to the other.
    const double rise = StaffRowY(row1, d) - StaffRowY(row0, d);
    const double left = b[0].x(), width = b[3].x() - b[0].x();
    if (rise != 0 && width != 0)
        for (QPointF& p : b)
            p.ry() += rise * (p.x() - left) / width;
    fillCrescent(b, above, thickness(), cutOut, cutIn);
}

}  // namespace

std::array<QPointF, 4> StaffSlurBezier(QPointF p0, QPointF p3, double a1, double r1, double a2, double r2)
{
    const double dx = p3.x() - p0.x(), dy = p3.y() - p0.y();
    const double length = std::hypot(dx, dy);
    const double theta = std::atan2(dy, dx);
    const QPointF p1 = p0 + QPointF(std::cos(a1 + theta), std::sin(a1 + theta)) * (length * r1);
    const QPointF p2 =
        p3 + QPointF(std::cos(a2 + theta + std::numbers::pi), std::sin(a2 + theta + std::numbers::pi)) * (length * r2);
    return {p0, p1, p2, p3};
}

void DrawStaffCurve(double x0, double y0, double x1, double y1, long position, int kind,
                    const StaffCurveShape& shape)
{
    if (x1 == x0)
        return;
    const long line = LineAtPosition(position);
    const ScoreGrid& g = grid();
    const bool cutIn = x0 < g.firstNoteColumn();
    const bool cutOut = !cutIn && x1 > g.lastColumn();
    // A part coming in at the line start reaches back at least this far
    // from its note, so that it shows beside the head.
    constexpr double ShortestIncoming = 1.2;
    if (cutIn)
        x0 = std::min(x0 + 0.5, x1 - ShortestIncoming);
    if (kind == ArcKind::Legacy || kind == ArcKind::Tie) {
        drawArcCurve(x0, x1, y0, y0, true, cutIn, cutOut, line, position);
        return;
    }
    if (shape.part == StaffCurvePart::TieSegment) {
        drawArcCurve(x0, x1, y0, y0, shape.a1 >= 0, cutIn, cutOut, line, position);
        return;
    }
    // A part cut at a line end keeps the height of the note it leaves or reaches.
    if (cutIn)
        y0 = y1;
    if (cutOut)
        y1 = y0;
    const auto head = cutIn ? std::nullopt : chordAt(x0, y0, line, position);
    const auto tail = cutOut ? std::nullopt : chordAt(x1, y1, line, position);
    const bool numbers = shape.a1 != 0 || shape.r1 != 0 || shape.a2 != 0 || shape.r2 != 0;
    if (shape.part == StaffCurvePart::Tie) {
        const bool above = curveAbove(shape, cutIn ? y1 : y0, head, tail);
        const double row = (cutIn ? y1 : y0) + (above ? -TieRows : TieRows);
        drawArcCurve(x0, x1, row, row, above, cutIn, cutOut, line, position);
        return;
    }
    if (!numbers || cutIn || cutOut) {
        bool above = curveAbove(shape, std::min(y0, y1), head, tail);
        if (numbers)
            above = std::sin(shape.a1) < 0;
        drawArcCurve(x0, x1, slurEndRow(y0, above, head), slurEndRow(y1, above, tail), above, cutIn, cutOut, line,
                     position);
        return;
    }
    // The dialog's curve: its side is where its control points lie.
    const QPointF rough0(ColumnToXFloat(x0, line), StaffRowY(y0, position));
    const QPointF rough3(ColumnToXFloat(x1, line), StaffRowY(y1, position));
    const auto rough = StaffSlurBezier(rough0, rough3, shape.a1, shape.r1, shape.a2, shape.r2);
    const double middleY = (rough[0].y() + 3 * rough[1].y() + 3 * rough[2].y() + rough[3].y()) / 8;
    const bool above = middleY < (rough0.y() + rough3.y()) / 2;
    const QPointF p0(rough0.x(), StaffRowY(slurEndRow(y0, above, head), position));
    const QPointF p3(rough3.x(), StaffRowY(slurEndRow(y1, above, tail), position));
    fillCrescent(StaffSlurBezier(p0, p3, shape.a1, shape.r1, shape.a2, shape.r2), above, thickness());
}

}  // namespace sonorel
