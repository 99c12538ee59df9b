// Curve and span marks of numbered lines drawn by the redraw: slurs, ties,
// tuplets, volta brackets and hairpins, within a line and across line ends,
// and their editing markers.

#include <algorithm>

#include "marks/mark_test_support.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

constexpr double RightHalf0 = 0.785375, Middle = 1.57075, LeftHalf1 = 2.356125;

class NumberedSpans : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        settings()[S::lastLineIndex] = 8;
        settings()[S::hideLineCount] = 1;
        drawingState().VisibleLines = 3;
    }

    // Every arc drawn, in order (the shown lines share one column scale).
    std::vector<test::ArcSeen> arcsSeen() const
    {
        std::vector<test::ArcSeen> out;
        for (const CanvasOp& op : arcs())
            out.push_back(test::SeeArc(op, 0));
        return out;
    }

    // Hairpin legs and bracket lines: rows of their ends on display position d.
    struct Leg {
        double x0, row0, x1, row1;
    };
    std::vector<Leg> legs(long d, double yOff) const
    {
        std::vector<Leg> out;
        auto row = [&](double yy) { return (yy - yOff - y(23, d)) / rowStep() + 23; };
        for (const CanvasOp& op : penLines())
            out.push_back({test::ColumnAt(op.at[0], d), row(op.at[1]), test::ColumnAt(op.at[2], d), row(op.at[3])});
        return out;
    }

    const int lastDrawn = grid().lastColumn() - 1;
};

TEST_F(NumberedSpans, ASlurJoinsItsHeadAndTailWithMarkersOnTheScreenOnly)
{
    put(5, 20, 0, Sym::SlurStart);
    put(9, 20, 0, Sym::SlurEnd);
    for (int hidden : {0, 1}) {
        SCOPED_TRACE(hidden);
        settings()[S::hideControlSymbols] = static_cast<float>(hidden);
        canvas.forget();
        RedrawScore();
        const auto seen = arcsSeen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NEAR(seen[0].from, 5, 0.02);
        EXPECT_NEAR(seen[0].to, 9, 0.02);
        EXPECT_EQ(seen[0].start, RightHalf0);
        EXPECT_EQ(seen[0].end, LeftHalf1);
        const auto t = texts();
        EXPECT_EQ(std::count(t.begin(), t.end(), "t2"), hidden ? 0 : 1);
        EXPECT_EQ(std::count(t.begin(), t.end(), "w2"), hidden ? 0 : 1);
    }
}

TEST_F(NumberedSpans, FiguresComeInFromTheLineStartAndRunOffItsEnd)
{
    // A slur tail with no head on its line, and a tie whose head (row 17)
    // and tail (row 23) are on different rows: neither is joined.
    put(6, 20, 0, Sym::SlurEnd);
    put(5, 17, 1, Sym::TieStart);
    put(9, 23, 1, Sym::TieEnd);
    RedrawScore();
    const auto seen = arcsSeen();
    ASSERT_EQ(seen.size(), 3u);
    const auto& line0 = seen;
    // The slur: the right half of an arc mirrored about the line start
    // (head at 2 x (FirstNoteColumn - 1) - 6, moved half a column in).
    EXPECT_NEAR(line0[0].from, 2.0 * (grid().firstNoteColumn() - 1) - 6 + 0.5, 0.02);
    EXPECT_NEAR(line0[0].to, 6, 0.02);
    EXPECT_EQ(line0[0].start, RightHalf0);
    EXPECT_EQ(line0[0].end, Middle);
    // Line 1: the tail's arc comes in from the line start ...
    const auto& line1 = seen;
    EXPECT_NEAR(line1[1].to, 9, 0.02);
    EXPECT_EQ(line1[1].end, Middle);
    // ... and the head's runs off the line end (mirrored about its last column).
    EXPECT_NEAR(line1[2].from, 5, 0.02);
    EXPECT_NEAR(line1[2].to, 2.0 * lastDrawn - 5, 0.02);
    EXPECT_EQ(line1[2].start, Middle);
    EXPECT_EQ(line1[2].end, LeftHalf1);
    EXPECT_GT(line1[2].centreY, y(17, 1) - 4 * rowStep());
}

TEST_F(NumberedSpans, TupletsShowTheirNoteCountAndStayInTheScore)
{
    // Three notes under a tuplet, and eight under another closed by a mark
    // cell: both are drawn with their count; neither is removed.
    ScoreCell& head = put(9, 20, 0, Sym::TupletStart);
    head.yingl = 42;
    for (int c : {10, 11, 12})
        note(c, 0);
    put(13, 20, 0, Sym::TupletEnd);
    put(20, 20, 0, Sym::TupletStart);
    for (int c = 21; c <= 28; ++c)
        note(c, 0);
    put(29, 20, 0, Sym::TupletEnd);
    RedrawScore();

    const auto seen = arcsSeen();
    ASSERT_EQ(seen.size(), 2u);
    std::vector<CanvasOp> numbers;
    for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text))
        if (op.text == "3" || op.text == "8")
            numbers.push_back(op);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0].text, "3");
    EXPECT_EQ(numbers[1].text, "8");
    // The number stands centred over the arc's middle column, its text line
    // ending at the arc's top.
    canvas.setFontName(numbers[0].font.name);
    canvas.setFontSize(numbers[0].font.size);
    EXPECT_NEAR(numbers[0].at[0] + canvas.textWidth("3") / 2, ColumnToX(11, 0), 0.5);
    const double arcTop = seen[0].centreY - seen[0].radius * seen[0].aspect;
    EXPECT_NEAR(numbers[0].at[1] + canvas.textHeight("3"), arcTop, 1);
    EXPECT_EQ(grid().at(9, 20, 0).符号类别, Sym::TupletStart);
    EXPECT_EQ(grid().at(9, 20, 0).yingl, 42);  // the drawing writes nothing into the score
    EXPECT_EQ(grid().at(29, 20, 0).符号类别, Sym::TupletEnd);
}

