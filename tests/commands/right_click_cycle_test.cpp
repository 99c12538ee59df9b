// Right-button duration cycling on numbered and staff scores, and the note
// tool's cursor offsets.

#include "commands/command_hooks.h"
#include "commands/right_click_cycle.h"
#include "dispatcher_fixture.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

// One voice with SetVoiceKinds(1), and pointer-move previews counted. click() sends a right-button
// release that updates state by reference. Its coordinates 1500.4 and 2200.6 come back as 1500 and
// 2201.
class RightClickTest : public test::DispatcherTest {
protected:
    void SetUp() override
    {
        DispatcherTest::SetUp();
        settings()[S::voicesPerSystem] = 1;
        SetVoiceKinds(1);
        commandHooks().canvasPointerMoved = [this](int, int, double, double) { ++previews; };
    }
    void click() { RightButtonReleased(state, 2, 0, 1500.4, 2200.6); }
    int state = 0;
    int previews = 0;
};

// The state goes 0 → 4 (a82, duration 6), 8 (a21, 24), 16 (a22, 48), 32 (nothing pressed, 12),
// then back to 4. No step modifies the document.
TEST_F(RightClickTest, NumberedCycle)
{
    struct Step {
        int state;
        std::set<std::string> pressed;
        int duration;
    };
    const Step steps[] = {
        {4, {"a82"}, 6}, {8, {"a21"}, 24}, {16, {"a22"}, 48}, {32, {}, 12}, {4, {"a82"}, 6},
    };
    for (const Step& st : steps) {
        click();
        EXPECT_EQ(state, st.state);
        EXPECT_EQ(pressedOn(2), st.pressed);
        EXPECT_EQ(toolState().CurrentDuration, st.duration);
        EXPECT_EQ(settings()[S::documentModified], 0) << "a right-click changes tools only";
    }
    EXPECT_EQ(toolState().LastClickX, 1500);
    EXPECT_EQ(toolState().LastClickY, 2201);
    EXPECT_EQ(toolBarModel().misses(), 0) << toolBarModel().lastMiss();
}

// When a82 is already pressed, the click still advances state to 4 but leaves durationSelector at
// 4 and shows no preview.
TEST_F(RightClickTest, TargetAlreadySetChangesNothingButAdvances)
{
    run("a82");
    previews = 0;
    click();
    EXPECT_EQ(state, 4);
    EXPECT_EQ(settings()[S::durationSelector], 4) << "a82 was pressed already";
    EXPECT_EQ(previews, 0);
    state = 16;  // the fourth step presses a22 only when it is pressed
    // From 16 the state still advances to 32 while the selector stays at 4.
    click();
    EXPECT_EQ(state, 32);
    EXPECT_EQ(settings()[S::durationSelector], 4);
}

// With a head half placed by the slur tool, a right-click removes that head and clears
// slurToolState. It then moves to the note tool, symbol 1 with a33 and a82 pressed.
TEST_F(RightClickTest, PendingSlurIsCancelledThroughTheNoteTool)
{
    ScoreCell& head = placeHead();
    run("a45");
    settings()[S::slurToolState] = 1;
    click();
    EXPECT_EQ(head.音符头, 0) << "the half-placed head is undone";
    EXPECT_EQ(settings()[S::slurToolState], 0);
    EXPECT_EQ(toolState().CurrentSymbol, 1);
    EXPECT_TRUE(pressed("a33"));
    EXPECT_TRUE(pressed("a82"));
}

// On a staff line each click selects symbol 5 and steps through a-2 to a-5 (durations 6 to 48),
// then wraps back to a-2.
TEST_F(RightClickTest, StaffCycleRunsTheNoteToolFirstEveryTime)
{
    SetVoiceKinds(2);
    ASSERT_TRUE(IsStaffLine(0));
    const char* expected[] = {"a-2", "a-3", "a-4", "a-5", "a-2"};
    const int durations[] = {6, 12, 24, 48, 6};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        click();
        EXPECT_EQ(pressedOn(30), std::set<std::string>{expected[i]});
        EXPECT_EQ(toolState().CurrentSymbol, 5);
        EXPECT_EQ(toolState().CurrentDuration, durations[i]);
    }
}

// With zero voices the numbered cycle is used, and a82 is pressed.
TEST_F(RightClickTest, NoVoicesUsesTheNumberedCycle)
{
    settings()[S::voicesPerSystem] = 0;
    click();
    EXPECT_TRUE(pressed("a82"));
}

// With the button held, the release only sends a second preview and records no click position.
// With copy marks shown, it clears the flag and the marked selection cell and redraws once. While
// a pop-up menu is open, the state is left as it was.
TEST_F(RightClickTest, HeldButtonOrOpenMenu)
{
    settings()[S::mouseButtonDown] = 1;
    click();
    EXPECT_EQ(previews, 2) << "after the press and once more for the held button";
    EXPECT_EQ(toolState().LastClickX, 0);

    settings()[S::mouseButtonDown] = 0;
    settings()[S::copyMarksShown] = 1;
    grid().at(10, Row::Selection, 0).符号类别 = 1;  // a column marked for copying
    click();
    EXPECT_EQ(settings()[S::copyMarksShown], 0);
    EXPECT_EQ(grid().get(10, Row::Selection, 0).符号类别, 0);
    EXPECT_EQ(redraws, 1);

    commandHooks().popupMenuOpen = [] { return true; };
    int before = state;
    click();
    EXPECT_EQ(state, before) << "the release that closes a pop-up menu is swallowed";
}

// Degree 1 gives offsets (4, 6) and degrees 2 to 32 give (5, 17). At 64 and 128 the preset 9s
// remain, so those degrees leave the offsets untouched.
TEST_F(RightClickTest, CursorOffsetsByDegree)
{
    const int degrees[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int d : degrees) {
        SCOPED_TRACE(d);
        cursorGlyph().offsetX = 9;
        cursorGlyph().offsetY = 9;
        toolState().CurrentDegree = d;
        SetInsertCursorMetrics();
        int x = d == 1 ? 4 : d <= 32 ? 5 : 9;
        int y = d == 1 ? 6 : d <= 32 ? 17 : 9;
        EXPECT_EQ(cursorGlyph().offsetX, x);
        EXPECT_EQ(cursorGlyph().offsetY, y);
    }
}

}  // namespace
}  // namespace sonorel
