// A score file and the screen's zoom: the page, margins, fonts and line
// distance a file holds are the score's unzoomed layout, whatever the zoom
// when it is opened, zoomed or saved.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// The little star on a 16K page with margins, fonts, line distance (300) and
// note spacing (-15 a column) of its own.
std::string ownLayoutFile()
{
    std::ifstream f(test::dataPath("score_own_layout.mjp"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Reads a score at a zoom, as opening does without the layout window, which
// would put the note spacing back into force.
void openAt(double zoom, const std::string& bytes)
{
    ResetScoreDefaults();
    ASSERT_TRUE(ApplyLayoutZoom(zoom));
    ASSERT_TRUE(ReadScoreBytes(bytes));
    settings()[S::noteSpacingAdjust] = tables().savedLayoutValues[S::noteSpacingAdjust];
}

long at(double zoom, double value)
{
    return static_cast<long>(roundEven(zoom * value));
}

// The file's layout on the screen at `zoom`.
void expectFileLayoutAt(double zoom)
{
    SCOPED_TRACE(zoom);
    const ScoreHeader& h = scoreHeader();
    const LayoutMetrics& m = layoutMetrics();
    EXPECT_EQ(m.ZoomScale, static_cast<float>(zoom));
    EXPECT_EQ(h.pageWidth, at(zoom, 11060));
    EXPECT_EQ(h.pageHeight, at(zoom, 14746));
    EXPECT_EQ(h.lineWidth, at(zoom, 9415));
    EXPECT_EQ(h.lineWidthBase, at(zoom, 10240));
    EXPECT_EQ(h.pageTopMargin, at(zoom, 1145));
    EXPECT_EQ(h.pageLeftMargin, at(zoom, 390));
    EXPECT_EQ(h.pageLeftMargin2, at(zoom, 390));
    EXPECT_FLOAT_EQ(h.columnStep, static_cast<float>(zoom * 180));
    EXPECT_EQ(m.LineSpacing, at(zoom, 1440 + 300));
    EXPECT_EQ(h.font(FontSlotNo::Title).name, "黑体");
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Title).size, static_cast<float>(zoom * 24));
    EXPECT_EQ(h.font(FontSlotNo::Title).bold, 1);
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Lyric).size, static_cast<float>(zoom * 12));
    EXPECT_EQ(h.font(FontSlotNo::Note).name, "宋体");
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Note).size, static_cast<float>(zoom * 18));
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Slot7).size, static_cast<float>(zoom * 14));
}

// Opened at 100% or while zoomed, the file's values are the unzoomed ones;
// zooming in, out and back to 100% keeps them.
TEST(ScoreFileZoom, ZoomingKeepsTheLayoutTheFileHolds)
{
    for (double openedAt : {1.0, 1.5}) {
        SCOPED_TRACE(openedAt);
        openAt(openedAt, ownLayoutFile());
        expectFileLayoutAt(openedAt);
        for (double zoom : {1.5, 0.75, 2.25, 1.0}) {
            ASSERT_TRUE(ApplyLayoutZoom(zoom));
            expectFileLayoutAt(zoom);
        }
    }
}

// A save at any zoom writes what a save at 100% writes, which is what the
// file held; the screen keeps its zoomed values; what was saved reads back
// to the same layout.
TEST(ScoreFileZoom, SavingWhileZoomedWritesTheFileAsAt100Percent)
{
    const std::string file = ownLayoutFile();
    openAt(1, file);
    EXPECT_TRUE(WriteScoreBytes() == file);
    // A line with a height of its own: the file keeps line heights too.
    ScoreTables& t = tables();
    for (long p = 0; p <= settings().whole(S::lastLineIndex); ++p)
        t.lineMap[p] = static_cast<std::int32_t>(p);
    t.lines[1].hasProperties = 1;
    t.lines[1].extraHeight = 300;
    CalcLineExtents();
    const std::string atHundred = WriteScoreBytes();

    for (double zoom : {1.5, 0.5, 2.25}) {
        SCOPED_TRACE(zoom);
        ASSERT_TRUE(ApplyLayoutZoom(zoom));
        const ZoomedLayout screen = KeepZoomedLayout();
        const LineRecord line = t.lines[1];
        EXPECT_TRUE(WriteScoreBytes() == atHundred);
        EXPECT_TRUE(KeepZoomedLayout() == screen);
        EXPECT_EQ(t.lines[1].height, line.height);
    }

    openAt(1.5, atHundred);
    expectFileLayoutAt(1.5);
    EXPECT_TRUE(WriteScoreBytes() == atHundred);
}

}  // namespace
}  // namespace sonorel
