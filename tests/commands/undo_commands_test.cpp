// The undo and redo commands working the two rings together with the steps
// that edits begin and fill.

#include <gtest/gtest.h>

#include "commands/undo_commands.h"
#include "edit/begin_undo_step.h"
#include "model/score_grid.h"
#include "model/view_hooks.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// The four ring positions, read from settings as whole numbers so tests can compare them as one
// value.
struct Positions {
    int undoStart, redoStart, undoPos, redoPos;
    friend bool operator==(const Positions&, const Positions&) = default;
};

std::ostream& operator<<(std::ostream& os, const Positions& p)
{
    return os << "undoStart " << p.undoStart << ", redoStart " << p.redoStart << ", undoPos "
              << p.undoPos << ", redoPos " << p.redoPos;
}

Positions positions()
{
    const auto& s = settings();
    return {int(s.whole(S::undoStart)), int(s.whole(S::redoStart)), int(s.whole(S::undoPos)),
            int(s.whole(S::redoPos))};
}

// Setting all four positions to the same p makes both rings start empty at slot p.
void setPositions(int p)
{
    for (int f : {S::undoStart, S::redoStart, S::undoPos, S::redoPos})
        settings()[f] = static_cast<float>(p);
}

class UndoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& hooks = undoServices();
        // The redraw count and the last enable states pushed through the hook are kept, so tests
        // can see what the view was told.
        viewHooks().redrawScore = [this] { ++redraws; };
        hooks.undoRedoEnabledChanged = [this](bool u, bool r) {
            shownUndo = u;
            shownRedo = r;
        };
    }

    // Edit number k: one step that writes the value k + 1 into its own cell.
    static ScoreCell& cellOf(int k) { return grid().at(3 + k, 23, 0); }
    // The step begins and records the cell before the cell changes, so an undo of edit k restores
    // the cell to 0.
    static void edit(int k)
    {
        BeginUndoStep();
        RecordUndoCell(3 + k, 23, 0);
        cellOf(k).音符头 = static_cast<std::uint8_t>(k + 1);
    }

    void expectControls(bool undo, bool redo)
    {
        EXPECT_EQ(UndoEnabled(), undo);
        EXPECT_EQ(RedoEnabled(), redo);
        EXPECT_EQ(shownUndo, undo);
        EXPECT_EQ(shownRedo, redo);
    }

    int redraws = 0;
    bool shownUndo = false;
    bool shownRedo = false;
};

TEST_F(UndoCommandsTest, AtProcessStartBothCommandsDoNothing)
{
    PerformUndo();
    PerformRedo();
    EXPECT_EQ(positions(), (Positions{0, 0, 0, 0}));
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    EXPECT_EQ(redraws, 0);
}

TEST_F(UndoCommandsTest, OneEditUndoneAndRedoneOnce)
{
    // One edit from position 0 moves redoStart and undoPos to 1, while undoStart and redoPos stay
    // at 0.
    edit(0);
    EXPECT_EQ(positions(), (Positions{0, 1, 1, 0}));
    expectControls(true, false);

    PerformUndo();
    EXPECT_EQ(cellOf(0).音符头, 0);
    EXPECT_EQ(positions(), (Positions{0, 1, 0, 1}));
    expectControls(false, true);

    PerformRedo();
    EXPECT_EQ(cellOf(0).音符头, 1);
    EXPECT_EQ(positions(), (Positions{0, 1, 1, 0}));
    expectControls(true, false);
    EXPECT_EQ(RedoRing(1).count(), 0);  // the used redo step is dropped

    PerformRedo();  // nothing left to redo
    EXPECT_EQ(cellOf(0).音符头, 1);
    // Two redraws: one for the undo and one for the redo. The redo with nothing left adds none.
    EXPECT_EQ(redraws, 2);

    PerformUndo();  // the redone edit can be undone again
    EXPECT_EQ(cellOf(0).音符头, 0);
}

TEST_F(UndoCommandsTest, ThirtyOneEditsLeaveExactlyThirtyUndos)
{
    // The ring has UndoRingSize slots, 31 as the wrap at 30 below shows. 31 edits wrap every
    // position back to 0 and push undoStart to 1, so only 30 edits stay undoable.
    for (int k = 0; k < 31; ++k)
        edit(k);
    EXPECT_EQ(positions(), (Positions{1, 0, 0, 0}));

    // Undoing edit k restores its cell to 0 and leaves edit k - 1's cell at its value k.
    for (int k = 30; k >= 1; --k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(UndoEnabled());
        PerformUndo();
        EXPECT_EQ(cellOf(k).音符头, 0);
        EXPECT_EQ(cellOf(k - 1).音符头, k);
    }
    // After 30 undos undoPos has reached undoStart 1, so undo is disabled and redo holds all 30
    // steps.
    EXPECT_EQ(positions(), (Positions{1, 0, 1, 30}));
    expectControls(false, true);

    PerformUndo();  // the oldest edit was dropped from the ring
    EXPECT_EQ(cellOf(0).音符头, 1);
    EXPECT_EQ(positions(), (Positions{1, 0, 1, 30}));

    // Redoing all 30 writes each value k + 1 back and returns the positions to the state after the
    // 31 edits.
    for (int k = 1; k <= 30; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(RedoEnabled());
        PerformRedo();
        EXPECT_EQ(cellOf(k).音符头, k + 1);
    }
    EXPECT_EQ(positions(), (Positions{1, 0, 0, 0}));
    expectControls(true, false);
}

