// Page metrics, fonts, pens and zoom: the current values follow the base
// values and the zoom only, and line heights follow the line spacing.

#include <gtest/gtest.h>

#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Resets the zoom, sets it to the given scale, then for each group (grid, page, fonts, pens) sets
// the base values before applying the zoom to them, so every current value is scaled from fresh
// defaults.
void defaultsAt(double zoom)
{
    InitZoom();
    ASSERT_TRUE(SetZoomScale(zoom));
    SetDefaultGridMetrics();
    ApplyGridZoom();
    SetDefaultPage();
    ApplyPageZoom();
    SetDefaultFonts();
    ApplyFontZoom();
    SetDefaultPenWidths();
    ApplyPenZoom();
}

TEST(LayoutMetrics, ZoomOneAndAHalfScalesEveryCurrentValue)
{
    defaultsAt(1.5);
    const LayoutMetrics& m = layoutMetrics();
    const ScoreHeader& h = scoreHeader();
    // At zoom 1 the column step is 180 and the line spacing 1440 (see the new-score tests), so 1.5
    // gives 270 and 2160; the page width of 11910 becomes 17865.
    EXPECT_FLOAT_EQ(h.columnStep, 270);
    EXPECT_FLOAT_EQ(m.RowStep, 90);
    EXPECT_EQ(m.LineSpacing, 2160);
    EXPECT_EQ(m.FirstLineTop, 3240);
    EXPECT_EQ(m.ScoreTop, 1530);
    EXPECT_EQ(m.LayoutDistanceB, 4590);
    EXPECT_EQ(m.LineStartX[0], 3870);
    EXPECT_EQ(m.LineStartX[1], 1800);
    EXPECT_EQ(h.pageWidth, 17865);
    EXPECT_EQ(h.pageHeight, 25268);  // 25267.5, half to even
    EXPECT_EQ(h.lineWidth, 15562);   // 15562.5
    EXPECT_EQ(h.pageTopMargin, 1868);
    EXPECT_EQ(h.pageLeftMargin, 1035);
    // Font sizes stay fractional: the note slot's 15 becomes 22.5, and slot 4's 20 becomes 30.
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Note).size, 22.5f);
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Slot4).size, 30);
    // Pen widths are rounded: pen 2 is 2 at zoom 1 and becomes 3, and a zero-width pen stays 0 at
    // any zoom.
    EXPECT_EQ(m.PenWidths[3], 6);
    EXPECT_EQ(m.PenWidths[2], 3);
    EXPECT_EQ(m.PenWidths[20], 0);
}

TEST(LayoutMetrics, DefaultFontsAndTheRoundedSlotFour)
{
    defaultsAt(1.1);
    const ScoreHeader& h = scoreHeader();
    EXPECT_EQ(h.font(FontSlotNo::Title).name, "宋体");
    EXPECT_EQ(h.font(FontSlotNo::Note).name, "黑体");
    EXPECT_EQ(h.font(FontSlotNo::Music).name, "Qarsymw1");
    // The expected value is computed in float, so it matches the scaled size without any rounding,
    // while slot 4 compares against the whole number 22.
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Slot9).size, 7 * 1.1f);
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Slot4).size, 22);  // 20 x 1.1, a whole number
}

// Each Apply step scales the base values, not the current ones. So after 1.37, 0.73 and 2.0,
// returning to 1.0 gives back exactly the values from before; scaling current values would let the
// rounding at each step add up.
TEST(LayoutMetrics, ZoomingInAndOutReturnsToTheSameValues)
{
    defaultsAt(1);
    const ScoreHeader before = scoreHeader();
    const LayoutMetrics m1 = layoutMetrics();
    for (double z : {1.37, 0.73, 2.0, 1.0}) {
        ASSERT_TRUE(SetZoomScale(z));
        ApplyGridZoom();
        ApplyPageZoom();
        ApplyFontZoom();
        ApplyPenZoom();
    }
    EXPECT_EQ(scoreHeader(), before);
    EXPECT_EQ(layoutMetrics().RowStep, m1.RowStep);
    EXPECT_EQ(layoutMetrics().LineSpacing, m1.LineSpacing);
    EXPECT_EQ(layoutMetrics().PenWidths, m1.PenWidths);
}

TEST(LayoutMetrics, AZoomThatIsNotAPositiveNumberIsRefused)
{
    // InitZoom sets the scale to 1, and every refused value must leave it there.
    InitZoom();
    for (double bad : {0.0, -1.5, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_FALSE(SetZoomScale(bad)) << bad;
        EXPECT_FLOAT_EQ(layoutMetrics().ZoomScale, 1);
    }
    struct Case {
        const char* text;
        std::optional<double> zoom;
    };
    // The text is read as a percentage with or without the sign, and spaces around the number or
    // sign are allowed; 12.5% gives 0.125, and zero, a negative value, a bare sign or no digits
    // give no zoom.
    for (const Case& c : {Case{"150%", 1.5}, Case{"75", 0.75}, Case{" 200 %", 2.0}, Case{"12.5%", 0.125},
                          Case{"%", std::nullopt}, Case{"abc", std::nullopt}, Case{"", std::nullopt},
                          Case{"0%", std::nullopt}, Case{"-50%", std::nullopt}}) {
        EXPECT_EQ(ZoomFromText(c.text), c.zoom) << c.text;
    }
}

TEST(LayoutMetrics, PaperPageBecomesTheUnzoomedPage)
{
    InitZoom();
    ASSERT_TRUE(SetZoomScale(2));
    LayoutMetrics& m = layoutMetrics();
    // LoadPageSettings copies the paper page into the unzoomed page. With the zoom at 2, the
    // header's line width is 7000 × 2 = 14000 and its base line width is 7100 × 2 = 14200.
    m.PaperPage = {8000, 11000, 7000, 7100, 900, 500, 520, 600};
    LoadPageSettings();
    ApplyPageZoom();
    EXPECT_EQ(m.PageBase.width, 8000);
    EXPECT_EQ(m.PageBase.leftMargin2, 520);
    EXPECT_EQ(scoreHeader().lineWidth, 14000);
    EXPECT_EQ(scoreHeader().lineWidthBase, 14200);
    SetDefaultPage();
    // SetDefaultPage recomputes the paper's line width from its width and two of its margins: 8000
    // − 600 − 500 = 6900.
    EXPECT_EQ(m.PaperPage.lineWidth, 8000 - 600 - 500);  // the paper's own width less its margins
}

TEST(LayoutMetrics, LineHeightIsTheSpacingPlusTheLinesOwnExtraHeight)
{
    // At zoom 1.5 the line spacing is 2160.
    defaultsAt(1.5);
    ScoreTables& t = tables();
    settings()[S::lastLineIndex] = 2;
    for (int p = 0; p <= 2; ++p)
        t.lineMap[p] = 2 - p;
    t.lines[1].extraHeight = 300;
    CalcLineExtents();
    EXPECT_EQ(t.lines[1].height, 2160 + 300);  // the zoom does not scale the extra height
    EXPECT_EQ(t.lines[0].height, 2160);
    EXPECT_EQ(t.lines[2].height, 2160);
}

}  // namespace
}  // namespace sonorel
