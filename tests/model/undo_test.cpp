// Undo steps: recording cells, writing them back, the redo step an undo
// fills, the scroll rule, emptying the rings and SetLayerDuration.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/cell_ops.h"
#include "model/view_hooks.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// A cell with every field set to something other than its default.
ScoreCell fullCell(int seed)
{
    // Every field is offset by seed, so cells from different seeds differ field by field. Seed 1
    // gives beamLevel -8 and curveFlags 0x06, the values the clear-undo test checks.
    ScoreCell c;
    c.noteMs = 500.0f + seed;
    c.文本串 = "文" + std::to_string(seed);
    c.xOffset = 0.25f + seed;
    c.符号类别 = static_cast<std::int16_t>(Sym::JianpuNote);
    c.soundMs = static_cast<std::int16_t>(400 + seed);
    c.升降记号 = Accidental::Flat;
    c.高低音点 = static_cast<std::int16_t>(-2 - seed);
    c.beamLevel = static_cast<std::int16_t>(-7 - seed);
    c.yingl = static_cast<std::uint8_t>(60 + seed);
    // The argument 1 + seed % 7 keeps the degree within 1..7 for any seed.
    c.音符头 = static_cast<std::uint8_t>(degreeBit(1 + seed % 7));
    c.midiKey = static_cast<std::uint8_t>(70 + seed);
    c.velocity = static_cast<std::uint8_t>(90 + seed);
    c.增减时线 = 24;
    c.共组合标 = 2;
    c.共颠倒标 = 1;
    c.附点音符 = 1;
    c.共旋律号 = 1;
    c.crossStaff = 99;
    c.curveFlags = static_cast<std::uint8_t>(0x05 + seed);
    c.spare40 = static_cast<std::uint8_t>(3 + seed);
    return c;
}

class UndoStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& hooks = undoServices();
        // The hooks are replaced so that redraws, vertical scroll targets and undo/redo enable
        // changes are counted by the fixture.
        viewHooks().redrawScore = [this] { ++redraws; };
        viewHooks().setVerticalScroll = [this](int v, int) { scrolls.push_back(v); };
        hooks.undoRedoEnabledChanged = [this](bool u, bool r) { enabledCalls.push_back({u, r}); };
    }

    // RingPosition turns the float position setting into a ring slot, so these return the steps
    // that the undo and redo positions point at.
    Ctrlz& currentUndoStep() { return UndoRing(RingPosition(S::undoPos)); }
    Ctrlz& currentRedoStep() { return RedoRing(RingPosition(S::redoPos)); }

    // Undoes the current undo step the way the undo command does.
    void undoCurrentStep()
    {
        // Ctrlbz 1 selects undo for Back, and the tests set 2 for redo. For a step holding cells,
        // Back resets Ctrlbz to 0 afterwards.
        currentUndoStep().Ctrlbz = 1;
        currentUndoStep().Back();
    }

    int redraws = 0;
    std::vector<int> scrolls;
    std::vector<std::pair<bool, bool>> enabledCalls;
};

TEST_F(UndoStepTest, UndoingAClearRestoresEveryEditableFieldButKeepsCompileFields)
{
    ScoreCell& c = grid().at(10, 23, 2);
    const ScoreCell before = fullCell(1);
    c = before;
    RecordUndoCell(10, 23, 2);
    ClearCell(10, 23, 2);
    // The compile pass runs before the undo: its results must survive it.
    c.midiKey = 33;
    c.noteMs = 1234.0f;
    c.soundMs = 77;
    c.velocity = 12;

    // The expected cell is the state before the clear with the four compile fields taken from
    // after it. Any other field the undo fails to restore breaks the equality.
    undoCurrentStep();

    ScoreCell expected = before;
    expected.midiKey = 33;
    expected.noteMs = 1234.0f;
    expected.soundMs = 77;
    expected.velocity = 12;
    EXPECT_EQ(c, expected);
    EXPECT_EQ(c.crossStaff, 99);
    EXPECT_EQ(c.beamLevel, -8);
    EXPECT_EQ(c.curveFlags, 0x06);
}

TEST_F(UndoStepTest, ColumnsAbove255AreKept)
{
    // The grid is widened to 300 columns so column 290 exists. If the column were kept in one
    // byte, the cell would come back at 290 - 256 = 34, which the last check rules out.
    ASSERT_TRUE(grid().allocate(2, 300, 33));
    grid().at(290, 23, 1) = fullCell(2);
    RecordUndoCell(290, 23, 1);
    ASSERT_EQ(currentUndoStep().cells().at(0).X, 290);
    ClearCell(290, 23, 1);

    undoCurrentStep();

    EXPECT_EQ(grid().at(290, 23, 1).文本串, "文2");
    EXPECT_EQ(grid().at(290 - 256, 23, 1), ScoreCell{});
}

