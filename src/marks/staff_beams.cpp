/*
 * Draws a closed beam group of staff chords once, at the column where the group ends.
 * DrawStaffBeamGroup collects the group's chords from StaffChordAt and has PlanStaffBeam lay a
 * straight line of stem-tip rows over their stems. It draws each chord's stem to its tip on that
 * line, then one beam over the whole group. For each deeper level it adds a beam per run of
 * adjacent chords that need it, or a stub for a lone chord. fillBeam turns a stretch of the plan's
 * line into a filled band, moved inwards by its level.
 */
#include "marks/staff_beams.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "marks/staff_chords.h"
#include "marks/staff_notes.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

constexpr int StaffNoteType = 5;
constexpr int RestHead = 2;

// Rows of one staff space.
constexpr double RowsPerSpace = 2;

double rowY(double row, long d)
{
    return StaffRowY(row, d);
}

// A beam from x1 to x2 whose outer edge runs along the plan, `level` beams in.
void fillBeam(const StaffBeamPlan& plan, double x1, double x2, int level, double scale, long d)
{
    // Sizes are in rows: staff spaces times RowsPerSpace times scale, e.g. a thickness of 0.48 × 2
    // = 0.96 rows and a level-1 inset of 0.75 × 2 = 1.5 rows at scale 1.
    const double thick = StaffSpaces::BeamThickness * RowsPerSpace * scale;
    const double inset = level * StaffSpaces::BeamDistance * RowsPerSpace * scale;
    const double sign = plan.up ? 1 : -1;  // from the tips towards the heads
    const double a1 = plan.rowAt(x1) + sign * inset, a2 = plan.rowAt(x2) + sign * inset;
    const double b1 = a1 + sign * thick, b2 = a2 + sign * thick;
    // The corners run left to right along the outer edge and back along the inner edge, so the
    // band follows the beam's slope.
    QPolygonF shape;
    shape << QPointF(x1, rowY(a1, d)) << QPointF(x2, rowY(a2, d)) << QPointF(x2, rowY(b2, d))
          << QPointF(x1, rowY(b1, d));
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    OutFillOutline(path);
}

}  // namespace

// Linear interpolation between (x1, row1) and (x2, row2), which extrapolates outside them; e.g. x1
// = 0, row1 = 10, x2 = 100, row2 = 12 gives row 11 at x = 50. Equal ends return row1 so that there
// is no division by zero.
double StaffBeamPlan::rowAt(double x) const
{
    if (x2 == x1)
        return row1;
    return row1 + (row2 - row1) * (x - x1) / (x2 - x1);
}

StaffBeamPlan PlanStaffBeam(const std::vector<const StaffChord*>& chords)
{
    StaffBeamPlan plan;
    // An empty list gives the default plan with no stems and no tip rows.
    if (chords.empty())
        return plan;
    const StaffChord& first = *chords.front();
    const StaffChord& last = *chords.back();
    plan.up = first.up;
    const double sign = plan.up ? -1 : 1;  // from the heads towards the tips
    const double scale = first.scale;
    // Starts at 1 so that a group whose chords report no beams still gets one level.
    int levels = 1;
    long bumps = 0;
    for (const StaffChord* c : chords) {
        levels = std::max(levels, c->beams);
        bumps += c->beamBumps;
        plan.stemX.push_back(c->stemX);
    }
    plan.x1 = plan.stemX.front();
    plan.x2 = plan.stemX.back();
    // Only levels past the second lengthen the stems: 4 levels add 2 × 0.75 = 1.5 spaces, so the
    // length is (3.5 + 1.5) × 2 = 10 rows at scale 1.
    const double extra = std::max(0, levels - 2) * StaffSpaces::BeamDistance;
    const double length = (StaffSpaces::Stem + extra) * RowsPerSpace * scale;
    // Each end is its outer head moved towards the tips; e.g. an up stem with its outer head on
    // row 20 and a length of 7 ends on row 13.
    const double end1 = static_cast<double>(first.outerRow()) + sign * length;
    const double end2 = static_cast<double>(last.outerRow()) + sign * length;
    // Slope: as the ends, at most a space; level when an inner note reaches
    // further towards the beam than both ends.
    double rise = std::clamp(end2 - end1, -StaffSpaces::LargestBeamSlope * RowsPerSpace,
                             StaffSpaces::LargestBeamSlope * RowsPerSpace);
    // Only inner chords can flatten the beam. Up stems with end heads on rows 20 and 22 and an
    // inner head on row 18 give 18 < 20, so the rise becomes 0.
    for (std::size_t i = 1; i + 1 < chords.size(); ++i) {
        const double r = static_cast<double>(chords[i]->outerRow());
        const double f = static_cast<double>(first.outerRow()), l = static_cast<double>(last.outerRow());
        if (plan.up ? r < std::min(f, l) : r > std::max(f, l))
            rise = 0;
    }
    // The beam is centred between the two ends. With ends on rows 13 and 17 the rise is clamped to
    // 2 rows, so the middle is 15, row1 is 14 and row2 is 16.
    const double middle = (end1 + end2) / 2;
    plan.row1 = middle - rise / 2;
    plan.row2 = middle + rise / 2;
    // Every stem reaches the middle line and keeps its shortest free length.
    double shift = 0;  // rows towards the tips
    // Each level past the first adds a beam distance; 2 levels need (2.5 + 0.75) × 2 = 6.5 free
    // rows.
    const double shortest = (StaffSpaces::ShortestBeamedStem + (levels - 1) * StaffSpaces::BeamDistance) *
                            RowsPerSpace * scale;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const double tip = plan.rowAt(plan.stemX[i]);
        const double outer = static_cast<double>(chords[i]->outerRow());
        // The free length is measured from the outer head towards the tip. A shortfall against
        // `shortest` becomes a shift, and the largest shift over all chords wins.
        const double free = (tip - outer) * sign;
        shift = std::max(shift, shortest - free);
        const double pastMiddle = (tip - StaffRows::Middle) * -sign;  // > 0: short of the middle line
        shift = std::max(shift, pastMiddle);
    }
    // Both ends move by the same amount, so the slope stays. The summed bumps are added as rows in
    // the same way for either stem direction.
    plan.row1 += sign * shift + static_cast<double>(bumps);
    plan.row2 += sign * shift + static_cast<double>(bumps);
    // There is one tip row per chord, in the same order as stemX and the chords.
    for (double x : plan.stemX)
        plan.tipRow.push_back(plan.rowAt(x));
    return plan;
}

