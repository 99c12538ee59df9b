// Bar lines and structure marks: spans over grouped staves, the lines and
// decorations of each mark type, screen against paper, the colour of a
// wrong measure, and the settings a pass puts in force.

#include <algorithm>
#include <cmath>
#include <map>

#include "marks/bar_lines.h"
#include "marks/mark_test_support.h"
#include "model/score_header.h"
#include "render/glyph_table.h"
#include "render/qb_colours.h"
#include "render/redraw_services.h"

namespace sonorel {
namespace {

// Tests DrawBarMark through the MarkDrawingTest fixture, reading back what the recording canvas,
// or a paper canvas, holds. Each test sets voice grouping, the score header's join flag, per-line
// grouping tables or print state. It then calls StartMarkPass before drawing, so the pass reads
// those settings. Vertical pen lines are pulled out as Vertical records, and spans() maps their
// ends back to staff positions. printOnPaper leaves Printing at 1, so every printing test resets
// it to 0 at its end.
struct Vertical {
    double x, top, bottom;
    int width;
    QColor colour;
};

// Four voices, lines up to index 15, four visible lines and a mark pass already started, so a test
// that changes no settings can draw straight away.
class BarLines : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        setVoices(4);
        settings()[S::lastLineIndex] = 15;
        drawingState().VisibleLines = 4;
        StartMarkPass();
    }

    void draw(long column, long line, int type, int checkFlag = 0, long d = -1)
    {
        // One structure-row mark drawn as a redraw caller would; the display position d defaults
        // to the line itself.
        DrawBarMark({BarMarkCaller::Redraw, column, Row::Structure, line, d < 0 ? line : d, type, checkFlag});
    }

    std::vector<Vertical> verticals() const
    {
        std::vector<Vertical> out;
        // Only pen lines whose two x coordinates are equal count, so horizontal strokes never
        // enter the list.
        for (const CanvasOp& op : penLines())
            if (op.at[0] == op.at[2])
                out.push_back({op.at[0], op.at[1], op.at[3], op.width, op.colour});
        return out;
    }

    // The spans drawn, as (first staff, last staff) display positions.
    std::vector<std::pair<long, long>> spans() const
    {
        std::vector<std::pair<long, long>> out;
        for (const Vertical& v : verticals()) {
            // A top is matched to the staff whose y(19, d) equals it and a bottom to the one whose
            // y(27, d) does; an end matching no staff stays -1.
            long top = -1, bottom = -1;
            for (long d = 0; d < 4; ++d) {
                if (y(19, d) == v.top)
                    top = d;
                if (y(27, d) == v.bottom)
                    bottom = d;
            }
            out.emplace_back(top, bottom);
        }
        return out;
    }

    void printOnPaper(RecordingCanvas& paper, long first, long lines)
    {
        // Sends drawing to paper with page 0 current, built from first and lines; the view's first
        // visible line is moved to first as well. Printing stays 1 afterwards.
        drawingTargets().OutputDevice = &paper;
        drawingState().Printing = 1;
        drawingState().PageSize = {11906, 40000};
        drawingState().PageTable[0] = {first, first + lines, lines};
        drawingState().CurrentPage = 0;
        settings()[S::firstVisibleLine] = static_cast<float>(first);
    }
};