TEST_F(UndoStepTest, CellChangedTwiceInOneStepGetsItsStateBeforeTheFirstChange)
{
    ScoreCell& c = grid().at(5, 23, 0);
    c.音符头 = degreeBit(1);
    RecordUndoCell(5, 23, 0);
    c.音符头 = degreeBit(2);
    RecordUndoCell(5, 23, 0);
    c.音符头 = degreeBit(3);

    undoCurrentStep();

    // The first record in a step wins: the cell returns to degree 1, not to the degree 2 present
    // at the second record.
    EXPECT_EQ(c.音符头, degreeBit(1));
}

// A cell is saved once per step, however often the step records it. Each
// sequence changes cells of row 23 (columns 5 and 6 of line 2, column 5 of
// line 60); undo must bring back the state before the sequence and redo the
// state after it, and the step must hold each changed cell once.
TEST_F(UndoStepTest, EachCellIsSavedOncePerStepAndUndoRedoStayExact)
{
    struct At {
        int column, line;
    };
    const At watched[] = {{5, 2}, {6, 2}, {5, 60}};
    auto state = [&] {
        std::vector<int> v;
        for (const At& a : watched)
            v.push_back(grid().get(a.column, 23, a.line).音符头);
        return v;
    };
    auto change = [](int column, int line, int head) {
        // The cell is recorded before it is written, so the step saves the state from before this
        // write.
        RecordUndoCell(column, 23, line);
        grid().at(column, 23, line).音符头 = static_cast<std::uint8_t>(head);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;  // before the state the undo must bring back
        std::function<void()> edit;
        int saved;
    };
    const Case cases[] = {
        {"written, emptied, written again", [] {},
         [&] {
             change(5, 2, 2);
             change(5, 2, 0);
             change(5, 2, 3);
         },
         1},
        {"the slot's earlier step held the cell",
         [&] {
             change(5, 2, 7);
             currentUndoStep() = Ctrlz{};  // a new edit takes the slot
             // The cell is then changed outside any record, so the undo must bring back 8 rather
             // than the 7 the replaced step had seen.
             grid().at(5, 23, 2).音符头 = 8;
         },
         [&] { change(5, 2, 3); }, 1},
        {"another step saved cells in between",
         [] {},
         [&] {
             change(5, 2, 2);
             // A different step saving the same cells must not count as this step having saved
             // them, so column 6 is still saved here, giving 2.
             Ctrlz other;
             other.JoinOnce(5, 23, 2, grid().at(5, 23, 2));
             other.JoinOnce(6, 23, 2, grid().at(6, 23, 2));
             change(5, 2, 3);
             change(6, 2, 4);
         },
         2},
        {"a copy of the step saved a cell first",
         [] {},
         [&] {
             change(5, 2, 2);
             // The copy is taken after column 5 is saved, and its JoinOnce of column 6 must not
             // keep the current step from saving column 6 itself.
             Ctrlz copy = currentUndoStep();
             copy.JoinOnce(6, 23, 2, grid().at(6, 23, 2));
             change(6, 2, 4);
             change(5, 2, 5);
         },
         2},
        {"joined plainly, then recorded",
         [] {},
         [&] {
             // Join adds without the once-only check, yet the later record of the same cell must
             // still leave a single entry.
             currentUndoStep().Join(6, 23, 2, grid().at(6, 23, 2));
             grid().at(6, 23, 2).音符头 = 2;
             change(6, 2, 3);
         },
         1},
        {"the grid grows between records",
         [] {},
         [&] {
             change(5, 2, 2);
             ASSERT_TRUE(grid().resizeLines(grid().upperLine() + 48));
             change(5, 2, 3);
             change(5, 60, 4);
         },
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from a fresh grid and empty rings, so counts and slots do not carry
        // over from the case before.
        ASSERT_TRUE(grid().allocate(2, 57, 33));
        CreateUndoPool();
        grid().at(5, 23, 2).音符头 = 1;
        grid().at(6, 23, 2).音符头 = 64;
        k.prepare();
        const std::vector<int> before = state();
        k.edit();
        const std::vector<int> after = state();
        EXPECT_EQ(currentUndoStep().count(), k.saved);
        undoCurrentStep();
        EXPECT_EQ(state(), before);
        // Redo runs the redo step the undo just filled, with Ctrlbz 2, and must reproduce the
        // state after the edit exactly.
        currentRedoStep().Ctrlbz = 2;
        currentRedoStep().Back();
        EXPECT_EQ(state(), after);
    }
}

TEST_F(UndoStepTest, UndoFillsTheRedoStepOneCellPerEntryInReverseOrder)
{
    // redoPos is placed at slot 4 so the filled redo step can be read directly as RedoRing(4).
    settings()[S::redoPos] = 4;
    const int columns[] = {3, 8, 5};
    for (int i = 0; i < 3; ++i) {
        grid().at(columns[i], 23, 1).音符头 = degreeBit(1);
        RecordUndoCell(columns[i], 23, 1);
        grid().at(columns[i], 23, 1).音符头 = static_cast<std::uint8_t>(degreeBit(2 + i));
    }

    undoCurrentStep();

    const auto& saved = RedoRing(4).cells();
    ASSERT_EQ(saved.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The columns are recorded as 3, 8, 5 and come back in the redo step as 5, 8, 3. Entry i
        // holds degreeBit(4 - i), the value column 2 - i had just before the undo.
        EXPECT_EQ(saved[i].X, columns[2 - i]);
        EXPECT_EQ(saved[i].content.音符头, degreeBit(4 - i));  // the state the undo overwrote
        EXPECT_EQ(grid().at(columns[i], 23, 1).音符头, degreeBit(1));
    }
    // One undo of three cells redraws once, not once per cell.
    EXPECT_EQ(redraws, 1);
}

TEST_F(UndoStepTest, SameCellTwiceRedoesToTheFinalState)
{
    ScoreCell& c = grid().at(5, 23, 0);
    c.音符头 = degreeBit(1);
    RecordUndoCell(5, 23, 0);
    c.音符头 = degreeBit(2);
    RecordUndoCell(5, 23, 0);
    c.音符头 = degreeBit(3);
    undoCurrentStep();

    currentRedoStep().Ctrlbz = 2;
    currentRedoStep().Back();

    EXPECT_EQ(c.音符头, degreeBit(3));
}

TEST_F(UndoStepTest, RedoingRecordsNothing)
{
    RedoRing(0).Join(5, 23, 0, fullCell(3));
    RedoRing(0).Ctrlbz = 2;
    RedoRing(0).Back();
    // Redoing slot 0 keeps its one cell and saves nothing into redo slot 1 or undo slot 0.
    EXPECT_EQ(RedoRing(0).count(), 1);
    EXPECT_EQ(RedoRing(1).count(), 0);
    EXPECT_EQ(UndoRing(0).count(), 0);
    EXPECT_EQ(grid().at(5, 23, 0).文本串, "文3");
}

TEST_F(UndoStepTest, BackOfAnEmptyStepChangesNothingAndDoesNotRedraw)
{
    auto& s = settings();
    s[S::undoDirection] = 2;
    s[S::redoStart] = 9;
    s[S::undoPos] = 3;
    grid().at(4, 23, 0) = fullCell(4);
    const SettingsArray settingsBefore = s;

    for (int ctrlbz : {1, 2}) {
        SCOPED_TRACE(ctrlbz);
        Ctrlz step;
        step.Ctrlbz = ctrlbz;
        // For an empty step, Back leaves even Ctrlbz as it was, unlike a step holding cells.
        step.Back();
        EXPECT_EQ(step.Ctrlbz, ctrlbz);
    }

    // Every settings field is compared, so a stray write anywhere in the array fails the test.
    for (int i = 0; i < SettingsArray::size; ++i)
        ASSERT_EQ(s[i], settingsBefore[i]) << "settings field " << i;
    EXPECT_EQ(grid().at(4, 23, 0), fullCell(4));
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(RedoRing(0).count(), 0);
}

TEST_F(UndoStepTest, BackKeepsTheDirectionFields)
{
    struct Case {
        int ctrlbz;
        float directionBefore;
        float redoStartAfter;  // undoPos is 7, redoStart 2 before
        float directionAfter;
    };
    const Case cases[] = {
        {1, 0, 7, 1},  // first undo after an edit: nothing beyond this position to redo
        {1, 1, 2, 1},  // a further undo keeps the boundary
        {1, 2, 2, 1},  // an undo after a redo keeps it too
        {2, 0, 2, 2},
        {2, 1, 2, 2},
        {0, 1, 2, 0},
    };
    // Each case starts at undoPos 7 and redoStart 2 and joins one cell, so Back has something to
    // restore. Ctrlbz 0 sets the direction to 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "Ctrlbz " << k.ctrlbz << ", direction " << k.directionBefore);
        auto& s = settings();
        s[S::undoPos] = 7;
        s[S::redoStart] = 2;
        Ctrlz step;
        // The Join comes before undoDirection is set, because Join itself can reset the direction
        // to 0 when no step is being restored.
        step.Join(5, 23, 0, ScoreCell{});
        s[S::undoDirection] = k.directionBefore;
        step.Ctrlbz = k.ctrlbz;
        step.Back();
        EXPECT_EQ(s[S::redoStart], k.redoStartAfter);
        EXPECT_EQ(s[S::undoDirection], k.directionAfter);
        EXPECT_EQ(s[S::undoRestoring], 0);
        EXPECT_EQ(step.Ctrlbz, 0);
    }
}

