#include "marks/slur_arc.h"

#include <algorithm>
#include <cmath>

#include "marks/mark_drawing.h"
#include "marks/mark_metrics.h"
#include "marks/staff_curves.h"
#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "render/canvas.h"
#include "render/output_primitives.h"
#include "render/qb_colours.h"

namespace sonorel {
namespace {

// Arcs stand this far above their centre row's y.
constexpr double ArcOffset = -15;

// Angles of the arc parts, with pi taken as 3.1415 as the figures were drawn.
constexpr double QuarterAngle = 0.785375, HalfAngle = 1.57075, ThreeQuarterAngle = 2.356125;

// The flat slur's corners and the bracket strokes, twips (not zoomed).
constexpr double FlatInset = 30, CornerCentre = 45, CornerRadius = 90, StrokeLength = 90;

bool isLineKind(int kind)
{
    return kind == ArcKind::Volta || kind == ArcKind::VoltaCut || kind == ArcKind::Line;
}

void drawArc(double x, double y, double radius, double aspect, double start, double end)
{
    Canvas* c = CurrentTarget();
    if (!c || !(radius > 0) || !(aspect > 0))
        return;
    CircleOptions o;
    o.colour = QBColor(0);
    o.start = start;
    o.end = end;
    o.aspect = aspect;
    c->circle(x, y, radius, o);
}

struct Ends {
    double xA, yA, xB, yB;
};

Ends endPoints(double x0, double y0, double x1, double y1, long line, long position)
{
    return {ColumnToXFloat(x0, line), static_cast<double>(LineTopY(y0, position)), ColumnToXFloat(x1, line),
            static_cast<double>(LineTopY(y1, position))};
}

void drawLines(int kind, bool continued, const Ends& e, double yOff)
{
    OutLine(e.xA, e.yA + yOff, e.xB, e.yB + yOff);
    if (kind != ArcKind::Line && !continued)
        OutLine(e.xA, e.yA + yOff, e.xA, e.yA + yOff + StrokeLength);
    if (kind == ArcKind::Volta)
        OutLine(e.xB, e.yB + yOff + StrokeLength, e.xB, e.yB + yOff);
}

// A straight slur with rounded ends, seven rows above its end rows.
void drawFlatSlur(const Ends& e, double yOff)
{
    const double ya = e.yA + yOff, yb = e.yB + yOff;
    OutLine(std::round(e.xA + FlatInset), std::round(ya), std::round(e.xB - FlatInset), std::round(yb));
    drawArc(e.xA + CornerCentre, ya + CornerRadius, CornerRadius, 1, 1.570795, 3.14159);
    drawArc(e.xB - CornerCentre, yb + CornerRadius, CornerRadius, 1, 0, 1.570795);
}

}  // namespace

double DrawArcFigure(double& x0, double y0, double x1, double y1, long position, int kind, double& rowLift,
                     const StaffCurveShape* shape)
{
    const long line = LineAtPosition(position);
    const bool staff = IsStaffLine(static_cast<int>(line));
    if (staff && kind != ArcKind::Arc && !isLineKind(kind)) {
        // Staff slurs and ties are drawn as the staff notation draws them.
        StaffCurveHook(x0, y0, x1, y1, line, position, kind, shape ? *shape : StaffCurveShape{});
        return 0;
    }
    OutSelectPen(1);
    if (x1 == x0)
        return 0;
    const ScoreGrid& g = grid();
    double ratio = std::min(6 / (x1 - x0), 1.0);
    double yOff = ArcOffset;
    if (kind == ArcKind::Volta || kind == ArcKind::VoltaCut) {
        ratio = 0;
        yOff = -50;
    }
    // A bracket starting at the line's first column is the rest of one cut
    // at the previous line's end: it has no start stroke.
    const bool continued = x0 <= g.firstColumn();
    if (x0 < g.firstNoteColumn())
        x0 += 0.5;
    const double h = (x1 - x0) / 2;
    const double radius = std::max(1.4 * h, 0.0);
    const double d = std::sqrt(0.975884 * h * h * ratio * ratio);
    const double sag = radius * ratio - d;
    const double rowStep = GetRowStep();
    const double rowsPerColumn = rowStep != 0 ? GetColumnStep() / rowStep : 0;
    const double cx = x0 + h - 0.1;
    double cy = y0 + rowsPerColumn * d;
    rowLift = staff ? 0 : 3;
    if (!isLineKind(kind) && kind != ArcKind::Legacy)
        cy -= rowLift;

    if (isLineKind(kind)) {
        drawLines(kind, continued, endPoints(x0, y0, x1, y1, line, position), yOff);
    } else if (x0 < g.firstNoteColumn() || x1 > g.lastColumn() || x1 - x0 <= 6 || kind != ArcKind::Cut) {
        const double x = ColumnToXFloat(cx, line);
        const double y = static_cast<double>(LineTopY(cy, position)) + yOff;
        const double r = GetColumnStep() * radius;
        if (x0 < g.firstNoteColumn())
            drawArc(x, y, r, ratio, QuarterAngle, HalfAngle);
        else if (x1 > g.lastColumn())
            drawArc(x, y, r, ratio, HalfAngle, ThreeQuarterAngle);
        else
            drawArc(x, y, r, ratio, QuarterAngle, ThreeQuarterAngle);
    } else {
        drawFlatSlur(endPoints(x0, y0 - 7, x1, y1 - 7, line, position), yOff);
    }
    // The compact style's rows are closer: its arcs rise by the ordinary row step.
    if (layoutValues().compactPreset == 1)
        return GetColumnStep() / 60.0 * sag + 0.25;
    return rowsPerColumn * sag;
}

double ArcTopY(double y0, double rowLift, double height, long position)
{
    return static_cast<double>(LineTopY(y0 - rowLift - height, position)) + ArcOffset;
}

}  // namespace sonorel
