// Brackets, piano braces and system lines at the start of grouped staves.

#include "marks/bar_lines.h"
#include "marks/column_marks.h"
#include "marks/mark_test_support.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

class LineBrackets : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        setVoices(4);
        settings()[S::lastLineIndex] = 15;
        settings()[S::hideLineCount] = 1;
        drawingState().VisibleLines = 4;
    }

    // Stores one grouping kind per voice as a float. The tests use 0 for none, 1 for a bracket and
    // 3 for a piano pair; kinds needs at least four entries.
    void group(std::vector<int> kinds)
    {
        for (int v = 0; v < 4; ++v)
            settings().voiceGrouping(v) = static_cast<float>(kinds[static_cast<std::size_t>(v)]);
    }

    // The redraw's line-start marks of the shown lines.
    void drawLineStarts(long first, long count)
    {
        settings()[S::firstVisibleLine] = static_cast<float>(first);
        drawingState().VisibleLines = static_cast<int>(count);
        // StartMarkPass runs before canvas.forget(), so anything it draws is dropped and only the
        // line-start marks are checked.
        StartMarkPass();
        canvas.forget();
        // Draws one LineStartBar mark per shown line, on the structure row at the column left of
        // the first, as the redraw does.
        for (long d = first; d < first + count; ++d)
            DrawBarMark({BarMarkCaller::Redraw, grid().firstColumn() - 1, Row::Structure, d, d, Sym::LineStartBar, 0});
    }

    struct Printed {
        int glyph;
        double x, y, size;
    };
    std::vector<Printed> glyphs() const
    {
        std::vector<Printed> out;
        // Only text in the symbol font Qarsymw1 counts, recorded by its first character's code.
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text))
            if (op.font.name == "Qarsymw1")
                out.push_back({op.text[0].unicode(), op.at[0], op.at[1], op.font.size});
        return out;
    }

    double width(int glyph, double size)
    {
        canvas.setFontName(QStringLiteral("Qarsymw1"));
        canvas.setFontSize(size);
        return canvas.textWidth(QString(QChar(glyph)));
    }
    double height(double size)
    {
        canvas.setFontName(QStringLiteral("Qarsymw1"));
        canvas.setFontSize(size);
        // The height of "s" in the symbol font serves as the glyph height at that size.
        return canvas.textHeight(QStringLiteral("s"));
    }

    double xs() const { return ColumnToX(grid().firstColumn(), 0); }
};

TEST_F(LineBrackets, APianoPairGetsBothBraceHalves)
{
    group({0, 3, 3, 0});
    drawLineStarts(0, 4);
    const auto g = glyphs();
    ASSERT_EQ(g.size(), 2u);
    const double top = y(19, 1), span = y(27, 2) - top;
    ASSERT_DOUBLE_EQ(span, 1920);
    const double w = width(Glyph::BraceUpper, 24), h = height(24);
    EXPECT_EQ(g[0].glyph, Glyph::BraceUpper);
    EXPECT_EQ(g[1].glyph, Glyph::BraceLower);
    for (const Printed& p : g) {
        EXPECT_DOUBLE_EQ(p.size, 24);
        EXPECT_DOUBLE_EQ(p.x, xs() - 1.15 * w);
    }
    EXPECT_DOUBLE_EQ(g[0].y, top + span / 4 - h / 2);
    EXPECT_DOUBLE_EQ(g[1].y, top + 3 * span / 4 - h / 2);
    // The system line just right of the line start, over the pair.
    const auto lines = penLines();
    ASSERT_EQ(lines.size(), 1u);
    // The system line sits 25 right of the first column, from the pair's top to its bottom.
    EXPECT_EQ(lines[0].at, (std::vector<double>{xs() + 25, top, xs() + 25, y(27, 2)}));
}

