// Page breaking. With the default metrics (zoom 1, lines 1440 twips apart)
// the row 44 of the k-th line of a page lies at 4140 + 1440 k twips, and a
// line stays on the page while that is at most the page height less 1400.

#include "render/page_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing_defaults.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {

inline void PrintTo(const PageRecord& r, std::ostream* os)
{
    *os << "{" << r.firstLine << ", " << r.breakLine << ", " << r.lineCount << "}";
}

namespace {

// A score of `lines` shown lines in grid order, each LineSpacing high.
void SetUpScore(long lines, long pageHeight)
{
    test::SetUpDrawingDefaults();
    ScoreTables& t = tables();
    for (long d = 0; d < decltype(t.lineMap)::size - 1; ++d)
        t.lineMap[d] = t.lineMap2[d] = static_cast<std::int32_t>(d);
    settings()[S::lastLineIndex] = static_cast<float>(lines - 1);
    CalcLineExtents();
    drawingState().PageSize = {11910, pageHeight};
}

std::vector<PageRecord> Records(long count)
{
    std::vector<PageRecord> r;
    for (long i = 0; i < count; ++i)
        r.push_back(drawingState().PageTable[i]);
    return r;
}

struct BreakCase {
    std::string name;
    long lines;
    long pageHeight;
    std::vector<PageRecord> expected;
};

class PageTableCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PageTableCases, FillThePageTable)
{
    const BreakCase& c = GetParam();
    SetUpScore(c.lines, c.pageHeight);
    settings()[S::firstVisibleLine] = 5;
    const PageBreaks breaks = ComputePageBreaks();
    EXPECT_EQ(breaks.pageCount, static_cast<long>(c.expected.size()));
    EXPECT_EQ(breaks.firstUnpagedLine, -1);
    EXPECT_EQ(Records(breaks.pageCount), c.expected);
    EXPECT_EQ(drawingState().CurrentPage, breaks.pageCount - 1);
    EXPECT_EQ(settings()[S::firstVisibleLine], 5);
}

// Row 44 of the eighth line of a page (k = 7) lies at 14220: a page of
// 15620 twips holds it exactly at the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTableCases,
    ::testing::Values(
        BreakCase{"SixteenLinesOnOnePage", 16, 30000, {{0, 16, 16}}},
        BreakCase{"SixteenLinesOnA4", 16, 16845, {{0, 8, 8}, {8, 16, 8}}},
        BreakCase{"TheLastLineOpensAPageOfItsOwn", 17, 16845, {{0, 8, 8}, {8, 16, 8}, {16, 17, 1}}},
        BreakCase{"ALineExactlyAtTheLimitStays", 9, 15620, {{0, 8, 8}, {8, 9, 1}}},
        BreakCase{"OneTwipLessMovesIt", 9, 15619, {{0, 7, 7}, {7, 9, 2}}},
        BreakCase{"APageTooSmallForOneLineStillGetsOneLineAndNoEmptyPage", 3, 5000,
                  {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}},
        BreakCase{"ASingleLine", 1, 16845, {{0, 1, 1}}}),
    [](const auto& info) { return info.param.name; });

// Systems of `voices` grid lines; the `hidden` voices are left out of the
// display in every system, as the display maps are built: lineMap holds the
// shown lines and, past them, what an earlier build with every line shown
// left; lineMap2 gives each grid line the position of the last shown line
// up to it; lastLineIndex stays the grid's last line.
struct SystemCase {
    std::string name;
    int voices;
    long gridLines;
    std::vector<int> hidden;
    std::vector<PageRecord> expected;
};

class SystemPageCases : public ::testing::TestWithParam<SystemCase> {};