void DrawStaffBeamGroup(long d, long column, long row, long line, int layer)
{
    if (!IsStaffLine(static_cast<int>(line)))
        return;
    const ScoreGrid& g = grid();
    // Once per column: from its first note of the layer holding a last mark.
    for (long r = Row::ElementFirst; r < row; ++r) {
        const ScoreCell& c = g.get(column, r, line);
        if (c.符号类别 == StaffNoteType && c.音符头 != RestHead && c.共旋律号 == layer && c.共组合标 == 3)
            return;
    }
    // Only a closed group that ends in this column is drawn here.
    const auto group = StaffBeamGroup(line, column, layer);
    if (!group || group->second != column)
        return;
    std::vector<const StaffChord*> chords;
    // Copies are taken because StaffChordAt's store can reuse a slot when it fills up.
    std::vector<StaffChord> kept;  // the chords stay where they are while drawn
    kept.reserve(static_cast<std::size_t>(group->second - group->first + 1));
    for (long k = group->first; k <= group->second; ++k) {
        StaffChord c = StaffChordAt(line, k, layer, d);
        // Columns without a note of the layer give empty chords and are left out.
        if (!c.empty())
            kept.push_back(std::move(c));
    }
    for (const StaffChord& c : kept)
        chords.push_back(&c);
    // With fewer than two chords nothing is drawn, not even the stems.
    if (chords.size() < 2)
        return;
    const StaffBeamPlan plan = PlanStaffBeam(chords);
    for (std::size_t i = 0; i < chords.size(); ++i)
        DrawChordStem(*chords[i], plan.tipRow[i], d);
    // The beam runs half a stem width past the outer stems, so it covers their full width.
    const double half = StemWidth() / 2;
    const double scale = chords.front()->scale;
    const double stub = chords.front()->headWidth * 0.9;
    int levels = 1;
    for (const StaffChord* c : chords)
        levels = std::max(levels, c->beams);
    fillBeam(plan, plan.x1 - half, plan.x2 + half, 0, scale, d);
    for (int level = 1; level < levels; ++level) {
        std::size_t i = 0;
        while (i < chords.size()) {
            // A chord with no beam at this level ends any run.
            if (chords[i]->beams <= level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < chords.size() && chords[j + 1]->beams > level)
                ++j;
            const double xi = plan.stemX[i], xj = plan.stemX[j];
            // A run of two or more chords gets one beam. A lone chord gets a stub towards its
            // right neighbour, kept short of that neighbour's stem. The last chord's stub points
            // left instead. E.g. beams 1, 2, 1: at level 1 the middle chord gets a right stub.
            if (j > i)
                fillBeam(plan, xi - half, xj + half, level, scale, d);
            else if (i + 1 < chords.size())
                fillBeam(plan, xi - half, std::min(xi + stub, plan.stemX[i + 1]), level, scale, d);
            else
                fillBeam(plan, std::max(xi - stub, plan.stemX[i - 1]), xi + half, level, scale, d);
            i = j + 1;
        }
    }
}

}  // namespace sonorel