TEST_F(UndoStepTest, JoinMarksANewEditUnlessAStepIsBeingRestored)
{
    auto& s = settings();
    s[S::firstVisibleLine] = 6;
    s[S::undoDirection] = 1;
    s[S::undoRestoring] = 1;
    Ctrlz step;
    // With undoRestoring set, Join leaves the direction alone. Once it is cleared, Join sets the
    // direction to 0 and stores the current first visible line, 6, with the cell.
    step.Join(3, 4, 5, ScoreCell{});
    EXPECT_EQ(s[S::undoDirection], 1);

    s[S::undoRestoring] = 0;
    step.Join(3, 4, 5, ScoreCell{});
    EXPECT_EQ(s[S::undoDirection], 0);
    ASSERT_EQ(step.count(), 2);
    EXPECT_EQ(step.cells()[1].viewTopLine, 6);
}

TEST_F(UndoStepTest, UndoScrollsOnlyWhenTheLineIsNotOneToThreeBelowTheTop)
{
    struct Case {
        int editLine;  // the top of the view is line 10 at the undo
        bool scrolls;
    };
    const Case cases[] = {{8, true}, {9, true}, {10, true}, {11, false},
                          {12, false}, {13, false}, {14, true}, {20, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.editLine);
        scrolls.clear();
        auto& s = settings();
        s[S::firstVisibleLine] = 7;  // the view when the edit was made
        UndoRing(RingPosition(S::undoPos)) = Ctrlz{};
        RecordUndoCell(4, 23, 1);  // an earlier cell of the step: its line does not count
        RecordUndoCell(4, 23, k.editLine);
        s[S::firstVisibleLine] = 10;

        undoCurrentStep();

        EXPECT_EQ(s[S::firstVisibleLine], k.scrolls ? 7 : 10);
        EXPECT_EQ(scrolls, k.scrolls ? std::vector<int>{7} : std::vector<int>{});
    }
}

