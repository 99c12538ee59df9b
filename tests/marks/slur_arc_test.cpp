// The one arc and bracket routine: arcs of each kind, their halves at the
// line edges, the flat slur, the bracket and hairpin lines, staff lines.

#include <cmath>

#include "marks/slur_arc.h"
#include "marks/mark_test_support.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"

namespace sonorel {
namespace {

// Exercises the arc and bracket routine through one helper that forwards to it. Each case clears
// the recording canvas, draws, and then reads back the recorded ops: circle arcs with their
// centre, radius, aspect and angles, straight pen lines for flat slurs and brackets, and filled
// outlines on staff lines. A whole arc is expected to run from Whole0 to Whole1, and an arc cut at
// a line edge stops or starts at Middle. The returned height and the rowLift out value are checked
// against formulas rebuilt in the test.
constexpr double Whole0 = 0.785375, Middle = 1.57075, Whole1 = 2.356125;

class SlurArc : public test::MarkDrawingTest {
protected:
    // The full overload exposes rowLift, the out value the routine writes, and passes d on
    // unchanged as the routine's line argument.
    double draw(double x0, double y0, double x1, double y1, int kind, double& rowLift, long d = 0)
    {
        return DrawArcFigure(x0, y0, x1, y1, d, kind, rowLift);
    }
    // The short overload sends rowLift into a throwaway local, for tests that only check the
    // returned height or the canvas.
    double draw(double x0, double y0, double x1, double y1, int kind)
    {
        double rowLift = 0;
        return draw(x0, y0, x1, y1, kind, rowLift);
    }
};

TEST_F(SlurArc, ArcsLieAboveTheirEndsWithTheHeightTheyReturn)
{
    struct Case {
        double x0, x1;
        int kind;
        double centre, radius, aspect, start, end;
        // Every arc case but the legacy one expects its centre three rows higher, so rowsLifted
        // defaults to 3 and is subtracted in the expected y.
        double rowsLifted = 3;
    };
    // A span of up to six columns is a circle arc of horizontal radius 1.4
    // half spans; a longer one keeps the height of a six-column arc.
    const double k = std::sqrt(0.975884);
    const Case cases[] = {
        {5, 9, ArcKind::Arc, 6.9, 2.8, 1, Whole0, Whole1},
        {5, 9, ArcKind::Tie, 6.9, 2.8, 1, Whole0, Whole1},
        {5, 15, ArcKind::Arc, 9.9, 7, 0.6, Whole0, Whole1},
        {1, 5, ArcKind::Cut, 3.15, 2.45, 1, Whole0, Middle},    // from the previous system: right half
        {50, 60, ArcKind::Cut, 54.9, 7, 0.6, Middle, Whole1},  // on to the next system: left half
        {1, 60, ArcKind::Cut, 30.65, 40.95, 6 / 59.0, Whole0, Middle},
        {5, 9, ArcKind::Legacy, 6.9, 2.8, 1, Whole0, Whole1, 0},  // legacy curve cells are not lifted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " kind " << c.kind);
        canvas.forget();
        double rowLift = 0;
        const double height = draw(c.x0, 23, c.x1, 23, c.kind, rowLift);
        ASSERT_EQ(arcs().size(), 1u);
        const CanvasOp arc = arcs()[0];
        // A start before column 3 is moved half a column right, as for a curve continued from the
        // previous line. For x0 = 1 this gives 1.5, so h = (5 - 1.5) / 2 = 1.75 and the radius is
        // 1.4 × 1.75 = 2.45, as in the fourth case.
        const double x0 = c.x0 < 3 ? c.x0 + 0.5 : c.x0;
        const double h = (c.x1 - x0) / 2;
        // The ratio caps arcs longer than six columns. For 5..15 it is 6 / 10 = 0.6, which is also
        // that case's expected aspect, so the arc stays as high as a six-column one.
        const double ratio = std::min(6 / (c.x1 - c.x0), 1.0);
        // The centre lies k half spans beyond the end row. It is converted from columns to rows by
        // columnStep() / rowStep() and shrunk by the same ratio.
        const double lift = columnStep() / rowStep() * k * h * ratio;
        // rowLift comes back as 3 in every case, including the legacy one whose expected centre is
        // not shifted by it.
        EXPECT_EQ(rowLift, 3);
        EXPECT_NEAR(arc.at[0], x(c.centre), 0.01);
        EXPECT_NEAR(arc.at[1], y(23 + lift - c.rowsLifted) - 15, 1);
        EXPECT_NEAR(arc.at[2], columnStep() * c.radius, 0.01);
        EXPECT_NEAR(arc.circle.aspect, c.aspect, 1e-9);
        EXPECT_NEAR(*arc.circle.start, c.start, 1e-9);
        EXPECT_NEAR(*arc.circle.end, c.end, 1e-9);
        EXPECT_EQ(arc.colour, QColor(Qt::black));
        // The height is the radius minus the centre offset, (1.4 - k) half spans in the same
        // units. For 5..9, h = 2 and ratio = 1, so it is 3 × (2.8 - 2k) rows, which the check
        // below restates.
        EXPECT_NEAR(height, columnStep() / rowStep() * (1.4 - k) * h * ratio, 1e-9);
    }
    // The four-column slur: (ColumnStep / RowStep) x (2.8 - 2 sqrt(0.975884)) rows.
    EXPECT_NEAR(draw(5, 23, 9, 23, ArcKind::Arc), 180.0 / 60 * (2.8 - 2 * k), 1e-9);
}

TEST_F(SlurArc, TheCompactStyleRaisesArcsByTheOrdinaryRowStep)
{
    const double k = std::sqrt(0.975884);
    const double sag = (2.8 - 2 * k);  // the four-column slur, in columns
    layoutMetrics().RowStep = 45;
    layoutValues().compactPreset = 0;
    // With RowStep changed to 45 and no compact preset, the height scales with the new row step.
    EXPECT_NEAR(draw(5, 23, 9, 23, ArcKind::Arc), columnStep() / 45 * sag, 1e-9);
    layoutValues().compactPreset = 1;
    // With the compact preset, the expected height uses a row step of 60 instead of the 45 just
    // set, plus a quarter row.
    EXPECT_NEAR(draw(5, 23, 9, 23, ArcKind::Arc), columnStep() / 60 * sag + 0.25, 1e-9);
}

TEST_F(SlurArc, ALongCutCurveIsAFlatSlurSevenRowsUp)
{
    // A cut curve over ten columns is drawn as one straight top line at row 16, seven rows above
    // the end row 23, plus two corner arcs rather than one arc.
    draw(5, 23, 15, 23, ArcKind::Cut);
    const auto lines = penLines();
    ASSERT_EQ(lines.size(), 1u);
    const double top = y(16) - 15;
    // The top line is inset 30 units from each end column, and both inset ends are rounded.
    EXPECT_EQ(lines[0].at, (std::vector<double>{std::round(x(5) + 30), top, std::round(x(15) - 30), top}));
    const auto corners = arcs();
    ASSERT_EQ(corners.size(), 2u);
    // Each corner arc sits 45 units inside its end column and 90 below the top line, with a third
    // value of 90.
    EXPECT_EQ(corners[0].at, (std::vector<double>{x(5) + 45, top + 90, 90}));
    EXPECT_EQ(corners[1].at, (std::vector<double>{x(15) - 45, top + 90, 90}));
}

TEST_F(SlurArc, BracketsAndHairpinLegsAreLines)
{
    struct Case {
        int kind;
        double x0;
        // yOff places the horizontal line relative to row 16, and the two flags say whether a
        // 90-unit leg hangs down at that end.
        double yOff;
        bool startStroke, endStroke;
    };
    const Case cases[] = {
        {ArcKind::Volta, 5, -50, true, true},
        {ArcKind::VoltaCut, 5, -50, true, false},
        {ArcKind::Line, 5, -15, false, false},
        {ArcKind::Volta, 2, -50, false, true},  // continued from the previous line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        canvas.forget();
        draw(c.x0, 16, 9, 16, c.kind);
        const double x0 = c.x0 < 3 ? c.x0 + 0.5 : c.x0;
        const double top = y(16) + c.yOff;
        std::vector<std::vector<double>> expected{{x(x0), top, x(9), top}};
        if (c.startStroke)
            expected.push_back({x(x0), top, x(x0), top + 90});
        // The end leg is recorded bottom to top, so the order of its end points matters to the
        // equality.
        if (c.endStroke)
            expected.push_back({x(9), top + 90, x(9), top});
        std::vector<std::vector<double>> got;
        for (const CanvasOp& op : penLines())
            got.push_back(op.at);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(arcs().empty());
    }
}

TEST_F(SlurArc, StaffLinesHandSlursAndTiesToTheStaffDrawing)
{
    setVoices(2, {1});
    double rowLift = 99;
    // On the staff line, cut curves and ties return a height of 0, leave rowLift alone, and appear
    // as two filled outlines with no circle arc.
    EXPECT_EQ(draw(5, 23, 9, 23, ArcKind::Cut, rowLift, 1), 0);
    EXPECT_EQ(draw(5, 23, 9, 23, ArcKind::Tie, rowLift, 1), 0);
    EXPECT_EQ(rowLift, 99);
    EXPECT_TRUE(arcs().empty());
    EXPECT_EQ(canvas.ops(CanvasOp::Kind::Outline).size(), 2u);  // filled curves
    canvas.forget();

    // A plain arc on the staff line is still a circle arc, but rowLift comes back 0, so its centre
    // is not lifted by three rows.
    EXPECT_GT(draw(5, 23, 9, 23, ArcKind::Arc, rowLift, 1), 0);
    EXPECT_EQ(rowLift, 0);
    ASSERT_EQ(arcs().size(), 1u);
    EXPECT_NEAR(arcs()[0].at[1], y(23 + columnStep() / rowStep() * std::sqrt(0.975884) * 2, 1) - 15, 1);
}

TEST_F(SlurArc, AZeroSpanDrawsNothing)
{
    // Equal end points give a zero span: a height of 0 and nothing on the canvas.
    EXPECT_EQ(draw(7, 23, 7, 23, ArcKind::Arc), 0);
    EXPECT_TRUE(arcs().empty());
    EXPECT_TRUE(penLines().empty());
}

}  // namespace
}  // namespace sonorel