TEST_F(UndoCommandsTest, EditUndoRedoFromEveryRingPosition)
{
    // Runs one edit, undo, redo and undo from every start slot, including slot 30, whose next slot
    // wraps to 0.
    for (int p = 0; p < UndoRingSize; ++p) {
        SCOPED_TRACE(testing::Message() << "position " << p);
        setPositions(p);
        const int next = p == 30 ? 0 : p + 1;
        // The pool is recreated after the positions are set, and the cell is cleared because the
        // grid outlives each iteration.
        CreateUndoPool();
        cellOf(0).音符头 = 0;

        edit(0);
        // After the edit, undoPos and redoStart stand at next while undoStart and redoPos stay at
        // p. For p = 30 that gives {30, 0, 0, 30}.
        EXPECT_EQ(positions(), (Positions{p, next, next, p}));
        EXPECT_EQ(UndoRing(next).count(), 1);

        PerformUndo();
        EXPECT_EQ(cellOf(0).音符头, 0);
        EXPECT_EQ(positions(), (Positions{p, next, p, next}));
        EXPECT_EQ(RedoRing(next).count(), 1);
        expectControls(false, true);

        PerformRedo();
        EXPECT_EQ(cellOf(0).音符头, 1);
        EXPECT_EQ(positions(), (Positions{p, next, next, p}));
        expectControls(true, false);

        PerformUndo();
        EXPECT_EQ(cellOf(0).音符头, 0);
    }
}

// A click that begins a step and changes nothing (a refused shift, a paste
// of nothing) must not cut the edits before it off from undo.
TEST_F(UndoCommandsTest, StepWithoutCellsDoesNotBlockTheEditsBeforeIt)
{
    edit(0);
    edit(1);
    PerformUndo();
    BeginUndoStep();  // changes nothing; edit 1 can no longer be redone

    // The undo skips the empty step and undoes edit 0, reaching undoPos 0.
    PerformUndo();
    EXPECT_EQ(cellOf(0).音符头, 0);
    EXPECT_EQ(positions().undoPos, 0);
    expectControls(false, true);

    PerformRedo();
    EXPECT_EQ(cellOf(0).音符头, 1);
    // The redo brings back edit 0 only. Edit 1 was cut off by the empty step and its cell stays 0.
    EXPECT_EQ(cellOf(1).音符头, 0);
    expectControls(true, false);

    PerformUndo();  // undone again: the empty step left no gap
    EXPECT_EQ(cellOf(0).音符头, 0);

    BeginUndoStep();  // nothing left below it to undo
    PerformUndo();
    // With only the empty step above undoStart, undo changes nothing and stays disabled.
    EXPECT_EQ(cellOf(0).音符头, 0);
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(UndoCommandsTest, NewEditAfterUndoMakesRedoUnavailable)
{
    // Edit 2 follows the undo of edit 1, so the redo of edit 1 is no longer offered.
    edit(0);
    edit(1);
    PerformUndo();
    edit(2);
    // The redo ring at redoPos still holds cells, yet redo is disabled. The enable state is not
    // taken from that count alone.
    ASSERT_GT(RedoRing(RingPosition(S::redoPos)).count(), 0);
    expectControls(true, false);

    // The redo does nothing: edit 1 stays undone and edit 2 keeps its value 3.
    PerformRedo();

    EXPECT_EQ(cellOf(1).音符头, 0);
    EXPECT_EQ(cellOf(2).音符头, 3);
    expectControls(true, false);
}

TEST_F(UndoCommandsTest, UndoAfterRedoKeepsTheRedoBoundary)
{
    // Three edits, two undos, a redo and an undo leave edits 1 and 2 undone.
    for (int k = 0; k < 3; ++k)
        edit(k);
    PerformUndo();
    PerformUndo();
    PerformRedo();
    PerformUndo();
    // redoStart stays 3 through that mix, so both undone edits can be redone and undoPos ends at
    // 3.
    EXPECT_EQ(settings()[S::redoStart], 3);
    EXPECT_EQ(cellOf(1).音符头, 0);
    EXPECT_EQ(cellOf(2).音符头, 0);

    PerformRedo();
    EXPECT_EQ(cellOf(1).音符头, 2);
    EXPECT_TRUE(RedoEnabled());
    PerformRedo();
    EXPECT_EQ(cellOf(2).音符头, 3);
    expectControls(true, false);
    EXPECT_EQ(positions().undoPos, 3);
}

TEST_F(UndoCommandsTest, UndoWithStepsLeftKeepsUndoEnabled)
{
    // Two edits: after one undo both commands are enabled, after two only redo is, and a redo
    // enables both again.
    edit(0);
    edit(1);
    PerformUndo();
    expectControls(true, true);
    PerformUndo();
    expectControls(false, true);
    PerformRedo();
    expectControls(true, true);
}

}  // namespace
}  // namespace sonorel