// An A4 page (16845 twips) holds eight lines.
TEST_P(SystemPageCases, PagesHoldWholeSystems)
{
    const SystemCase& c = GetParam();
    SetUpScore(c.gridLines, 16845);
    settings()[S::voicesPerSystem] = static_cast<float>(c.voices);
    ScoreTables& t = tables();
    long shown = 0;
    for (long line = 0; line < c.gridLines; ++line) {
        if (std::ranges::count(c.hidden, static_cast<int>(line % c.voices)) == 0)
            t.lineMap[shown++] = static_cast<std::int32_t>(line);
        t.lineMap2[line] = static_cast<std::int32_t>(std::max(shown - 1, 0L));
    }
    const PageBreaks breaks = ComputePageBreaks();
    EXPECT_EQ(Records(breaks.pageCount), c.expected);
    EXPECT_EQ(breaks.firstUnpagedLine, -1);
    // Every shown line is on exactly one page.
    std::vector<long> paged;
    for (const PageRecord& r : Records(breaks.pageCount))
        for (long p = r.firstLine; p < r.breakLine; ++p)
            paged.push_back(t.lineMap[p]);
    std::vector<long> expectedLines;
    for (long line = 0; line < c.gridLines; ++line)
        if (std::ranges::count(c.hidden, static_cast<int>(line % c.voices)) == 0)
            expectedLines.push_back(line);
    EXPECT_EQ(paged, expectedLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemPageCases,
    ::testing::Values(
        SystemCase{"SixVoicesOneSystemAPage", 6, 18, {}, {{0, 6, 6}, {6, 12, 6}, {12, 18, 6}}},
        SystemCase{"SevenVoicesOneSystemAPage", 7, 21, {}, {{0, 7, 7}, {7, 14, 7}, {14, 21, 7}}},
        SystemCase{"ThreeVoicesTwoSystemsAPage", 3, 15, {}, {{0, 6, 6}, {6, 12, 6}, {12, 15, 3}}},
        SystemCase{"FourVoicesFillThePageAsBefore", 4, 16, {}, {{0, 8, 8}, {8, 16, 8}}},
        SystemCase{"AnUnfinishedLastSystemStaysTogether", 6, 16, {}, {{0, 6, 6}, {6, 12, 6}, {12, 16, 4}}},
        SystemCase{"AHiddenVoiceShortensEverySystem", 6, 18, {5}, {{0, 5, 5}, {5, 10, 5}, {10, 15, 5}}},
        // Fourteen systems of six voices printed as parts: the pages end at
        // the last shown line, not at the grid's last line.
        SystemCase{"TheLastVoiceAloneFillsPagesOfItsLinesOnly", 6, 84, {0, 1, 2, 3, 4},
                   {{0, 8, 8}, {8, 14, 6}}},
        SystemCase{"TwoVoicesOfSixFourSystemsAPage", 6, 84, {1, 2, 4, 5},
                   {{0, 8, 8}, {8, 16, 8}, {16, 24, 8}, {24, 28, 4}}},
        SystemCase{"ThreeVoicesOfSixTwoSystemsAPage", 6, 84, {0, 3, 5},
                   {{0, 6, 6}, {6, 12, 6}, {12, 18, 6}, {18, 24, 6}, {24, 30, 6}, {30, 36, 6}, {36, 42, 6}}},
        SystemCase{"TheFirstVoiceAloneEndsBeforeTheHiddenLastGridLine", 6, 84, {1, 2, 3, 4, 5},
                   {{0, 8, 8}, {8, 14, 6}}},
        // A system of ten lines starts a page and runs on over the next; the
        // system after it starts a page of its own.
        SystemCase{"ASystemTallerThanAPageRunsOnAndTheNextStartsAPage", 10, 20, {},
                   {{0, 8, 8}, {8, 10, 2}, {10, 18, 8}, {18, 20, 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(PageBreaks, ATallerLineTakesMoreOfThePage)
{
    SetUpScore(16, 16845);
    tables().lines[3].extraHeight = 2880;  // two more line spacings
    CalcLineExtents();
    ComputePageBreaks();
    EXPECT_EQ(drawingState().PageTable[0].breakLine, 6);
}

TEST(PageBreaks, AScoreLongerThanThePageTableSaysWhereThePagesStop)
{
    // One line a page: 2001 records hold lines 0..2000.
    SetUpScore(2100, 5000);
    const PageBreaks breaks = ComputePageBreaks();
    EXPECT_EQ(breaks.pageCount, 2001);
    EXPECT_EQ(breaks.firstUnpagedLine, 2001);
    const PageRecord& last = drawingState().PageTable[2000];
    EXPECT_EQ(last.firstLine, 2000);
    EXPECT_EQ(last.breakLine, 2001);
    EXPECT_EQ(last.lineCount, 1);
}

TEST(PageBreaks, BreakingWhilePrintingMeasuresThePageNotTheClampedDrawing)
{
    SetUpScore(16, 16845);
    drawingState().Printing = 1;
    EXPECT_EQ(ComputePageBreaks().pageCount, 2);
    EXPECT_EQ(drawingState().Printing, 1);
}

}  // namespace
}  // namespace sonorel
