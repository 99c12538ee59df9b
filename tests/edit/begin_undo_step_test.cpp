// Opening undo steps: ring positions, the slot it empties and the controls.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "edit/begin_undo_step.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

TEST(BeginUndoStepTest, EnablesUndoAndDisablesRedo)
{
    std::vector<std::pair<bool, bool>> shown;
    undoServices().undoRedoEnabledChanged = [&](bool u, bool r) { shown.push_back({u, r}); };
    SetRedoEnabled(true);

    BeginUndoStep();

    EXPECT_TRUE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::make_pair(true, false));
}

TEST(BeginUndoStepTest, AdvancesFromEveryPositionAndEmptiesOnlyTheNewSlot)
{
    auto& s = settings();
    for (int p = 0; p < UndoRingSize; ++p) {
        SCOPED_TRACE(p);
        const int next = p == 30 ? 0 : p + 1;
        const int start = next == 7 ? 3 : 7;  // a boundary the new position does not reach
        s[S::undoPos] = static_cast<float>(p);
        s[S::undoStart] = static_cast<float>(start);
        s[S::redoStart] = 99;
        for (int slot = 0; slot < UndoRingSize; ++slot)
            if (UndoRing(slot).count() == 0)
                UndoRing(slot).Join(3, 23, 0, ScoreCell{});

        BeginUndoStep();

        EXPECT_EQ(s[S::undoPos], next);
        EXPECT_EQ(s[S::undoStart], start);
        EXPECT_EQ(s[S::redoStart], next);
        for (int slot = 0; slot < UndoRingSize; ++slot)
            EXPECT_EQ(UndoRing(slot).count(), slot == next ? 0 : 1) << "slot " << slot;
    }
}

TEST(BeginUndoStepTest, ThirtyOneStepsWrapAndDropTheOldest)
{
    auto& s = settings();
    for (int call = 1; call <= 31; ++call) {
        SCOPED_TRACE(call);
        BeginUndoStep();
        UndoRing(RingPosition(S::undoPos)).Join(3, 23, 0, ScoreCell{});  // the edit changes a cell
        EXPECT_EQ(s[S::undoPos], call % 31);
        EXPECT_EQ(s[S::undoStart], call == 31 ? 1 : 0);
        EXPECT_EQ(s[S::redoStart], call % 31);
    }
}

// An edit that changed nothing leaves its step empty; the next edit takes it
// over, so undo never meets an empty step between two edits.
TEST(BeginUndoStepTest, TheNextEditTakesOverAnEmptyStep)
{
    auto& s = settings();
    BeginUndoStep();
    UndoRing(RingPosition(S::undoPos)).Join(3, 23, 0, ScoreCell{});
    BeginUndoStep();  // changes nothing
    ASSERT_EQ(s[S::undoPos], 2);

    BeginUndoStep();

    EXPECT_EQ(s[S::undoPos], 2);
    EXPECT_EQ(s[S::redoStart], 2);
    EXPECT_EQ(s[S::undoStart], 0);
    EXPECT_EQ(UndoRing(1).count(), 1);
    EXPECT_TRUE(UndoEnabled());
}

TEST(BeginUndoStepTest, FullRingMovesTheBoundaryWithWrapAround)
{
    const std::pair<int, int> cases[] = {{29, 30}, {30, 0}, {0, 1}};  // undoPos before = undoStart - 1
    for (auto [pos, start] : cases) {
        SCOPED_TRACE(pos);
        settings()[S::undoPos] = static_cast<float>(pos);
        settings()[S::undoStart] = static_cast<float>(start);
        UndoRing(pos).Join(3, 23, 0, ScoreCell{});  // the full ring's top step holds an edit
        BeginUndoStep();
        EXPECT_EQ(settings()[S::undoPos], start);
        EXPECT_EQ(settings()[S::undoStart], start == 30 ? 0 : start + 1);
    }
}

}  // namespace
}  // namespace sonorel