TEST_F(UndoStepTest, CellsOutsideTheGridAreNeitherSavedNorRestored)
{
    // One past the last column, row or line each falls outside the grid, so none of the three is
    // recorded.
    RecordUndoCell(grid().highColumn() + 1, 23, 0);
    RecordUndoCell(5, Row::Last + 1, 0);
    RecordUndoCell(5, 23, grid().upperLine() + 1);
    EXPECT_EQ(currentUndoStep().count(), 0);

    // A step kept from a larger grid skips what the grid no longer holds.
    currentUndoStep().Join(5, 23, grid().upperLine() + 5, fullCell(1));
    currentUndoStep().Join(5, 23, 0, fullCell(2));
    undoCurrentStep();
    EXPECT_EQ(grid().at(5, 23, 0).文本串, "文2");
    EXPECT_EQ(currentRedoStep().count(), 1);
}

TEST_F(UndoStepTest, CreateUndoPoolEmptiesBothRingsAndDisablesTheCommands)
{
    auto& s = settings();
    const float positions[] = {3, 0, 0, 5, 1, 0, 8, 9};  // fields 660..667
    for (int slot = 0; slot < UndoRingSize; ++slot) {
        UndoRing(slot).Join(3, 23, 0, ScoreCell{});
        RedoRing(slot).Join(3, 23, 0, ScoreCell{});
    }
    for (int i = 0; i < 8; ++i)
        s[S::undoStart + i] = positions[i];
    SetUndoEnabled(true);
    SetRedoEnabled(true);
    enabledCalls.clear();

    CreateUndoPool();

    for (int slot = 0; slot < UndoRingSize; ++slot) {
        EXPECT_EQ(UndoRing(slot).count(), 0) << slot;
        EXPECT_EQ(RedoRing(slot).count(), 0) << slot;
    }
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    // The enable hook fires exactly once, with both commands off.
    EXPECT_EQ(enabledCalls, (std::vector<std::pair<bool, bool>>{{false, false}}));
    // The eight position fields keep their values; only the ring slots are emptied.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s[S::undoStart + i], positions[i]) << "field " << S::undoStart + i;
}