TEST_F(BarLines, GroupedStavesShareOneBarLine)
{
    struct Case {
        const char* name;
        std::vector<int> grouping;  // voices 0..3
        int joined;
        std::vector<std::pair<long, long>> spans;
        std::vector<std::size_t> linesAfterEachCall;
        int ownGroupingLine = -1;  // lines 0 and 1 with their own grouping 1
    };
    const Case cases[] = {
        {"no groups", {0, 0, 0, 0}, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {1, 2, 3, 4}},
        {"three staves of one group", {1, 1, 1, 0}, 1, {{0, 2}, {3, 3}}, {0, 0, 1, 2}},
        {"groups of kinds 1 and 2", {1, 1, 2, 2}, 1, {{0, 1}, {2, 3}}, {0, 1, 1, 2}},
        {"piano brace group", {0, 3, 3, 0}, 1, {{0, 0}, {1, 2}, {3, 3}}, {1, 1, 2, 3}},
        {"not drawn through", {1, 1, 1, 1}, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {1, 2, 3, 4}},
        {"own grouping drawn through", {0, 0, 0, 0}, 0, {{0, 1}, {2, 2}, {3, 3}}, {0, 1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int v = 0; v < 4; ++v) {
            settings().voiceGrouping(v) = static_cast<float>(c.grouping[static_cast<std::size_t>(v)]);
            // Per-line grouping is cleared every case, so each case starts without it whatever the
            // case order.
            tables().lines[v].ownGrouping = 0;
            tables().lines[v].lineGrouping = 0;
        }
        if (c.ownGroupingLine >= 0) {
            for (int l : {c.ownGroupingLine, c.ownGroupingLine + 1}) {
                tables().lines[l].ownGrouping = 1;
                tables().lines[l].lineGrouping = 1;
            }
        }
        scoreHeader().groupBarLinesJoined = c.joined;
        // A new pass and an empty canvas per case, so counts and spans cover only this case's
        // draws.
        StartMarkPass();
        canvas.forget();
        std::vector<std::size_t> drawnAfterCall;
        for (long line = 0; line < 4; ++line) {
            draw(10, line, Sym::BarLine);
            drawnAfterCall.push_back(verticals().size());
        }
        EXPECT_EQ(spans(), c.spans);
        EXPECT_EQ(drawnAfterCall, c.linesAfterEachCall);
        // Whatever its span, every vertical stands at ColumnToX(10, 0).
        for (const Vertical& v : verticals())
            EXPECT_EQ(v.x, ColumnToX(10, 0));
    }
}

TEST_F(BarLines, AGroupCutByTheViewRunsToItsEdge)
{
    for (int v = 0; v < 4; ++v)
        settings().voiceGrouping(v) = 1;
    scoreHeader().groupBarLinesJoined = 1;
    const double spacing = static_cast<double>(layoutMetrics().LineSpacing);

    // On the screen: lines 1 and 2 of a four-staff group shown.
    settings()[S::firstVisibleLine] = 1;
    drawingState().VisibleLines = 2;
    StartMarkPass();
    draw(10, 1, Sym::BarLine);
    draw(10, 2, Sym::BarLine);
    auto v = verticals();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].top, y(14, 1) - spacing / 2);
    EXPECT_EQ(v[0].bottom, y(27, 2) + spacing / 2);

    // On paper: the same two lines as a page.
    RecordingCanvas paper(2.4, true);
    // On paper the same cut group ends 540 above y(23, 1) and, rounded, 240 plus a fifth of the
    // line spacing below y(23, 2).
    printOnPaper(paper, 1, 2);
    StartMarkPass();
    draw(10, 1, Sym::BarLine);
    draw(10, 2, Sym::BarLine);
    std::vector<Vertical> printed;
    for (const CanvasOp& op : paper.ops(CanvasOp::Kind::PenLine))
        printed.push_back({op.at[0], op.at[1], op.at[3], op.width, op.colour});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].top, y(23, 1) - 540);
    EXPECT_EQ(printed[0].bottom, std::round(y(23, 2) + 240 + 0.2 * spacing));
    drawingState().Printing = 0;
}

