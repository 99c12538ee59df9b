// Paper sizes and page setup: the paper table in both orientations, fields
// the table leaves alone, and the page that print runs break into.

#include "render/paper_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "model/settings.h"

namespace sonorel {
namespace {

struct PaperCase {
    std::string paper;
    bool portrait;
    PageValues expected;  // the fields written, over a page of all 7s
};

class PaperTable : public ::testing::TestWithParam<PaperCase> {};

constexpr long o = 7;  // a field the table leaves alone

// Each field is preset to 7, so an expected 7 means the paper leaves that field alone. For
// example, A3 portrait writes the width, height, line width and both outer margins, but keeps
// lineWidthBase, topMargin and leftMargin2.
TEST_P(PaperTable, WritesThePaperPage)
{
    const PaperCase& c = GetParam();
    PageValues& page = layoutMetrics().PaperPage;
    // The eight values fill width, height, lineWidth, lineWidthBase, topMargin, leftMargin,
    // leftMargin2 and rightMargin, in the order the checks below read them.
    page = {o, o, o, o, o, o, o, o};
    paperChoice().PaperName = c.paper;
    scoreHeader().pageOrientation = c.portrait ? "纵向" : "横向";
    SetPaperSize();
    EXPECT_EQ(page.width, c.expected.width);
    EXPECT_EQ(page.height, c.expected.height);
    EXPECT_EQ(page.lineWidth, c.expected.lineWidth);
    EXPECT_EQ(page.lineWidthBase, c.expected.lineWidthBase);
    EXPECT_EQ(page.topMargin, c.expected.topMargin);
    EXPECT_EQ(page.leftMargin, c.expected.leftMargin);
    EXPECT_EQ(page.leftMargin2, c.expected.leftMargin2);
    EXPECT_EQ(page.rightMargin, c.expected.rightMargin);
    // For every paper the line width is what the margins leave: for A4 portrait, 11910 - 790 - 490
    // = 10630.
    EXPECT_EQ(page.lineWidth, page.width - page.rightMargin - page.leftMargin);
}

INSTANTIATE_TEST_SUITE_P(
    Papers, PaperTable,
    ::testing::Values(PaperCase{"A3", true, {16845, 23820, 14085, o, o, 1380, o, 1380}},
                      PaperCase{"A4", true, {11910, 16845, 10630, 10630, 1245, 490, 490, 790}},
                      PaperCase{"16K", true, {11060, 14746, 10240, 10240, 1145, 390, 390, 430}},
                      PaperCase{"大32K", true, {8422, 11910, 7502, o, o, 460, o, 460}},
                      PaperCase{"32K", true, {7656, 11060, 6802, o, o, 427, o, 427}},
                      PaperCase{"A3", false, {23820, 16845, 21868, o, o, 976, o, 976}},
                      PaperCase{"A4", false, {16845, 11910, 15465, o, o, 690, o, 690}},
                      PaperCase{"16K", false, {15313, 11060, 13933, o, o, 690, o, 690}},
                      PaperCase{"大32K", false, {11910, 8422, 10990, o, o, 460, o, 460}},
                      PaperCase{"32K", false, {11060, 7656, 10206, o, o, 427, o, 427}}),
    [](const auto& info) {
        // Test names must be identifiers, so 大32K becomes Large32K and the others get a P prefix,
        // since 16K and 32K start with a digit.
        const std::string name = info.param.paper == "大32K" ? "Large32K" : "P" + info.param.paper;
        return name + (info.param.portrait ? "Portrait" : "Landscape");
    });

// SetPaperSize writes only its own fields: after A4 and then A3, A3's width stands beside A4's
// lineWidthBase, topMargin and leftMargin2. A paper missing from the table, 64K, writes nothing,
// so A3's width and line width remain.
TEST(PaperSizes, FieldsTheNextPaperDoesNotWriteKeepThePreviousPapers)
{
    scoreHeader().pageOrientation = "纵向";
    paperChoice().PaperName = "A4";
    SetPaperSize();
    paperChoice().PaperName = "A3";
    SetPaperSize();
    const PageValues& page = layoutMetrics().PaperPage;
    EXPECT_EQ(page.width, 16845);
    EXPECT_EQ(page.lineWidthBase, 10630);
    EXPECT_EQ(page.topMargin, 1245);
    EXPECT_EQ(page.leftMargin2, 490);

    paperChoice().PaperName = "64K";
    SetPaperSize();
    EXPECT_EQ(layoutMetrics().PaperPage.width, 16845);
    EXPECT_EQ(layoutMetrics().PaperPage.lineWidth, 14085);
}

// The match is exact: a trailing blank, the landscape text or an empty text all give false.
TEST(PaperSizes, OnlyTheExactPortraitTextIsPortrait)
{
    EXPECT_TRUE(IsPortrait("纵向"));
    EXPECT_FALSE(IsPortrait("纵向 "));
    EXPECT_FALSE(IsPortrait("横向"));
    EXPECT_FALSE(IsPortrait(""));
}

// Paper classes 0 and 1 copy the header's page size into PageSize. Class 2 leaves the preset {1,
// 2}. The preset is restored before each class, so no class can pass on the previous one's result.
TEST(PaperSizes, ThePrintedPageFollowsTheCurrentPageForTheTwoLayoutClasses)
{
    ScoreHeader& h = scoreHeader();
    DrawingState& d = drawingState();
    for (int paperClass : {0, 1, 2}) {
        d.PageSize = {1, 2};
        h.pageWidth = 11910;
        h.pageHeight = 16845;
        settings()[S::paperClass] = static_cast<float>(paperClass);
        SetPageSize();
        if (paperClass == 2)
            EXPECT_EQ(d.PageSize, (std::array<long, 2>{1, 2}));
        else
            EXPECT_EQ(d.PageSize, (std::array<long, 2>{11910, 16845})) << paperClass;
    }
}

// The size is rounded rather than cut: 17865 / 15 = 1191, and 25268 / 15 = 1684.53, which becomes
// 1685.
TEST(PaperSizes, ThePreviewPictureIsTheZoomedPageAtFifteenTwipsAPixel)
{
    ScoreHeader& h = scoreHeader();
    h.pageWidth = 17865;  // A4 at zoom 1.5
    h.pageHeight = 25268;
    EXPECT_EQ(PreviewPictureSize(), QSize(1191, 1685));
}

}  // namespace
}  // namespace sonorel
