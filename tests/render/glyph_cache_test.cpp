// The glyph cache: its cell grid, and boxes that hold each glyph's image
// centred on the glyph's reference point.

#include <gtest/gtest.h>

#include "model/layout_metrics.h"
#include "render/drawing_defaults.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/layout_zoom.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// Codes 34 to 41 take row 0, columns 0 to 7. From 42 on, codes fill rows of 20 starting at row 1.
// Code 235 gives k = 193, so column 13 and row 10, which is (1040, 800) at cell size 80.
QRect cellOf(int code, int a)
{
    if (code <= 41)
        return {(code - 34) * a, 0, a, a};
    const int k = code - 42;
    return {(k % 20) * a, (k / 20 + 1) * a, a, a};
}

// The cache's float box is truncated to whole pixels.
QRect boxOf(const GlyphCacheRect& r)
{
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}

class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SetUpDrawingDefaults();
        drawingTargets().Pic0 = &screen;
    }

    // Every glyph's box lies in its own cell, is centred on the cell's
    // middle, and no ink of the cell lies outside it.
    void expectBoxesHoldTheirGlyphs()
    {
        const GlyphCache& cache = glyphCache();
        const int a = cache.cellSize;
        const QImage& pic = cache.pic5;
        const double ratio = pic.devicePixelRatio();
        for (int code = 34; code <= 242; ++code) {
            SCOPED_TRACE(code);
            const QRect cell = cellOf(code, a);
            const QRect box = boxOf(cache.rect(code));
            ASSERT_FALSE(box.isEmpty());
            EXPECT_TRUE(cell.contains(box));
            // QRect::center of an even-sized rectangle lies one pixel up and left of its true
            // middle, which the (1, 1) makes up.
            EXPECT_EQ(box.center() + QPoint(1, 1), cell.topLeft() + QPoint(a / 2, a / 2));
            int outside = 0;
            for (int y = static_cast<int>(cell.top() * ratio); y < (cell.bottom() + 1) * ratio; ++y)
                for (int x = static_cast<int>(cell.left() * ratio); x < (cell.right() + 1) * ratio; ++x)
                    if (qGray(pic.pixel(x, y)) < 250 && !box.contains(static_cast<int>(x / ratio), static_cast<int>(y / ratio)))
                        ++outside;
            EXPECT_EQ(outside, 0);
        }
    }

    ImageCanvas screen{400, 300};
};

TEST_F(GlyphCacheTest, CellsAtZoomOne)
{
    BuildGlyphCache();
    const GlyphCache& cache = glyphCache();
    // Twenty columns by sixteen rows of 80-pixel cells give 1600 by 1280.
    EXPECT_EQ(cache.cellSize, 80);
    EXPECT_EQ(cache.pic5.size(), QSize(1600, 1280));
    EXPECT_TRUE(QRect(0, 0, 80, 80).contains(boxOf(cache.rect(34))));
    EXPECT_TRUE(QRect(0, 80, 80, 80).contains(boxOf(cache.rect(42))));
    EXPECT_TRUE(QRect(1040, 800, 80, 80).contains(boxOf(cache.rect(235))));
    EXPECT_TRUE(QRect(0, 880, 80, 80).contains(boxOf(cache.rect(242))));
    expectBoxesHoldTheirGlyphs();
}

TEST_F(GlyphCacheTest, CodesOutsideTheCacheHaveEmptyBoxes)
{
    BuildGlyphCache();
    for (long code : {0L, 30L, 33L, 243L, 1021L, -5L})
        EXPECT_EQ(glyphCache().rect(code).width, 0) << code;
}

TEST_F(GlyphCacheTest, ARebuildAtAnotherZoomKeepsNothingOfTheOldCells)
{
    BuildGlyphCache();
    ASSERT_TRUE(ZoomLayout(1.5));
    // Cell size scales with the zoom: 80 at 1, 120 at 1.5 and 40 at 0.5.
    EXPECT_EQ(glyphCache().cellSize, 120);
    EXPECT_EQ(glyphCache().pic5.size(), QSize(2400, 1920));
    expectBoxesHoldTheirGlyphs();
    ASSERT_TRUE(ZoomLayout(0.5));
    EXPECT_EQ(glyphCache().cellSize, 40);
    expectBoxesHoldTheirGlyphs();
}

TEST_F(GlyphCacheTest, FollowsTheScreensPixelRatio)
{
    ImageCanvas sharp(400, 300, 2);
    drawingTargets().Pic0 = &sharp;
    BuildGlyphCache();
    EXPECT_EQ(glyphCache().pic5.devicePixelRatio(), 2);
    // A pixel ratio of 2 doubles the image's pixels but not cellSize.
    EXPECT_EQ(glyphCache().pic5.size(), QSize(3200, 2560));
    EXPECT_EQ(glyphCache().cellSize, 80);  // boxes stay in logical pixels
    expectBoxesHoldTheirGlyphs();
}

TEST_F(GlyphCacheTest, BoxesFollowTheNoteFontSize)
{
    BuildGlyphCache();
    const float digit = glyphCache().rect(39).height;
    layoutMetrics().baseFont(3).size = 30;
    // ApplyFontZoom must run before the rebuild for the new note size to count. Doubling the size
    // doubles the cell to 160 and the digit's box height, to within 4 pixels.
    ApplyFontZoom();
    BuildGlyphCache();
    EXPECT_EQ(glyphCache().cellSize, 160);
    EXPECT_NEAR(glyphCache().rect(39).height, 2 * digit, 4);
}

}  // namespace
}  // namespace sonorel
