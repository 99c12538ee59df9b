// Marks and staff tools placed by a click on a cell: bar lines and structure
// marks on the system (refused in a column with a note), the line tools'
// two clicks, grace notes, octave lines and the measure repeat on their own
// rows, staff dots and accidentals, the cell-type writer, and the key in
// force for a voice without a key cell of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/note_entry.h"
#include "edit/place_symbol.h"
#include "model/edit_hooks.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/undo_rings.h"
#include "platform/current_midi_out.h"

namespace sonorel {
namespace {

// Column that every click in these tests lands on.
constexpr int C = 10;

// Takes back the newest undo step. The next redo slot is cleared first, then Back runs with Ctrlbz
// set to 1. Last, the undo position steps back, so a following undo reaches the older step.
void undo()
{
    Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    AdvanceRingPosition(S::redoPos);
    RedoRing(RingPosition(S::redoPos)) = Ctrlz{};
    step.Ctrlbz = 1;
    step.Back();
    StepBackRingPosition(S::undoPos);
}

// Two numbered voices and one staff voice per system; line 4 hidden.
class PlaceMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here because the case loops call SetUp again between cases.
        resetProcessState();
        grid() = ScoreGrid();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 3;
        s[S::lastLineIndex] = 8;
        s[S::autoGrouping] = 1;
        s[S::noteOffPending] = 1;
        tables().setNotationKind(0, 1);
        tables().setNotationKind(1, 1);
        tables().setNotationKind(2, 2);
        tables().lines[4].hidden = 1;
        // Any undo that the code under test requests goes through the same helper the tests call.
        editHooks().performUndo = [] { undo(); };
        useRecordingMidiOut();
    }
    static void tool(int kind) { toolState().CurrentSymbol = kind; }
    static ScoreCell& at(int c, int r, int l) { return grid()(c, r, l); }
};