TEST(UndoRingPositions, AdvanceAndStepBackWrapAtEveryPosition)
{
    for (int p = 0; p < UndoRingSize; ++p) {
        SCOPED_TRACE(p);
        settings()[S::undoPos] = static_cast<float>(p);
        AdvanceRingPosition(S::undoPos);
        // The ring has 31 slots: advancing from 30 wraps to 0, and stepping back from 0 wraps to
        // 30.
        EXPECT_EQ(settings()[S::undoPos], p == 30 ? 0 : p + 1);
        settings()[S::undoPos] = static_cast<float>(p);
        StepBackRingPosition(S::undoPos);
        EXPECT_EQ(settings()[S::undoPos], p == 0 ? 30 : p - 1);
    }
}

TEST(UndoRingPositions, PositionsOutsideTheRingAreTakenModulo31)
{
    // Values are rounded to the nearest whole number, then reduced modulo 31 into 0..30. So 45
    // gives 14, -1 and -32 both give 30, and 2.6 gives 3.
    const std::pair<float, int> cases[] = {{31, 0}, {45, 14}, {-1, 30}, {-32, 30}, {2.4f, 2}, {2.6f, 3}};
    for (auto [value, slot] : cases) {
        SCOPED_TRACE(value);
        settings()[S::redoPos] = value;
        EXPECT_EQ(RingPosition(S::redoPos), slot);
        EXPECT_EQ(&RedoRing(RingPosition(S::redoPos)), &RedoRing(slot));
    }
}

TEST(SetLayerDurationTest, SetsAndRecordsOnlyTheNotesOfTheLayer)
{
    struct Case {
        int row;
        int type;
        int layer;
        bool changed;
    };
    // Only rows between ElementFirst and ElementLast that hold a jianpu or staff note of layer 1
    // change. Each is recorded before the change, so its saved copy still holds 12.
    const Case rows[] = {
        {Row::ElementFirst, Sym::JianpuNote, 1, true},
        {17, Sym::StaffNote, 1, true},
        {23, Sym::JianpuNote, 0, false},  // another layer
        {25, Sym::Sharp, 1, false},       // not a note
        {Row::ElementLast, Sym::StaffNote, 1, true},
        {Row::Structure, Sym::JianpuNote, 1, false},  // outside the note rows
    };
    for (const Case& r : rows) {
        ScoreCell& c = grid().at(6, r.row, 2);
        c.符号类别 = static_cast<std::int16_t>(r.type);
        c.共旋律号 = static_cast<std::uint8_t>(r.layer);
        c.增减时线 = 12;
    }

    SetLayerDuration(6, 0, 2, 1, 48, 2);

    std::vector<int> recorded;
    for (const SavedCell& saved : UndoRing(0).cells()) {
        recorded.push_back(saved.Y);
        EXPECT_EQ(saved.content.增减时线, 12);
    }
    std::vector<int> expected;
    for (const Case& r : rows) {
        SCOPED_TRACE(r.row);
        const ScoreCell& c = grid().at(6, r.row, 2);
        EXPECT_EQ(c.增减时线, r.changed ? 48 : 12);
        EXPECT_EQ(c.附点音符, r.changed ? 2 : 0);
        if (r.changed)
            expected.push_back(r.row);
    }
    // Rows are recorded in ascending row order, matching the order of the changed rows in the
    // table.
    EXPECT_EQ(recorded, expected);
}

TEST(SetLayerDurationTest, OutsideTheScoreDoesNothing)
{
    SetLayerDuration(grid().highColumn() + 1, 0, 0, 0, 24, 0);
    SetLayerDuration(5, 0, grid().upperLine() + 1, 0, 24, 0);
    // A column past the grid or a line past the upper line leaves undo slot 0 empty.
    EXPECT_EQ(UndoRing(0).count(), 0);
}

}  // namespace
}  // namespace sonorel