TEST_F(BarLines, EachMarkTypeHasItsLines)
{
    struct Line {
        double dx;  // twips from the column's x
        int width;  // screen pixels at zoom 1
    };
    struct Case {
        int type;
        std::vector<Line> lines;
        double dotsDx[2];  // screen dot offsets, 0 for none
        const char* word;
    };
    // Each nonzero dotsDx entry stands for two dots, one per row. RepeatBoth has lines at 0, 45
    // and 75 and dot pairs at 121 and -46, four circles in all.
    const Case cases[] = {
        {Sym::BarLine, {{0, 1}}, {0, 0}, ""},
        {Sym::RepeatStart, {{0, 2}, {45, 1}}, {91, 0}, ""},
        {Sym::RepeatEnd, {{0, 1}, {45, 2}}, {-59, 0}, ""},
        {Sym::Jump243, {{0, 1}, {45, 2}}, {0, 0}, ""},
        {Sym::Fine, {{0, 1}, {45, 2}}, {0, 0}, "FINE"},
        {Sym::DalSegno, {{0, 1}, {45, 2}}, {0, 0}, "D.S."},
        {Sym::DaCapo, {{0, 1}, {45, 2}}, {0, 0}, "D.C."},
        {Sym::Segno, {{0, 1}}, {0, 0}, ""},
        {Sym::DoubleBar, {{0, 1}, {45, 1}}, {0, 0}, ""},
        {Sym::RepeatBoth, {{0, 1}, {45, 2}, {75, 1}}, {121, -46}, ""},
        {Sym::Bar250, {{0, 2}, {45, 1}}, {0, 0}, ""},
        {Sym::FinalBar, {{-30, 1}, {15, 2}}, {0, 0}, ""},
    };
    // One voice, so every line runs from y(19) to y(27) of a single staff.
    setVoices(1);
    const double x0 = ColumnToX(10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        canvas.forget();
        StartMarkPass();
        draw(10, 0, c.type);
        const auto v = verticals();
        ASSERT_EQ(v.size(), c.lines.size());
        for (std::size_t k = 0; k < v.size(); ++k) {
            EXPECT_EQ(v[k].x, x0 + c.lines[k].dx);
            EXPECT_EQ(v[k].width, c.lines[k].width);
            EXPECT_EQ(v[k].top, y(19));
            EXPECT_EQ(v[k].bottom, y(27));
        }
        std::vector<double> dots;
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Circle)) {
            // For every type with dots, each circle's third coordinate is 22 and it is filled.
            EXPECT_EQ(op.at[2], 22);
            EXPECT_TRUE(op.filled);
            dots.push_back(op.at[0] - x0);
        }
        std::vector<double> expectedDots;
        for (double dx : c.dotsDx)
            if (dx != 0)
                expectedDots.insert(expectedDots.end(), {dx, dx});
        EXPECT_EQ(dots, expectedDots);
        const auto t = texts();
        if (*c.word) {
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0], c.word);
            const CanvasOp word = canvas.ops(CanvasOp::Kind::Text)[0];
            // Jump words sit on the bottom staff line, left of the column: FINE 165 twips, D.S.
            // and D.C. 160.
            EXPECT_EQ(word.at[0], x0 - (c.type == Sym::Fine ? 165 : 160));
            EXPECT_EQ(word.at[1], y(27));
        } else {
            EXPECT_TRUE(t.empty());
        }
        const auto segno = test::GlyphsOf(canvas, Glyph::Segno);
        ASSERT_EQ(segno.size(), c.type == Sym::Segno ? 1u : 0u);
        if (!segno.empty()) {  // where the printed glyph's box stands, clear of the bar number
            // The expected place is measured in Qarsymw1 at header font 5's size: 700 above y(19)
            // plus half the height of "O", within 15.
            canvas.setFontName(QStringLiteral("Qarsymw1"));
            canvas.setFontSize(scoreHeader().font(5).size);
            EXPECT_NEAR(segno[0].y, y(19) - 700 + canvas.textHeight(QStringLiteral("O")) / 2, 15);
            EXPECT_NEAR(segno[0].x, x0, 15);
        }
    }
}