TEST_F(PlaceMarksTest, BarLinesAndStructureMarksGoOnEverySystemLineUnlessTheColumnHoldsANote)
{
    const struct {
        const char* what;
        int kind, type;
        bool noteInColumn;
    } cases[] = {
        {"bar line", 52, Sym::BarLine, false},
        {"repeat start", 141, 241, false},
        {"double bar", 148, 248, false},
        {"bar line refused by a note", 52, 0, true},
        {"repeat refused by a note", 141, 0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        if (k.noteInColumn) {
            at(C, 17, 4).符号类别 = Sym::JianpuNote;
            at(C, 17, 4).音符头 = 1;
        }
        const ScoreGrid before = grid();
        tool(k.kind);
        PlaceSymbolAtCell(C, 30, 4, 0);
        for (int l = 3; l <= 5; ++l)
            EXPECT_EQ(at(C, Row::Structure, l).符号类别, k.type) << "line " << l;
        EXPECT_EQ(at(C, Row::Structure, 2).符号类别, 0);
        EXPECT_EQ(at(C, Row::Structure, 6).符号类别, 0);
        // One undo must restore every row of all three lines, so the three writes have to share
        // one step.
        undo();
        for (int l = 3; l <= 5; ++l)
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                EXPECT_EQ(at(C, r, l), before(C, r, l)) << "undo, line " << l << " row " << r;
    }
}

TEST_F(PlaceMarksTest, MarksGoToTheirOwnRows)
{
    const struct {
        int kind, clickedRow, row, type;
    } cases[] = {
        {329, 21, 16, Sym::OctaveLineUp}, {329, 25, 30, Sym::OctaveLineUp}, {327, 20, 16, Sym::OctaveLineDown},
        {209, 11, 23, Sym::MeasureRepeat}, {341, 14, 14, 141},            {300, 21, 21, 100},
        {977, 31, 20, Sym::GraceBefore},
        // Below the element rows: row 45 is the bar row, row 46 the cell count.
        {323, 45, 44, 123},               {323, 46, 44, 123},               {341, 45, 44, 141},
        {300, 46, 44, 100},               {212, 45, 44, Sym::Type18},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        SetUp();
        int dialogs = 0;
        // Records each grace dialog call, so the check can confirm that the grace tool (977) opens
        // it exactly once for this column and line.
        placementHooks().graceNoteDialog = [&](int c, int l) {
            ++dialogs;
            EXPECT_EQ(c, C);
            EXPECT_EQ(l, 1);
        };
        tool(k.kind);
        PlaceSymbolAtCell(C, k.clickedRow, 1, 0);
        // The mark does not land on the clicked row. For example, octave-up tool 329 writes row 16
        // when clicked on row 21 and row 30 when clicked on row 25. Clicks on rows 45 and 46 are
        // moved to row 44.
        EXPECT_EQ(at(C, k.row, 1).符号类别, k.type);
        EXPECT_EQ(at(C, Row::Structure, 1).符号类别, 0);
        // The counter row holds how many cells in the column are occupied, so a single placed mark
        // makes it 1.
        EXPECT_EQ(at(C, Row::Counter, 1).符号类别, 1) << "one cell in the column";
        if (k.kind == 977) {
            EXPECT_EQ(dialogs, 1);
            EXPECT_EQ(settings()[S::graceColumn], C);
            EXPECT_EQ(settings()[S::graceLine], 1);
        }
    }
}

TEST_F(PlaceMarksTest, ALineToolTakesTwoClicksAndTheSecondWritesOnlyTheEndColumn)
{
    // State 2 means the tool is waiting for its first click.
    settings()[S::lineToolState + 31] = 2;
    tool(31);
    PlaceSymbolAtCell(C, 12, 0, 0);
    // The first click writes the line cell (type 71), moves the state to 1 and stores the head
    // cell in curveHeadColumn and curveHeadRow.
    EXPECT_EQ(at(C, 12, 0).符号类别, 71);
    EXPECT_EQ(settings()[S::lineToolState + 31], 1);
    EXPECT_EQ(settings()[S::curveHeadColumn], C);
    EXPECT_EQ(settings()[S::curveHeadRow], 12);

    at(C + 6, 12, 0).符号类别 = Sym::Text;
    const ScoreCell head = at(C, 12, 0);
    // The second click, six columns right and on another row, stores the end column in the head
    // cell's 音符头. It then sets the state back to 2.
    PlaceSymbolAtCell(C + 6, 14, 0, 0);
    EXPECT_EQ(at(C, 12, 0).音符头, C + 6);
    EXPECT_EQ(at(C + 6, 14, 0).符号类别, 0) << "the end cell gets no line cell";
    EXPECT_EQ(settings()[S::lineToolState + 31], 2) << "the next click starts a new line";
    undo();
    // Undo brings the head cell back to how it was after the first click, so the second click
    // forms its own undo step.
    EXPECT_EQ(at(C, 12, 0), head);
}

// Staff notes come from the MIDI keyboard; a click with the staff note tool writes none.
TEST_F(PlaceMarksTest, TheStaffNoteToolWritesNoNote)
{
    tool(5);
    PlaceSymbolAtCell(C, 18, 2, 0);
    EXPECT_EQ(at(C, 18, 2).符号类别, 0);
}

TEST_F(PlaceMarksTest, TheStaffDotCyclesTheDotsOfTheNoteLeftOfTheClickOnItsLayer)
{
    const struct {
        const char* what;
        int noteColumn, dots;
        int targetDots;  // -1: unchanged
    } cases[] = {
        {"note one left, no dot", C - 1, 0, 1}, {"note one left, one dot", C - 1, 1, 2},
        {"note one left, two dots", C - 1, 2, 1}, {"note at the click", C, 0, 1},
        {"note two left, one dot", C - 2, 1, 2},  {"note two left, two dots", C - 2, 2, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        // Two notes on layer 1 (共旋律号) share the note column. A third note on layer 2 at row 25
        // must keep its dots.
        for (int r : {18, 21}) {
            ScoreCell& n = at(k.noteColumn, r, 2);
            n.符号类别 = Sym::StaffNote;
            n.附点音符 = static_cast<std::uint8_t>(k.dots);
            n.增减时线 = 12;
            n.共旋律号 = 1;
        }
        ScoreCell& other = at(k.noteColumn, 25, 2);
        other.符号类别 = Sym::StaffNote;
        other.共旋律号 = 2;
        const ScoreGrid before = grid();
        tool(42);
        PlaceSymbolAtCell(C, 18, 2, 0);
        // Worked cases: a note one column left of the click cycles 0→1→2→1. A note two columns
        // left goes from one dot to two, but a note two columns left that already has two dots is
        // left alone.
        const int expected = k.targetDots < 0 ? k.dots : k.targetDots;
        EXPECT_EQ(at(k.noteColumn, 18, 2).附点音符, expected);
        EXPECT_EQ(at(k.noteColumn, 21, 2).附点音符, expected) << "same layer";
        EXPECT_EQ(at(k.noteColumn, 25, 2).附点音符, 0) << "other layer";
        // When the note is to the left of the click, the clicked cell stays empty.
        EXPECT_EQ(at(C, 18, 2).符号类别, k.noteColumn == C ? Sym::StaffNote : 0) << "no numbered dot";
        undo();
        for (int c = C - 2; c <= C; ++c)
            for (int r : {18, 21, 25})
                EXPECT_EQ(at(c, r, 2), before(c, r, 2)) << c << " " << r;
    }
}

TEST_F(PlaceMarksTest, AStaffAccidentalGoesOnTheNoteAtOrRightOfTheClick)
{
    at(C + 1, 18, 2).符号类别 = Sym::StaffNote;
    tool(201);
    // The flat tool clicked at C reaches the note one column to the right.
    PlaceSymbolAtCell(C, 18, 2, 0);
    EXPECT_EQ(at(C + 1, 18, 2).升降记号, Accidental::Flat);
    tool(200);
    PlaceSymbolAtCell(C - 1, 18, 2, 0);
    // The sharp tool clicked two columns left of the note does not reach it, so the flat stays.
    EXPECT_EQ(at(C + 1, 18, 2).升降记号, Accidental::Flat) << "two columns left changes nothing";
}

TEST_F(PlaceMarksTest, SetCellTypeTakesANumberOrSpreadsAText)
{
    at(C, 23, 0).符号类别 = Sym::JianpuNote;
    at(C, 17, 0).符号类别 = Sym::JianpuNote;
    // Numeric text sets the cell type directly.
    SetCellType(C, 12, 0, "52");
    EXPECT_EQ(at(C, 12, 0).符号类别, 52);
    // Non-numeric text leaves the clicked cell's type at 0 and copies the text into that line's
    // occupied rows of the column (12, 17 and 23 here). The empty row 20 gets nothing.
    SetCellType(C, 30, 0, "357尾");
    EXPECT_EQ(at(C, 30, 0).符号类别, 0);
    EXPECT_EQ(std::string(at(C, 30, 0).文本串), "357尾");
    for (int r : {12, 17, 23})
        EXPECT_EQ(std::string(at(C, r, 0).文本串), "357尾") << r;
    EXPECT_EQ(std::string(at(C, 20, 0).文本串), "");
}

TEST_F(PlaceMarksTest, AVoiceWithoutAKeyCellTakesTheScoresKey)
{
    ScoreCell& key = at(grid().firstColumn(), Row::KeyCell, 0);
    key.符号类别 = Sym::Key;
    key.音符头 = 4;
    EXPECT_EQ(KeyTranspositionAt(C, 1), 2);
    ScoreCell& own = at(C - 2, 10, 1);
    own.符号类别 = Sym::Key;
    own.音符头 = 9;
    EXPECT_EQ(KeyTranspositionAt(C, 1), 7);
    EXPECT_EQ(KeyTranspositionAt(C, 0), 2);
}

}  // namespace
}  // namespace sonorel
