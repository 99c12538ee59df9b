// The view commands: speed read-out, start-line box, zoom text, scrolling
// that grows the score at its end and shortening it from the status bar.

#include <gtest/gtest.h>

#include "app/app_services.h"
#include "app/view_commands.h"
#include "app_fixture.h"
#include "edit/line_maps.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

TEST(ViewCommandsTest, SpeedTextAsTheToolkitWritesNumbers)
{
    EXPECT_EQ(SpeedText(6), " 1.5倍速");
    EXPECT_EQ(SpeedText(1), " .25倍速");
    EXPECT_EQ(SpeedText(4), " 1倍速");
    EXPECT_EQ(SpeedText(20), " 5倍速");
}

TEST(ViewCommandsTest, StartLineKeptBelowLastLine)
{
    EXPECT_EQ(ClampStartLineText("99", 15), "14");
    EXPECT_EQ(ClampStartLineText("14", 15), std::nullopt);
    EXPECT_EQ(ClampStartLineText("abc", 15), std::nullopt);  // no number: 0
    EXPECT_EQ(ClampStartLineText("15x", 15), "14");
}

TEST(ViewCommandsTest, ZoomTextThatIsNoNumberChangesNothing)
{
    test::startModel();
    EXPECT_TRUE(ApplyZoomText("150%", 0));
    EXPECT_FLOAT_EQ(layoutMetrics().ZoomScale, 1.5f);
    for (const char* bad : {"放缩", "", "0%", "-50%"}) {
        EXPECT_FALSE(ApplyZoomText(bad, 0)) << bad;
        EXPECT_FLOAT_EQ(layoutMetrics().ZoomScale, 1.5f) << bad;
    }
    EXPECT_EQ(NextZoomItem(1.5, 1), "175%");
    EXPECT_EQ(NextZoomItem(1.5, -1), "125%");
    EXPECT_EQ(NextZoomItem(3.0, 1), "300%");
}

// A staff score in D major: the lines a scroll adds hold the clef and key
// signature of the lines before them.
TEST(ViewCommandsTest, ScrollingToTheEndGrowsTheScoreBy16Lines)
{
    test::startModel();
    int barLineRuns = 0;
    appServices().addBarLines = [&barLineRuns] { ++barLineRuns; };
    SetLineScroll(0, 16);
    settings()[S::lastLineIndex] = 15;
    SetVoiceKinds(2);
    SetKeyCellsForStaffLines(2);
    BuildLineMaps();

    EXPECT_FALSE(VScroll1_Change(4));
    EXPECT_EQ(settings()[S::firstVisibleLine], 4);
    EXPECT_EQ(barLineRuns, 0);

    EXPECT_TRUE(VScroll1_Change(16));
    EXPECT_EQ(settings()[S::lastLineIndex], 32);
    EXPECT_EQ(viewState().scroll.maximum, 33) << "the line count shown is the score's";
    EXPECT_GE(grid().upperLine(), 48);
    EXPECT_EQ(barLineRuns, 1) << "bar lines added to the new lines";
    const ScoreGrid& g = grid();
    for (int l = 16; l <= 32; ++l) {
        const ScoreCell& key = g.get(g.firstColumn(), Row::KeyCell, l);
        EXPECT_EQ(key.符号类别, Sym::Key) << "line " << l;
        EXPECT_EQ(key.音符头, ClefCode::Treble) << "line " << l;
        EXPECT_EQ(key.升降记号, 2) << "line " << l;
    }

    // Paging on to the end again and again: the count shown stays the score's.
    for (int step = 0; step < 12; ++step) {
        VScroll1_Change(viewState().scroll.value + 6);
        EXPECT_EQ(viewState().scroll.maximum, settings()[S::lastLineIndex] + 1) << "after page " << step;
    }

    const float shown = settings()[S::firstVisibleLine];
    viewState().GridGrowing = true;
    EXPECT_FALSE(VScroll1_Change(2));
    EXPECT_EQ(settings()[S::firstVisibleLine], shown) << "nothing moves while an import grows the grid";
}

TEST(ViewCommandsTest, ShorteningTheScore)
{
    test::startModel();
    int redraws = 0;
    viewHooks().redrawScore = [&redraws] { ++redraws; };
    grid().resizeLines(48);
    SetLineScroll(25, 32);
    settings()[S::lastLineIndex] = 31;
    ShortenScore();
    EXPECT_EQ(viewState().scroll.maximum, 16);
    EXPECT_EQ(viewState().scroll.value, 12) << "back to maximum - 20 first";
    EXPECT_EQ(settings()[S::lastLineIndex], 15);
    EXPECT_EQ(grid().upperLine(), 32);

    // At the smallest size only the view and the last line come into range.
    settings()[S::lastLineIndex] = 20;
    redraws = 0;
    ShortenScore();
    EXPECT_EQ(redraws, 1) << "the lines that left the score are drawn empty";
    EXPECT_EQ(viewState().scroll.maximum, 16);
    EXPECT_EQ(settings()[S::lastLineIndex], 15);
}

// A staff line that leaves the score when it is shortened and comes back
// when it grows again keeps its own clef and key; a line without one takes
// its voice's.
TEST(ViewCommandsTest, LinesShortenedAwayComeBackWithTheirOwnClefAndKey)
{
    test::startModel();
    SetVoiceKinds(2);
    grid().resizeLines(48);
    SetLineScroll(0, 32);
    settings()[S::lastLineIndex] = 31;
    SetKeyCellsForStaffLines(0);
    ScoreGrid& g = grid();
    ScoreCell& own = g.at(g.firstColumn(), Row::KeyCell, 24);
    own.音符头 = ClefCode::Bass;
    own.升降记号 = 2;
    g.at(g.firstColumn(), Row::KeyCell, 25) = ScoreCell{};  // a line with no key cell of its own
    g.at(g.firstColumn(), Row::Counter, 25) = ScoreCell{};

    ShortenScore();
    ASSERT_EQ(settings()[S::lastLineIndex], 15);
    ASSERT_EQ(g.get(g.firstColumn(), Row::KeyCell, 24).音符头, ClefCode::Bass) << "the grid keeps the line";
    BuildLineMaps();
    EXPECT_TRUE(VScroll1_Change(16));
    ASSERT_GE(settings()[S::lastLineIndex], 25);

    const ScoreCell& back = g.get(g.firstColumn(), Row::KeyCell, 24);
    EXPECT_EQ(back.符号类别, Sym::Key);
    EXPECT_EQ(back.音符头, ClefCode::Bass);
    EXPECT_EQ(back.升降记号, 2);
    EXPECT_EQ(g.get(g.firstColumn(), Row::Counter, 24).符号类别, 1) << "counted once";
    const ScoreCell& taken = g.get(g.firstColumn(), Row::KeyCell, 25);
    EXPECT_EQ(taken.符号类别, Sym::Key);
    EXPECT_EQ(taken.音符头, ClefCode::Bass) << "the clef and key in force on the line before (one voice)";
    EXPECT_EQ(taken.升降记号, 2);
    EXPECT_EQ(g.get(g.firstColumn(), Row::KeyCell, 26).音符头, ClefCode::Treble) << "its own again";
    EXPECT_EQ(g.get(g.firstColumn(), Row::KeyCell, 26).升降记号, 0);
}

}  // namespace
}  // namespace sonorel