TEST_F(NumberedSpans, ATupletAcrossALineEndCountsTheNotesOfBothLines)
{
    put(54, Row::Main, 0, Sym::TupletStart);
    note(55, 0);
    note(56, 0);
    note(3, 1);
    put(4, Row::Main, 1, Sym::TupletEnd);
    RedrawScore();
    const auto seen = arcsSeen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].from, 54, 0.02);  // line 0, to its end
    EXPECT_EQ(seen[0].end, LeftHalf1);
    EXPECT_NEAR(seen[1].to, 4, 0.02);  // line 1, from its start
    EXPECT_EQ(seen[1].end, Middle);
    const auto t = texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), "3"), 1);
}

TEST_F(NumberedSpans, HairpinLegsOpenOrCloseByTheRowsOfTheirMarks)
{
    struct Case {
        int head, tail;
        std::vector<Leg> legs;
    };
    const Case cases[] = {
        {Sym::Hairpin1Start, Sym::Hairpin1End, {{5, 20, 9, 22}, {5, 20, 9, 18}}},
        {Sym::Hairpin2Start, Sym::Hairpin2End, {{5, 20, 9, 22}, {5, 24, 9, 22}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        grid().at(5, 20, 0).符号类别 = static_cast<std::int16_t>(c.head);
        grid().at(9, 22, 0).符号类别 = static_cast<std::int16_t>(c.tail);
        grid().at(5, Row::Counter, 0).符号类别 = 1;
        grid().at(9, Row::Counter, 0).符号类别 = 1;
        canvas.forget();
        RedrawScore();
        const auto got = legs(0, -15);
        ASSERT_EQ(got.size(), c.legs.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x0, c.legs[k].x0, 0.02);
            EXPECT_NEAR(got[k].row0, c.legs[k].row0, 0.02);
            EXPECT_NEAR(got[k].x1, c.legs[k].x1, 0.02);
            EXPECT_NEAR(got[k].row1, c.legs[k].row1, 0.02);
        }
    }
}

TEST_F(NumberedSpans, AHairpinAcrossALineEndIsHalfOpenAtTheCut)
{
    put(50, 20, 0, Sym::Hairpin1Start);
    put(6, 22, 1, Sym::Hairpin1End);
    RedrawScore();
    const auto got = legs(0, -15);
    ASSERT_EQ(got.size(), 4u);
    // Line 0: from the head to the line end, opened one row of two.
    EXPECT_NEAR(got[0].x0, 50, 0.02);
    EXPECT_NEAR(got[0].x1, lastDrawn, 0.02);
    EXPECT_NEAR(got[0].row1, 21, 0.02);
    EXPECT_NEAR(got[1].row1, 19, 0.02);
    // Line 1: from half open at the line start to fully open at the tail.
    const auto next = legs(1, -15);
    EXPECT_NEAR(next[2].x0, grid().firstColumn() + 0.5, 0.02);
    EXPECT_NEAR(next[2].row0, 21, 0.02);
    EXPECT_NEAR(next[2].x1, 6, 0.02);
    EXPECT_NEAR(next[2].row1, 22, 0.02);
    EXPECT_NEAR(next[3].row1, 18, 0.02);
}

TEST_F(NumberedSpans, AVoltaPrintsItsPassesUnderItsBracket)
{
    ScoreCell& start = put(5, Row::VoltaText, 0, Sym::VoltaStart);
    start.文本串 = "1.";
    put(12, Row::VoltaText, 0, Sym::VoltaEnd);
    put(40, Row::VoltaText, 1, Sym::VoltaStart).文本串 = "2.";
    settings()[S::hideControlSymbols] = 1;
    RedrawScore();
    std::vector<CanvasOp> passes;
    for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text))
        if (op.text == "1." || op.text == "2.")
            passes.push_back(op);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].at, (std::vector<double>{ColumnToX(5, 0) + 30, y(Row::VoltaText) - 40}));
    EXPECT_DOUBLE_EQ(passes[0].font.size, scoreHeader().font(10).size * 8 / 10);
    const auto got = legs(0, -50);
    ASSERT_EQ(got.size(), 3u + 2u);  // a bracket of three lines; the cut one of two
    EXPECT_NEAR(got[0].x0, 5, 0.02);
    EXPECT_NEAR(got[0].x1, 12, 0.02);
    const auto cut = legs(1, -50);
    EXPECT_NEAR(cut[3].x0, 40, 0.02);
    EXPECT_NEAR(cut[3].x1, lastDrawn, 0.02);
}

TEST_F(NumberedSpans, AHeadOfAnEarlierPassNeverJoinsATail)
{
    // A hairpin head drawn in one pass, the view scrolled, and a tail on
    // the next line drawn in the following pass: no hairpin.
    put(5, 20, 0, Sym::Hairpin1Start);
    RedrawScore();
    put(9, 22, 2, Sym::Hairpin1End);
    settings()[S::firstVisibleLine] = 1;
    canvas.forget();
    RedrawScore();
    EXPECT_TRUE(legs(2, -15).empty());
}

}  // namespace
}  // namespace sonorel
