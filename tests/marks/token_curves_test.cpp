// Curves stored as tokens in staff cells: tuplets are drawn with their
// count, staff slurs and ties have no drawing, markers show on the screen.

#include <algorithm>

#include "marks/curve_token.h"
#include "marks/mark_test_support.h"
#include "marks/open_curves.h"
#include "marks/token_curves.h"

namespace sonorel {
namespace {

// Sets up one voice with no curves left open, writes staff notes whose text carries a curve token
// from FormatCurveToken, and draws a span of columns with DrawTokenCurves. A tuplet's head and
// tail give one arc, its count centred over the middle column, and close the curve. Slurs and ties
// give no arcs or pen lines, only markers, which vanish when control symbols are hidden.
class TokenCurves : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        setVoices(1, {0});
        // Open curves live in shared state that FindOpenCurve reads, so a head left open by an
        // earlier test could otherwise pair with a tail here.
        ClearOpenCurves();
    }

    ScoreCell& staffNote(long column, std::string_view prefix = {}, int id = 1)
    {
        ScoreCell& c = put(column, Row::Main, 0, Sym::StaffNote);
        // An empty prefix leaves a plain note inside a curve, such as column 6 of the tuplet.
        if (!prefix.empty())
            c.文本串 = FormatCurveToken(prefix, CurveFields{id, 'U', 5.95, 0.38, 0.33, 0.38});
        return c;
    }

    void drawColumns(long from, long to)
    {
        // Columns go left to right, so a head is opened before its tail closes it.
        for (long c = from; c <= to; ++c)
            DrawTokenCurves(c, Row::Main, 0);
    }
};

TEST_F(TokenCurves, ATupletIsDrawnWithItsNoteCount)
{
    ScoreCell& head = staffNote(5, CurvePrefix::TupletHead, 7);
    head.yingl = 64;
    staffNote(6);
    staffNote(7, CurvePrefix::TupletTail, 7);
    drawColumns(5, 7);
    const auto a = arcs();
    ASSERT_EQ(a.size(), 1u);
    const test::ArcSeen seen = test::SeeArc(a[0]);
    EXPECT_NEAR(seen.from, 5, 0.02);
    EXPECT_NEAR(seen.to, 7, 0.02);
    const auto t = canvas.ops(CanvasOp::Kind::Text);
    const auto number = std::find_if(t.begin(), t.end(), [](const CanvasOp& op) { return op.text == "3"; });
    ASSERT_NE(number, t.end());
    canvas.setFontName(number->font.name);
    canvas.setFontSize(number->font.size);
    // The text's left edge plus half its width is its centre, which must fall on column 6, the
    // middle of 5 to 7.
    EXPECT_NEAR(number->at[0] + canvas.textWidth("3") / 2, ColumnToXFloat(6, 0), 0.01);
    EXPECT_EQ(head.yingl, 64);
    EXPECT_EQ(FindOpenCurve(7), -1);
}

TEST_F(TokenCurves, StaffSlursAndTiesDrawOnlyTheirMarkers)
{
    staffNote(5, CurvePrefix::SlurHead, 2);
    staffNote(9, CurvePrefix::SlurTail, 2);
    staffNote(10, CurvePrefix::TieHead, 3);
    staffNote(12, CurvePrefix::TieTail, 3);
    for (int hidden : {0, 1}) {
        SCOPED_TRACE(hidden);
        settings()[S::hideControlSymbols] = static_cast<float>(hidden);
        // Each pass starts from no open curves and an empty canvas, so ops from the first pass
        // cannot count in the second.
        ClearOpenCurves();
        canvas.forget();
        drawColumns(5, 12);
        EXPECT_TRUE(arcs().empty());
        EXPECT_TRUE(penLines().empty());
        const std::vector<QString> markers = hidden ? std::vector<QString>{}
                                                    : std::vector<QString>{"t2", "w2", "t3", "w3"};
        EXPECT_EQ(texts(), markers);
        EXPECT_EQ(canvas.ops(CanvasOp::Kind::Circle).size(), markers.size());
    }
}

}  // namespace
}  // namespace sonorel