TEST_F(BarLines, RepeatDotsAreCirclesOnTheScreenAndGlyphsOnPaper)
{
    for (int v = 0; v < 2; ++v)
        settings().voiceGrouping(v) = 1;
    scoreHeader().groupBarLinesJoined = 1;
    // Both staves form one joined group, drawn in the pass SetUp started.
    draw(10, 0, Sym::RepeatStart);
    draw(10, 1, Sym::RepeatStart);
    const double x0 = ColumnToX(10, 0);
    std::vector<std::pair<double, double>> onScreen;
    for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Circle))
        onScreen.emplace_back(op.at[0] - x0, op.at[1]);
    const std::vector<std::pair<double, double>> rows{
        {91, y(21.5, 1)}, {91, y(24.5, 1)}, {91, y(21.5, 0)}, {91, y(24.5, 0)}};
    EXPECT_EQ(onScreen, rows);

    RecordingCanvas paper(2.4, true);
    printOnPaper(paper, 0, 4);
    StartMarkPass();
    draw(10, 0, Sym::RepeatEnd);
    draw(10, 1, Sym::RepeatEnd);
    // On paper each dot is the RepeatDot glyph as text; measured in the op's own font and size, a
    // repeat end's dot centres 45 left of the column.
    std::vector<CanvasOp> printed = paper.ops(CanvasOp::Kind::Text);
    ASSERT_EQ(printed.size(), 4u);
    for (const CanvasOp& op : printed) {
        EXPECT_EQ(op.text, QString(QChar(Glyph::RepeatDot)));
        paper.setFontName(op.font.name);
        paper.setFontSize(op.font.size);
        const double w = paper.textWidth(op.text);
        EXPECT_NEAR(op.at[0] + w / 2 - x0, -45, 0.01);
    }
    drawingState().Printing = 0;
}

TEST_F(BarLines, AWrongMeasureIsRedOnTheScreenOnly)
{
    setVoices(1);
    struct Case {
        int checkFlag, errorCheck;
        QColor colour;
    };
    // Red, QBColor(12), needs both the check flag and error-check mode; either alone gives
    // QBColor(0), and DrawColourIndex is 0 after every draw.
    for (const Case& c : {Case{1, 1, QBColor(12)}, Case{1, 0, QBColor(0)}, Case{0, 1, QBColor(0)}}) {
        settings()[S::errorCheckMode] = static_cast<float>(c.errorCheck);
        canvas.forget();
        StartMarkPass();
        draw(10, 0, Sym::BarLine, c.checkFlag);
        ASSERT_EQ(verticals().size(), 1u);
        EXPECT_EQ(verticals()[0].colour, c.colour);
        EXPECT_EQ(drawingTargets().DrawColourIndex, 0);
    }
    RecordingCanvas paper(2.4, true);
    // The last case left error-check mode on, so this flagged bar would be red on the screen; on
    // paper it is QBColor(0).
    printOnPaper(paper, 0, 4);
    StartMarkPass();
    draw(10, 0, Sym::BarLine, 1);
    ASSERT_EQ(paper.ops(CanvasOp::Kind::PenLine).size(), 1u);
    EXPECT_EQ(paper.ops(CanvasOp::Kind::PenLine)[0].colour, QBColor(0));
    drawingState().Printing = 0;
}

TEST_F(BarLines, OnPaperTheSegnoAndJumpWordsKeepToTheirPage)
{
    for (int v = 0; v < 4; ++v)
        settings().voiceGrouping(v) = 1;
    scoreHeader().groupBarLinesJoined = 1;
    RecordingCanvas paper(2.4, true);
    // A page holding lines 1 and 2 of a four-staff group: the group began
    // on the page before and goes on to the next.
    printOnPaper(paper, 1, 2);
    // With the group's first and last staves on other pages, neither the segno nor FINE prints on
    // this page.
    for (int type : {Sym::Segno, Sym::Fine}) {
        paper.forget();
        StartMarkPass();
        draw(10, 1, type);
        draw(10, 2, type);
        EXPECT_TRUE(paper.ops(CanvasOp::Kind::Text).empty()) << type;
    }
    // A page holding the whole group.
    printOnPaper(paper, 0, 4);
    for (int type : {Sym::Segno, Sym::Fine}) {
        paper.forget();
        StartMarkPass();
        for (long line = 0; line < 4; ++line)
            draw(10, line, type);
        ASSERT_EQ(paper.ops(CanvasOp::Kind::Text).size(), 1u) << type;
        const CanvasOp printed = paper.ops(CanvasOp::Kind::Text)[0];
        // With the whole group on the page, one text prints: the segno 700 above y(19, 0), FINE 10
        // below y(27, 3).
        const double expectedY = type == Sym::Segno ? y(19, 0) - 700 : y(27, 3) + 10;
        EXPECT_EQ(printed.at[1], expectedY);
    }
    drawingState().Printing = 0;
}