TEST_F(LineBrackets, APairCutByTheViewShowsHalfABrace)
{
    group({0, 3, 3, 0});
    drawLineStarts(0, 2);  // the pair goes on below the view
    auto g = glyphs();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].glyph, Glyph::BraceUpper);
    EXPECT_EQ(g[0].x, xs() - 155);
    EXPECT_EQ(g[0].y, y(23, 1) - 465);

    drawLineStarts(2, 2);  // the pair began above the view
    g = glyphs();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].glyph, Glyph::BraceLower);
    EXPECT_EQ(g[0].x, xs() - 155);
    EXPECT_EQ(g[0].y, y(23, 2) - 965);
}

TEST_F(LineBrackets, ABracketHasHooksWhereItsGroupBeginsAndEnds)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;
        long first, count;
        bool topHook, bottomHook;
        // The bracket line: from row, position, plus half a line spacing times ...
        double topRow;
        long topD;
        double topHalfSpacings, bottomRow;
        long bottomD;
        double bottomHalfSpacings;
    };
    // A bracket begun above the view loses its top hook and starts half a spacing above row 14 of
    // the first shown line. One going on below loses its bottom hook and ends half a spacing below
    // row 27.
    const Case cases[] = {
        {"three staves", {1, 1, 1, 0}, 0, 4, true, true, 19, 0, 0, 27, 2, 0},
        {"one staff", {0, 1, 0, 0}, 0, 4, true, true, 19, 1, 0, 27, 1, 0},
        {"begun above the view", {1, 1, 1, 0}, 1, 3, false, true, 14, 1, -1, 27, 2, 0},
        {"going on below the view", {0, 0, 1, 1}, 0, 3, true, false, 19, 2, 0, 27, 2, 1},
    };
    const double half = static_cast<double>(layoutMetrics().LineSpacing) / 2;
    // Bracket glyphs use font 5's size scaled by 18/20.
    const double size = scoreHeader().font(5).size / 20.0 * 18;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group(c.kinds);
        drawLineStarts(c.first, c.count);
        std::vector<int> hooks;
        for (const Printed& p : glyphs())
            hooks.push_back(p.glyph);
        std::vector<int> expected;
        if (c.topHook)
            expected.push_back(Glyph::BracketTop);
        if (c.bottomHook)
            expected.push_back(Glyph::BracketBottom);
        EXPECT_EQ(hooks, expected);
        const auto lines = penLines();
        ASSERT_EQ(lines.size(), 2u);  // the bracket line, then the system line
        // The bracket line stands 0.3 of the top hook's width left of the first column, drawn with
        // the fourth pen width.
        const double xb = xs() - 0.3 * width(Glyph::BracketTop, size);
        const double top = y(c.topRow, c.topD) + c.topHalfSpacings * half;
        const double bottom = y(c.bottomRow, c.bottomD) + c.bottomHalfSpacings * half;
        EXPECT_EQ(lines[0].at, (std::vector<double>{xb, top, xb, bottom}));
        EXPECT_EQ(lines[0].width, layoutMetrics().PenWidths[3]);
        EXPECT_EQ(lines[1].at[0], xs() + 25);
    }
}

TEST_F(LineBrackets, EachSystemIsJoinedWhateverItsGroups)
{
    group({1, 0, 3, 3});
    settings()[S::firstVisibleLine] = 0;
    drawingState().VisibleLines = 8;
    for (long line = 0; line < 8; ++line)
        tables().lines[line].staffCount = 4;
    StartMarkPass();
    DrawPageColumnMarks();
    // DrawPageColumnMarks joins each system with one line from row 19 of its first line to row 27
    // of its last. It draws no bracket or brace glyphs here, even with groups set.
    const auto lines = penLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at, (std::vector<double>{xs() + 25, y(19, 0), xs() + 25, y(27, 3)}));
    EXPECT_EQ(lines[1].at, (std::vector<double>{xs() + 25, y(19, 4), xs() + 25, y(27, 7)}));
    EXPECT_TRUE(glyphs().empty());
}

}  // namespace
}  // namespace sonorel
