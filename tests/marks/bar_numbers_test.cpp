// Bar numbers: which bars get one, where it stands, and its box.

#include "marks/bar_lines.h"
#include "marks/bar_numbers.h"
#include "marks/mark_test_support.h"
#include "model/option_defaults.h"

namespace sonorel {
namespace {

// Tests the bar numbers DrawBarMark draws at bar lines, reading the drawn texts back from the
// recording canvas. Each number comes from a bar cell's noteMs: bar() sets it on both lines of a
// two-voice system, and drawLines() draws a mark on each of four lines at one column. Each test
// sets the numbering style, the hide settings or the boxed option, then starts a mark pass.
class BarNumbers : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        setVoices(2);
        settings()[S::lastLineIndex] = 15;
        settings()[S::hideLineCount] = 1;
        drawingState().VisibleLines = 4;
        barNumberStyle().shown = 1;
    }

    // Bar `bar` at `column` on both lines of `system`.
    void bar(long column, long system, int number)
    {
        for (long line = 2 * system; line < 2 * system + 2; ++line)
            put(column, Row::Structure, line, Sym::BarLine).noteMs = static_cast<float>(number);
    }

    void drawLines(long column, int type = Sym::BarLine)
    {
        for (long line = 0; line < 4; ++line)
            DrawBarMark({BarMarkCaller::Redraw, column, Row::Structure, line, line, type, 0});
    }
};

TEST_F(BarNumbers, EveryNthBarOnTheFirstStaffOfEachSystem)
{
    for (int n = 1; n <= 16; ++n)
        bar(2 + 3 * n, (n - 1) / 8, n);
    struct Case {
        int interval;
        std::vector<QString> numbers;
    };
    // An interval of k numbers the multiples of k + 1: 0 every bar, 1 every second bar, 7 bars 8
    // and 16. Each number appears once, though both lines of its system carry the bar.
    const Case cases[] = {
        {0, {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10", " 11", " 12", " 13", " 14", " 15", " 16"}},
        {1, {" 2", " 4", " 6", " 8", " 10", " 12", " 14", " 16"}},
        {7, {" 8", " 16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        barNumberStyle().interval = c.interval;
        canvas.forget();
        StartMarkPass();
        for (int n = 1; n <= 16; ++n)
            drawLines(2 + 3 * n);
        EXPECT_EQ(texts(), c.numbers);
    }
    // The canvas still holds the last case, so the first text is bar 8 at column 26: 160 left of
    // its x and 315 above y(19, 0).
    const CanvasOp first = canvas.ops(CanvasOp::Kind::Text)[0];
    EXPECT_EQ(first.at, (std::vector<double>{ColumnToX(26, 0) - 160, y(19, 0) - 315}));
}

TEST_F(BarNumbers, NoNumbersWhenHiddenOrOff)
{
    bar(10, 0, 1);
    // Turning numbering off, or hiding bar numbers, each leaves no number drawn.
    for (auto [shown, hidden] : {std::pair{0, 0}, std::pair{1, 1}}) {
        barNumberStyle().shown = shown;
        settings()[S::hideBarNumbers] = static_cast<float>(hidden);
        canvas.forget();
        StartMarkPass();
        drawLines(10);
        EXPECT_TRUE(texts().empty());
    }
}

TEST_F(BarNumbers, OnlyBarsTheNumberingCounted)
{
    // Voice 0 has a bar at column 10 that voice 1, the system's last voice,
    // lacks: its number is an old one and is not drawn. Line-start marks
    // get no number either.
    put(10, Row::Structure, 0, Sym::BarLine).noteMs = 7;
    put(1, Row::Structure, 0, Sym::LineStartBar).noteMs = 2;
    StartMarkPass();
    drawLines(10);
    drawLines(1, Sym::LineStartBar);
    EXPECT_TRUE(texts().empty());
}

TEST_F(BarNumbers, ABoxTwoDigitWidthsHighStartingHalfADigitRight)
{
    programOptions().barNumberBoxed = 1;
    bar(10, 0, 12);
    StartMarkPass();
    drawLines(10);
    ASSERT_EQ(texts(), std::vector<QString>{" 12"});
    const auto boxes = canvas.ops(CanvasOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    const double x = ColumnToX(10, 0) - 160, top = y(19, 0) - 315;
    const double w = canvas.textWidth(QStringLiteral("1"));
    // The outline box starts half a width of "1" right of the text's x and is two such widths wide
    // and high.
    EXPECT_EQ(boxes[0].at, (std::vector<double>{x + w / 2, top, x + w / 2 + 2 * w, top + 2 * w}));
    EXPECT_FALSE(boxes[0].filled);
}

}  // namespace
}  // namespace sonorel