TEST_F(BarLines, APassLeavesTheScoresOwnSettingsAsItFoundThem)
{
    setVoices(1);
    settings()[S::tempo] = 100;
    settings().voicePercussion(0) = 0;
    // Bar 3 starts a section at tempo 60 with voice 0 a percussion voice;
    // bar 4 follows it.
    SectionRecord& section = tables().sections[3];
    section.inUse() = 1;
    section.tempo() = 60;
    section.voicePercussion(0) = 1;
    tables().sections[4].appliesFrom() = 3;
    // The hook reads a bar number from the cell's noteMs, rounds it to even and sets only the
    // tempo, for an existing section in use. It returns 0 for NaN, 1e6 and bar 4, whose section is
    // not set in use here.
    redrawServices().applySettingsMark = [](int column, int row, int line, int) {
        const double mark = grid().get(column, row, line).noteMs;
        if (!std::isfinite(mark))
            return 0;
        const long long bar = roundEven(mark);
        if (!tables().sections.contains(bar) || tables().sections[bar].inUse() != 1)
            return 0;
        settings()[S::tempo] = static_cast<float>(tables().sections[bar].tempo());
        return 1;
    };
    put(10, Row::Structure, 0, Sym::BarLine).noteMs = 3;
    put(20, Row::Structure, 0, Sym::BarLine).noteMs = 4;
    put(30, Row::Structure, 0, Sym::BarLine).noteMs = 1e6;  // no such bar
    put(40, Row::Structure, 0, Sym::BarLine).noteMs = std::nanf("");

    StartMarkPass();
    for (long column : {10, 20, 30, 40})
        draw(column, 0, Sym::BarLine);
    // The hook sets only the tempo, so voice 0's percussion flag of 1 comes from the drawing code
    // itself.
    EXPECT_EQ(settings()[S::tempo], 60);                 // in force while the pass draws
    EXPECT_EQ(settings().voicePercussion(0), 1);
    // Ending the pass restores both values the pass changed.
    EndMarkPass();
    EXPECT_EQ(settings()[S::tempo], 100);
    EXPECT_EQ(settings().voicePercussion(0), 0);
}

TEST_F(BarLines, AWiderGridAndMoreLinesThanTheOldTablesHeld)
{
    ASSERT_TRUE(grid().allocate(2, 400, 80));
    setVoices(8);
    settings()[S::lastLineIndex] = 60;
    drawingState().VisibleLines = 45;
    test::ShowEveryLine();
    CalcLineExtents();
    for (long line : {40, 41, 42}) {
        tables().lines[line].ownGrouping = 1;
        tables().lines[line].lineGrouping = 2;
    }
    StartMarkPass();
    for (long line = 38; line <= 44; ++line)
        draw(390, line, Sym::BarLine);
    std::map<double, std::pair<double, double>> byTop;
    for (const Vertical& v : verticals())
        byTop[v.top] = {v.x, v.bottom};
    ASSERT_EQ(byTop.size(), 5u);  // 38, 39, 40..42, 43, 44
    EXPECT_EQ(byTop[y(19, 40)], std::make_pair(ColumnToX(390, 40), y(27, 42)));
}

}  // namespace
}  // namespace sonorel
