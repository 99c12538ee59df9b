// The lines that join a beam group, drawn when its last note is reached.

#include <gtest/gtest.h>

#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/beam_lines.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// One joining line: level (1..3 below the row), from, to (twips, as drawn).
struct Segment {
    // The level is worked out from the line's height and is 0 when it matches none of the three
    // levels; `from` and `to` are the line's two x ends.
    int level;
    double from, to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::ostream& operator<<(std::ostream& o, const Segment& s)
{
    return o << "L" << s.level << " " << s.from << ".." << s.to;
}

// A group note: column, duration code, group mark.
struct GroupNote {
    // In these tests mark 1 opens a group, 2 continues it and 3 closes it.
    int column, duration, mark;
};

class BeamLines : public test::RedrawTest {
protected:
    void SetUp() override
    {
        test::RedrawTest::SetUp();
        test::ShowEveryLine();
        RecalcDigitMetrics();
        // Clears the recorded canvas operations so that only lines drawn by the test itself are
        // compared.
        canvas.forget();
    }

    // Each note is written as a jianpu note with head 1 in voice 0's main row, and the Counter row
    // at the same column gets symbol class 1.
    void notes(std::initializer_list<GroupNote> group)
    {
        for (const GroupNote& n : group) {
            ScoreCell& c = grid().at(n.column, Row::Main, 0);
            c.符号类别 = Sym::JianpuNote;
            c.音符头 = 1;
            c.增减时线 = static_cast<std::uint8_t>(n.duration);
            c.共组合标 = static_cast<std::uint8_t>(n.mark);
            grid().at(n.column, Row::Counter, 0).符号类别 = 1;
        }
    }

    // The lines drawn for the group ending at `column`, as segments.
    std::vector<Segment> drawn(int column)
    {
        DrawGroupSpanLines(0, column, Row::Main, 0);
        const double y23 = static_cast<double>(LineTopY(Row::Main, 0));
        const double half = static_cast<double>(drawingTargets().DigitHalfHeight);
        std::vector<Segment> out;
        // Each pen line's y is `at[1]`, and its x ends are `at[0]` and `at[2]`. Level l is
        // expected at the row top plus (0.6 + 0.3·l) digit half-heights, rounded like the drawing:
        // 0.9, 1.2 and 1.5 half-heights for levels 1 to 3.
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::PenLine)) {
            int level = 0;
            for (int l = 1; l <= 3; ++l)
                if (std::abs(op.at[1] - static_cast<double>(roundEven(y23 + (0.6 + 0.3 * l) * half))) < 0.5)
                    level = l;
            out.push_back({level, op.at[0], op.at[2]});
        }
        return out;
    }

    // Rounds the column's x the same way the drawing does, so expected and drawn twips compare
    // exactly.
    static double x(int column) { return static_cast<double>(roundEven(ColumnToXFloat(column, 0))); }
    static double at(double v) { return static_cast<double>(roundEven(v)); }
};

TEST_F(BeamLines, TwoEighthsShareOneLine)
{
    notes({{4, 24, 1}, {6, 24, 3}});
    // Duration code 24 is drawn as an eighth here: one level-1 line runs from 30 twips past the
    // first note to 15 past the last.
    EXPECT_EQ(drawn(6), (std::vector<Segment>{{1, x(4) + 30, x(6) + 15}}));
}

TEST_F(BeamLines, EighthAndTwoSixteenths)
{
    // Code 48 adds a level-2 line only between the two sixteenths, over the same span as their
    // level-1 line.
    notes({{4, 24, 1}, {5, 48, 2}, {6, 48, 3}});
    EXPECT_EQ(drawn(6), (std::vector<Segment>{
                            {1, x(4) + 30, x(5) + 15}, {1, x(5) + 30, x(6) + 15}, {2, x(5) + 30, x(6) + 15}}));
}

TEST_F(BeamLines, SixteenthAfterAnEighthGetsAHalfColumnStub)
{
    // A lone sixteenth gets a level-2 stub reaching half a column step to its left.
    notes({{4, 24, 1}, {5, 48, 3}});
    const double half = scoreHeader().columnStep / 2;
    EXPECT_EQ(drawn(5), (std::vector<Segment>{{1, x(4) + 30, x(5) + 15}, {2, at(x(5) - half), x(5)}}));
}

TEST_F(BeamLines, ThirtySecondStubsFollowTheStyle)
{
    for (float style : {0.0f, 1.0f}) {
        SCOPED_TRACE(style);
        canvas.forget();
        settings()[S::styleChoice] = style;
        // Style 0 draws the thirty-second's stubs 60 twips to the left of the note, style 1 draws
        // them 30 twips.
        const double v = style == 0 ? 60 : 30;
        notes({{4, 48, 1}, {5, 96, 3}});
        EXPECT_EQ(drawn(5), (std::vector<Segment>{{1, x(4) + 30, x(5) + 15},
                                                  {2, x(5) + 10, x(5) - v},
                                                  {3, x(5) + 10, x(5) - v},
                                                  {2, x(5) - 10, x(4) + 15}}));
    }
}

TEST_F(BeamLines, ADotCellAfterTheGroupLengthensEveryLine)
{
    notes({{4, 24, 1}, {6, 24, 3}});
    grid().at(7, Row::Main, 0).符号类别 = Sym::Dot;
    // The dot cell at column 7 pushes the level-1 line's end from 15 to 150 twips past the last
    // note.
    EXPECT_EQ(drawn(6), (std::vector<Segment>{{1, x(4) + 30, x(6) + 150}}));
}

TEST_F(BeamLines, AQuarterStopsTheJoining)
{
    notes({{4, 24, 1}, {5, 12, 2}, {6, 24, 2}, {7, 24, 3}});
    // The quarter (code 12) at column 5 ends the joining there, so the eighths after it get no
    // line.
    EXPECT_EQ(drawn(7), (std::vector<Segment>{{1, x(4) + 30, x(5) + 15}}));
}

TEST_F(BeamLines, GroupsWithoutAFirstNoteDrawNothing)
{
    notes({{3, 24, 3}, {4, 24, 2}, {5, 24, 3}});  // an earlier group ends before this one starts
    EXPECT_TRUE(drawn(5).empty());
    canvas.forget();
    // Columns 10 and 40 are too far apart for the drawing to reach back to the group's first note,
    // so no line is drawn.
    notes({{10, 24, 1}, {40, 24, 3}});  // the first note is out of reach
    EXPECT_TRUE(drawn(40).empty());
}

}  // namespace
}  // namespace sonorel
