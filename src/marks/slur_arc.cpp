#include "marks/slur_arc.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <vector>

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

// The strokes of a line figure: the line, then the stroke down at its start
// (unless it continues one cut at the previous line's end) and at its end.
std::vector<QLineF> lineStrokes(int kind, bool continued, const Ends& e, double yOff)
{
    std::vector<QLineF> out{{e.xA, e.yA + yOff, e.xB, e.yB + yOff}};
    if (kind != ArcKind::Line && !continued)
        out.emplace_back(e.xA, e.yA + yOff, e.xA, e.yA + yOff + StrokeLength);
    if (kind == ArcKind::Volta)
        out.emplace_back(e.xB, e.yB + yOff + StrokeLength, e.xB, e.yB + yOff);
    return out;
}

// A straight slur with rounded ends, seven rows above its end rows.
void drawFlatSlur(const Ends& e, double yOff)
{
    const double ya = e.yA + yOff, yb = e.yB + yOff;
    OutLine(std::round(e.xA + FlatInset), std::round(ya), std::round(e.xB - FlatInset), std::round(yb));
    drawArc(e.xA + CornerCentre, ya + CornerRadius, CornerRadius, 1, 1.570795, 3.14159);
    drawArc(e.xB - CornerCentre, yb + CornerRadius, CornerRadius, 1, 0, 1.570795);
}

// The shape of a figure from column x0 to x1 as DrawArcFigure draws it.
struct ArcGeometry {
    double x0 = 0;           // the head column, half a column right when it lies before the first note column
    bool continued = false;  // a bracket coming in from the previous line: no start stroke
    double ratio = 0, h = 0, radius = 0, d = 0, sag = 0;
    double rowLift = 0;  // rows
    double height = 0;   // rows
    double yOff = ArcOffset;
};

ArcGeometry arcGeometry(double x0, double x1, bool staff, int kind)
{
    const ScoreGrid& g = grid();
    ArcGeometry a;
    a.x0 = x0;
    a.ratio = std::min(6 / (x1 - x0), 1.0);
    if (kind == ArcKind::Volta || kind == ArcKind::VoltaCut) {
        a.ratio = 0;
        a.yOff = -50;
    }
    // A bracket starting at the line's first column is the rest of one cut
    // at the previous line's end: it has no start stroke.
    a.continued = x0 <= g.firstColumn();
    if (a.x0 < g.firstNoteColumn())
        a.x0 += 0.5;
    a.h = (x1 - a.x0) / 2;
    a.radius = std::max(1.4 * a.h, 0.0);
    a.d = std::sqrt(0.975884 * a.h * a.h * a.ratio * a.ratio);
    a.sag = a.radius * a.ratio - a.d;
    a.rowLift = staff ? 0 : 3;
    // The compact style's rows are closer: its arcs rise by the ordinary row step.
    const double rowStep = GetRowStep();
    const double rowsPerColumn = rowStep != 0 ? GetColumnStep() / rowStep : 0;
    a.height = layoutValues().compactPreset == 1 ? GetColumnStep() / 60.0 * a.sag + 0.25 : rowsPerColumn * a.sag;
    return a;
}

bool isStaffPosition(long position)
{
    return IsStaffLine(static_cast<int>(LineAtPosition(position)));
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
    const ArcGeometry a = arcGeometry(x0, x1, staff, kind);
    x0 = a.x0;
    const double rowStep = GetRowStep();
    const double rowsPerColumn = rowStep != 0 ? GetColumnStep() / rowStep : 0;
    const double cx = x0 + a.h - 0.1;
    double cy = y0 + rowsPerColumn * a.d;
    rowLift = a.rowLift;
    if (!isLineKind(kind) && kind != ArcKind::Legacy)
        cy -= rowLift;

    if (isLineKind(kind)) {
        for (const QLineF& stroke : lineStrokes(kind, a.continued, endPoints(x0, y0, x1, y1, line, position), a.yOff))
            OutLine(stroke.x1(), stroke.y1(), stroke.x2(), stroke.y2());
    } else if (x0 < g.firstNoteColumn() || x1 > g.lastColumn() || x1 - x0 <= 6 || kind != ArcKind::Cut) {
        const double x = ColumnToXFloat(cx, line);
        const double y = static_cast<double>(LineTopY(cy, position)) + a.yOff;
        const double r = GetColumnStep() * a.radius;
        if (x0 < g.firstNoteColumn())
            drawArc(x, y, r, a.ratio, QuarterAngle, HalfAngle);
        else if (x1 > g.lastColumn())
            drawArc(x, y, r, a.ratio, HalfAngle, ThreeQuarterAngle);
        else
            drawArc(x, y, r, a.ratio, QuarterAngle, ThreeQuarterAngle);
    } else {
        drawFlatSlur(endPoints(x0, y0 - 7, x1, y1 - 7, line, position), a.yOff);
    }
    return a.height;
}

double ArcFigureHeight(double& x0, double x1, long position, int kind, double& rowLift)
{
    const bool staff = isStaffPosition(position);
    if ((staff && kind != ArcKind::Arc && !isLineKind(kind)) || x1 == x0)
        return 0;
    const ArcGeometry a = arcGeometry(x0, x1, staff, kind);
    x0 = a.x0;
    rowLift = a.rowLift;
    return a.height;
}

std::vector<QLineF> LineFigureStrokes(double x0, double y0, double x1, double y1, long position, int kind)
{
    if (x1 == x0 || !isLineKind(kind))
        return {};
    const ArcGeometry a = arcGeometry(x0, x1, isStaffPosition(position), kind);
    return lineStrokes(kind, a.continued, endPoints(a.x0, y0, x1, y1, LineAtPosition(position), position), a.yOff);
}

double ArcTopY(double y0, double rowLift, double height, long position)
{
    return static_cast<double>(LineTopY(y0 - rowLift - height, position)) + ArcOffset;
}

}  // namespace sonorel
