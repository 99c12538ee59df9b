// Arming the two-click tools through the dispatcher, and the dispatcher
// taking back a half-placed head when another tool is chosen.

#include <gtest/gtest.h>

#include "commands/curve_keys.h"
#include "commands/undo_commands.h"
#include "dispatcher_fixture.h"
#include "edit/place_symbol.h"
#include "model/cell_ops.h"
#include "model/curve_input_hooks.h"
#include "model/edit_hooks.h"
#include "model/score_tables.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

constexpr int Fields[] = {S::slurToolState, S::tieToolState, S::tupletToolState, S::voltaToolState,
                          S::hairpinToolState};

class CurveKeysTest : public DispatcherTest {
protected:
    void SetUp() override
    {
        resetProcessState();
        DispatcherTest::SetUp();
        settings()[S::voicesPerSystem] = 1;
        settings()[S::lastLineIndex] = 4;
        tables().setNotationKind(0, 1);
        curveInputHooks().showJumpLabelDialog = [this] { ++jumpDialogs; };
        placementHooks().redrawBand = [](int, int) {};
    }
    int jumpDialogs = 0;
};

TEST_F(CurveKeysTest, EachKeyArmsItsToolAlone)
{
    struct Case {
        const char* key;
        int armed;
    };
    const Case cases[] = {
        {"a11", S::slurToolState},   {"a39", S::tieToolState},      {"a12", S::tupletToolState},
        {"a74", S::voltaToolState},  {"a73", S::hairpinToolState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int f : Fields)
            settings()[f] = 0;
        run("a33");
        run(c.key);
        for (int f : Fields)
            EXPECT_EQ(settings()[f], f == c.armed ? 2 : 0) << f;
        EXPECT_EQ(toolState().CurrentSymbol, 0);
        EXPECT_EQ(settings()[S::toolSubMode], 9);
        EXPECT_EQ(cursorGlyph().code, TwoClickCursorGlyph);
        EXPECT_TRUE(pressed(c.key));
        // Not remembered: the note tool comes back when the curve ends.
        EXPECT_EQ(toolState().SavedToolKey, "a33");
    }
    // The volta key shows the jump-label dialog each time.
    EXPECT_EQ(jumpDialogs, 1);
    run("a74");
    EXPECT_EQ(jumpDialogs, 2);
    EXPECT_TRUE(statusTexts.empty());

    // Manual beaming leaves the tool kind of the tool before it.
    run("a33");
    run("a47");
    EXPECT_EQ(settings()[S::manualBeamToolState], 2);
    EXPECT_EQ(toolState().CurrentSymbol, 1);
    EXPECT_EQ(settings()[S::toolSubMode], 9);
}

TEST_F(CurveKeysTest, AnotherToolTakesBackAHalfPlacedHead)
{
    editHooks().performUndo = [] { PerformUndo(); };
    struct Case {
        const char* then;
        int slurAfter, tieAfter;
    };
    const Case cases[] = {
        {"a39", 0, 2},  // the tie tool: the slur's head goes
        {"a11", 2, 0},  // the slur tool again: its head goes, it waits for a new one
        {"a33", 0, 0},  // a note tool
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        grid()(12, 23, 0).符号类别 = Sym::JianpuNote;
        grid()(12, 23, 0).音符头 = 4;
        grid()(12, 22, 0).符号类别 = Sym::OctaveUp1;
        const ScoreGrid before = grid();
        run("a11");
        PlaceSymbolAtCell(12, 23, 0, 0);
        ASSERT_EQ(grid()(12, 23, 0).文本串, "圆滑头");
        ASSERT_EQ(settings()[S::slurToolState], 1);
        run(c.then);
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            for (int col = 10; col <= 14; ++col)
                ASSERT_EQ(grid()(col, r, 0), before(col, r, 0)) << col << " " << r;
        EXPECT_EQ(settings()[S::slurToolState], c.slurAfter);
        EXPECT_EQ(settings()[S::tieToolState], c.tieAfter);
    }
}

TEST_F(CurveKeysTest, TheVoltaKeySaysSoWithoutItsDialog)
{
    curveInputHooks().showJumpLabelDialog = nullptr;
    run("a74");
    EXPECT_EQ(settings()[S::voltaToolState], 2);
    ASSERT_EQ(statusTexts.size(), 1U);
    EXPECT_EQ(statusTexts[0], "该功能尚未提供。");
}

}  // namespace
}  // namespace sonorel
