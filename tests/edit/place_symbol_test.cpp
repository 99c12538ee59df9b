// Placing notes, rests, dots and accidentals by a click on a cell: what the
// grid holds afterwards, what the undo step restores, and what is sounded.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "edit/begin_undo_step.h"
#include "edit/erase_symbol.h"
#include "edit/note_entry.h"
#include "edit/place_symbol.h"
#include "model/instrument_set.h"
#include "model/key_services.h"
#include "model/key_signature_tool.h"
#include "model/edit_hooks.h"
#include "model/midi_output.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/undo_rings.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"

namespace sonorel {
namespace {

// Column that every click in these tests lands on.
constexpr int C = 10;

// Takes back the newest undo step. The next redo slot is cleared first, then Back runs with Ctrlbz
// 1, and last the undo position steps back.
void undo()
{
    Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    AdvanceRingPosition(S::redoPos);
    RedoRing(RingPosition(S::redoPos)) = Ctrlz{};
    step.Ctrlbz = 1;
    step.Back();
    StepBackRingPosition(S::undoPos);
}

// Reapplies the step at the redo position with Ctrlbz 2 and then empties that slot. It moves both
// positions opposite to undo, so an undo followed by a redo leaves both positions where they
// started.
void redo()
{
    Ctrlz& step = RedoRing(RingPosition(S::redoPos));
    step.Ctrlbz = 2;
    step.Back();
    step = Ctrlz{};
    StepBackRingPosition(S::redoPos);
    AdvanceRingPosition(S::undoPos);
}

// Two numbered voices and one staff voice per system.
class PlaceSymbolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        grid() = ScoreGrid();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 3;
        s[S::lastLineIndex] = 8;
        // Tempo 100 together with duration selector 6 gives the 2400 ms note-off length checked
        // below.
        s[S::tempo] = 100;
        s[S::autoGrouping] = 1;
        s[S::noteOffPending] = 1;
        tables().setNotationKind(0, 1);
        tables().setNotationKind(1, 1);
        tables().setNotationKind(2, 2);
        editHooks().performUndo = [] { undo(); };
        messages.clear();
        placementHooks().showMessage = [this](const std::string& t) { messages.push_back(t); };
        placementHooks().redrawBand = [this](int c, int) { bands.push_back(c); };
        noteEntryHooks().redrawBand = [this](int c, int) { bands.push_back(c); };
        // Note entry reads its time from clockMs, which stays at 1000 in these tests.
        noteEntryHooks().nowMs = [this] { return clockMs; };
        // The channel equals the voice index, so voice 0 sends on status 0x90 and voice 1 on 0x91.
        midiOutputServices().AssignChannelsAndPrograms = [](int voice) { return voice; };
        // Swaps in a MIDI output that records packed messages, which are read back through
        // out->packed().
        out = &useRecordingMidiOut();
    }

    void tool(int kind, int degree = 1, int duration = 12)
    {
        toolState().CurrentSymbol = kind;
        toolState().CurrentDegree = degree;
        toolState().CurrentDuration = duration;
    }

    // Writes a numbered note at column C and puts the octave mark in the row above it; a mark of 0
    // clears that row.
    static void note(int row, int degree, int line = 0, int mark = 0)
    {
        grid()(C, row, line).符号类别 = Sym::JianpuNote;
        grid()(C, row, line).音符头 = static_cast<std::uint8_t>(degree);
        grid()(C, row - 1, line).符号类别 = static_cast<std::int16_t>(mark);
    }

    std::vector<std::string> messages;
    std::vector<int> bands;
    std::int64_t clockMs = 1000;
    RecordingMidiOut* out = nullptr;
};

// One click case: the tool kind and degree, the octave button, the stack mode, and the clicked row
// and line. It also holds the notes present beforehand, the expected cells and the number of
// messages shown.
struct Click {
    const char* what;
    int kind, degree, octaveButton, stackMode, row, line;
    int leftDegree;  // a note one column left of the click on row 23 (0: none)
    std::vector<std::tuple<int, int, int>> before;  // row, degree, octave mark of notes in column C
    // Expected cells of column C: row, type, degree (-1 = any).
    std::vector<std::tuple<int, int, int>> cells;
    int messageCount;
};

TEST_F(PlaceSymbolTest, ClicksWriteTheirCellsAndUndoRestoresEveryField)
{
    // Chord rows are 6 apart: 23, 17, 11, 5 and -1. In stack mode a new note takes a chord row in
    // pitch order below row 23. With stack mode off, every note click goes to row 23.
    const Click clicks[] = {
        {"note on the main row", 1, 1, 0, 0, 23, 0, 0, {}, {{23, Sym::JianpuNote, 1}, {22, 0, 0}}, 0},
        {"stack off: any row goes to row 23", 1, 16, 0, 0, 11, 0, 0, {}, {{23, Sym::JianpuNote, 16}, {11, 0, 0}}, 0},
        {"octave button 1 writes the raised mark", 1, 1, 1, 0, 23, 0, 0, {}, {{22, Sym::OctaveUp1, 0}}, 0},
        {"octave button 3 writes the lowered mark", 1, 1, 3, 0, 23, 0, 0, {}, {{22, Sym::OctaveDown1, 0}}, 0},
        {"octave button 0 clears an old mark", 1, 4, 0, 0, 23, 1, 0, {}, {{23, Sym::JianpuNote, 4}}, 0},
        {"stack: second note goes to row 17 in pitch order", 1, 16, 0, 1, 11, 0, 0, {{23, 1, 0}},
         {{23, Sym::JianpuNote, 1}, {17, Sym::JianpuNote, 16}}, 0},
        {"stack: a lower note is sorted below", 1, 1, 0, 1, 11, 0, 0, {{23, 16, 0}},
         {{23, Sym::JianpuNote, 1}, {17, Sym::JianpuNote, 16}}, 0},
        {"stack: a full chord takes nothing", 1, 64, 0, 1, 20, 0, 0,
         {{23, 1, 0}, {17, 2, 0}, {11, 4, 0}, {5, 8, 0}, {-1, 16, 0}},
         {{23, Sym::JianpuNote, 1}, {-1, Sym::JianpuNote, 16}}, 0},
        {"rest", 1, RestBit, 0, 0, 23, 0, 0, {}, {{23, Sym::JianpuNote, RestBit}}, 0},
        {"dot after a note", 42, 1, 0, 0, 23, 0, 1, {}, {{23, Sym::Dot, -1}}, 0},
        {"dot after a rest", 42, 1, 0, 0, 23, 0, RestBit, {}, {{23, Sym::Dot, -1}}, 0},
        {"dot after nothing: message, still placed", 42, 1, 0, 0, 23, 0, 0, {}, {{23, Sym::Dot, -1}}, 1},
        {"dot off the chord rows places nothing", 42, 1, 0, 0, 20, 0, 0, {}, {{20, 0, 0}}, 0},
        {"sharp on a chord row", 200, 1, 0, 0, 23, 0, 0, {}, {{23, Sym::Sharp, -1}}, 0},
        {"flat between rows: message, still placed", 201, 1, 0, 0, 20, 0, 0, {}, {{20, Sym::Flat, -1}}, 1},
        {"natural between rows: nothing", 204, 1, 0, 0, 20, 0, 0, {}, {{20, 0, 0}}, 0},
        {"row 0 places nothing", 200, 1, 0, 0, 0, 0, 0, {}, {{0, 0, 0}}, 0},
        {"stack: an occupied chord row is replaced", 1, 64, 0, 1, 17, 0, 0, {{23, 1, 0}, {17, 16, 0}},
         {{23, Sym::JianpuNote, 1}, {17, Sym::JianpuNote, 64}}, 0},
    };
    for (const Click& k : clicks) {
        SCOPED_TRACE(k.what);
        SetUp();
        for (auto [row, degree, mark] : k.before)
            note(row, degree, k.line, mark);
        // Only the case named for an old mark starts with OctaveUp2 in row 22, above the note row.
        if (std::string(k.what).find("old mark") != std::string::npos)
            grid()(C, 22, k.line).符号类别 = Sym::OctaveUp2;
        if (k.leftDegree != 0) {
            grid()(C - 1, 23, k.line).符号类别 = Sym::JianpuNote;
            grid()(C - 1, 23, k.line).音符头 = static_cast<std::uint8_t>(k.leftDegree);
        }
        settings()[S::octaveButton] = static_cast<float>(k.octaveButton);
        tool(k.kind, k.degree);
        const ScoreGrid before = grid();
        // If the undo position has not moved after the click, the click was refused before any
        // undo step began.
        const int stepBefore = RingPosition(S::undoPos);

        PlaceSymbolAtCell(C, k.row, k.line, k.stackMode);

        for (auto [row, type, degree] : k.cells) {
            EXPECT_EQ(grid()(C, row, k.line).符号类别, type) << "row " << row;
            if (degree >= 0) {
                EXPECT_EQ(grid()(C, row, k.line).音符头, degree) << "row " << row;
            }
        }
        EXPECT_EQ(static_cast<int>(messages.size()), k.messageCount);

        if (RingPosition(S::undoPos) == stepBefore) {
            // Refused before any step began: the grid is untouched.
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                EXPECT_EQ(grid()(C, r, k.line), before(C, r, k.line)) << "refused, row " << r;
            continue;
        }
        const ScoreGrid after = grid();
        // Undo must restore columns C-1 through C+1, not just the clicked column.
        undo();
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            for (int c = C - 1; c <= C + 1; ++c)
                EXPECT_EQ(grid()(c, r, k.line), before(c, r, k.line)) << "undo, column " << c << " row " << r;
        // Redo must rebuild the clicked column exactly as the click left it.
        redo();
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            EXPECT_EQ(grid()(C, r, k.line), after(C, r, k.line)) << "redo, row " << r;
    }
}

TEST_F(PlaceSymbolTest, ARepeatedChordNoteLeavesTheColumnAsItWasButIsHeard)
{
    note(23, 16);
    tool(1, 16);
    const ScoreGrid before = grid();
    // A stack-mode click with degree 16, where row 23 already holds 16, leaves the column
    // unchanged but still sends MIDI.
    PlaceSymbolAtCell(C, 11, 0, 1);
    for (int r = -3; r <= 46; ++r)
        EXPECT_EQ(grid()(C, r, 0), before(C, r, 0)) << "row " << r;
    EXPECT_FALSE(out->packed().empty());
}

TEST_F(PlaceSymbolTest, ABarColumnRefusesNotesButTakesAccidentals)
{
    grid()(C, Row::Structure, 0).符号类别 = Sym::BarLine;
    tool(1, 1);
    // A bar line in the structure row blocks note entry in that column, while the sharp tool still
    // writes there.
    PlaceSymbolAtCell(C, 23, 0, 0);
    EXPECT_EQ(grid()(C, 23, 0).符号类别, 0);
    tool(200);
    PlaceSymbolAtCell(C, 23, 0, 0);
    EXPECT_EQ(grid()(C, 23, 0).符号类别, Sym::Sharp);
}

// A palette mark is written with the code of the active instrument set; the
// common palette's marks have one code in both sets.
TEST_F(PlaceSymbolTest, PaletteMarksTakeTheCodeOfTheActiveSet)
{
    struct Case {
        int symbol, offset, written;
    } cases[] = {{1021, 0, 1021}, {1021, 512, 1533}, {1240, 512, 1752}, {1005, 512, 1005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        instrumentSetState().InstrumentSetOffset = c.offset;
        grid()(C, 12, 0) = ScoreCell{};
        tool(c.symbol);
        PlaceSymbolAtCell(C, 12, 0, 0);
        EXPECT_EQ(grid()(C, 12, 0).符号类别, c.written);
    }
}

TEST_F(PlaceSymbolTest, TheClefAreaTakesOnlyTheKeyToolAndErasers)
{
    tool(1, 1);
    // The column just left of the first note column belongs to the clef area. A note click there
    // writes nothing and leaves documentModified at 0.
    PlaceSymbolAtCell(grid().firstNoteColumn() - 1, 23, 0, 0);
    EXPECT_EQ(grid()(grid().firstNoteColumn() - 1, 23, 0).符号类别, 0);
    EXPECT_EQ(settings()[S::documentModified], 0);
}

TEST_F(PlaceSymbolTest, ANoteSoundsWithItsProgramAndLeavesItsNoteOffForLater)
{
    std::vector<std::uint32_t> scheduled;
    std::int64_t length = 0;
    // Captures the scheduled note-off and its length, and clears noteOffPending.
    noteEntryHooks().scheduleNoteOff = [&](std::uint32_t m, std::int64_t, std::int64_t len) {
        scheduled.push_back(m);
        length = len;
        settings()[S::noteOffPending] = 0;
    };
    settings()[S::durationSelector] = 6;
    tool(1, 1);
    PlaceSymbolAtCell(C, 23, 0, 0);
    // Packed from low byte to high as status, key and velocity: a note-on on 0x90 with key 0x3C
    // (60) and velocity 0x77. The matching 0x80 note-off is scheduled, not sent.
    ASSERT_EQ(out->packed(), (std::vector<std::uint32_t>{0x773C90}));
    ASSERT_EQ(scheduled, (std::vector<std::uint32_t>{0x773C80}));
    // 2400 ms is NoteOffLengthMs(6, 100).
    EXPECT_EQ(length, 2400);

    // A second note before the first one's time is up ends the first.
    noteEntryHooks().storedNoteOff = [&] { return scheduled.back(); };
    out->clear();
    tool(1, 16);
    PlaceSymbolAtCell(C + 1, 23, 1, 0);
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{0x773C80, 0x774391}));
}

TEST_F(PlaceSymbolTest, AKeyOutsideTheMidiRangeIsWrittenButNotSent)
{
    // An octave shift of 8 with degree 64 pushes the key outside the MIDI range.
    settings()[S::octaveMarkShift] = 8;
    tool(1, 64);
    PlaceSymbolAtCell(C, 23, 0, 0);
    EXPECT_EQ(grid()(C, 23, 0).符号类别, Sym::JianpuNote);
    EXPECT_TRUE(out->packed().empty());
}

TEST_F(PlaceSymbolTest, ThePercussionVoiceSoundsItsDrumKey)
{
    // Voice 1 is percussion, and its program value 38 serves as its drum key.
    settings()[S::voicePercussion + 1] = 1;
    settings()[S::voiceProgram + 1] = 38;
    settings()[S::lastPitch] = 36;
    tool(1, 1);
    PlaceSymbolAtCell(C, 23, 1, 0);
    // A velocity-0 note-on first ends the last pitch, 36 (0x24). Then key 38 (0x26) sounds, and
    // lastPitch becomes 38.
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{0x002491, 0x772691}));
    EXPECT_EQ(settings()[S::lastPitch], 38);
}

TEST_F(PlaceSymbolTest, TheKeyInForceTransposesTheEnteredNote)
{
    ScoreCell& key = grid()(C - 3, 5, 0);
    key.符号类别 = Sym::Key;
    key.音符头 = 4;  // D
    tool(1, 1);
    PlaceSymbolAtCell(C, 23, 0, 0);
    // Key 4 transposes by 2, so degree 1 sounds key 62 (0x3E) instead of 60.
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{0x773E90}));
}

TEST_F(PlaceSymbolTest, TheEraserRemovesWhatWasClickedAndUndoBringsItBack)
{
    struct Case {
        const char* what;
        int row;
        // Fills the grid for one case before the eraser click.
        void (*setUp)();
        // Cells (column offset, row, line) that must be empty or changed afterwards.
        std::vector<std::tuple<int, int, int>> cleared;
        int messageCount;
    };
    const Case cases[] = {
        {"a note with its octave mark and the cell below", 23,
         [] {
             note(23, 1, 0, Sym::OctaveUp1);
             grid()(C, 24, 0).符号类别 = Sym::Dur8th;
         },
         {{0, 23, 0}, {0, 22, 0}, {0, 24, 0}}, 0},
        {"the dots of the note to the left", 23,
         [] {
             grid()(C - 1, 23, 0).符号类别 = Sym::JianpuNote;
             grid()(C - 1, 23, 0).附点音符 = 1;
         },
         {}, 0},
        {"a bar line on every line of the system", 10,
         [] {
             for (int l = 0; l < 3; ++l)
                 grid()(C, Row::Structure, l).符号类别 = Sym::BarLine;
         },
         {{0, Row::Structure, 0}, {0, Row::Structure, 1}, {0, Row::Structure, 2}}, 1},
        {"nothing on row 40: the spacing message", 40, [] {}, {}, 1},
        {"a bar line clicked on its own row", Row::Structure,
         [] {
             grid()(C, Row::Structure, 0).符号类别 = Sym::BarLine;
             grid()(C, Row::Counter, 0).符号类别 = 1;
         },
         {{0, Row::Structure, 0}}, 1},
        {"a click on the row of the column's cell count", Row::Counter,
         [] {
             grid()(C, Row::Structure, 0).符号类别 = Sym::BarLine;
             grid()(C, Row::Counter, 0).符号类别 = 1;
         },
         {{0, Row::Structure, 0}}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        k.setUp();
        // Tool 53 is the eraser.
        tool(53);
        const ScoreGrid before = grid();
        PlaceSymbolAtCell(C, k.row, 0, 0);
        for (auto [dc, r, l] : k.cleared)
            EXPECT_EQ(grid()(C + dc, r, l).符号类别, 0) << dc << " " << r << " " << l;
        // In the dots case, the left note's dot count is checked instead of a cleared cell.
        if (std::string(k.what).find("dots") != std::string::npos) {
            EXPECT_EQ(grid()(C - 1, 23, 0).附点音符, 0);
        }
        EXPECT_EQ(static_cast<int>(messages.size()), k.messageCount);
        // The counter row keeps its value even when the click lands on the structure row or on the
        // counter row itself.
        EXPECT_EQ(grid()(C, Row::Counter, 0), before(C, Row::Counter, 0)) << "the column's cell count stays";
        // One undo must restore columns C-1 through C+1 on all three lines of the system,
        // including bar lines erased from every line.
        undo();
        for (int l = 0; l < 3; ++l)
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                for (int c = C - 1; c <= C + 1; ++c)
                    EXPECT_EQ(grid()(c, r, l), before(c, r, l)) << "undo, column " << c << " row " << r;
    }
}

// A key-tool click changes only cells its undo step holds: the fill counters
// of the columns it writes come back with one undo, and a click that writes
// nothing changes nothing.
TEST_F(PlaceSymbolTest, AKeyToolClickIsTakenBackWholeByOneUndo)
{
    // The key tool starts its undo step through BeginUndoStep. ChosenKeyCode 5 is the key value
    // the key tool uses.
    keyServices().beginUndoStep = [] { BeginUndoStep(); };
    keyDialogValues().ChosenKeyCode = 5;
    struct Case {
        const char* what;
        int row, line;
        bool writes;
    };
    const Case cases[] = {
        {"numbered key in an empty cell of the body", 11, 0, true},
        {"staff line without a staff clef chosen", 11, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        // Set again for each case after SetUp runs.
        keyServices().beginUndoStep = [] { BeginUndoStep(); };
        tool(210);
        const ScoreGrid before = grid();
        const int stepBefore = RingPosition(S::undoPos);

        PlaceSymbolAtCell(C, k.row, k.line, 0);

        EXPECT_EQ(grid()(C, k.row, k.line).符号类别 == Sym::Key, k.writes);
        if (!k.writes) {
            EXPECT_EQ(RingPosition(S::undoPos), stepBefore);
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                EXPECT_EQ(grid()(C, r, k.line), before(C, r, k.line)) << "row " << r;
            continue;
        }
        undo();
        for (int l = 0; l <= 2; ++l)
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                EXPECT_EQ(grid()(C, r, l), before(C, r, l)) << "undo, line " << l << " row " << r;
    }
}

TEST_F(PlaceSymbolTest, TheKeySignatureRaisesAndLowersItsLetters)
{
    // Signs are written in the first column, and one case puts a sign in the first note column.
    const int first = grid().firstColumn(), noteColumn = grid().firstNoteColumn();
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int>> signs;  // column, row, type on line 2
        std::vector<std::pair<int, int>> states;      // row, expected state
    };
    const Case cases[] = {
        {"a sharp on row 19", {{first, 19, Sym::Sharp}}, {{-2, 1}, {5, 1}, {12, 1}, {19, 1}, {26, 1}, {33, 1}, {40, 1}, {20, 0}}},
        {"the larger row decides", {{first, 12, Sym::Flat}, {first, 26, Sym::Sharp}}, {{12, 1}, {19, 1}}},
        {"a sign in the first note column counts", {{noteColumn, 10, Sym::Flat}}, {{10, -1}, {3, -1}, {11, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        grid() = ScoreGrid();
        for (auto [c, r, t] : k.signs)
            grid()(c, r, 2).符号类别 = static_cast<std::int16_t>(t);
        for (auto [row, state] : k.states)
            EXPECT_EQ(AccidentalStateAt(row, 2), state) << "row " << row;
    }
}

TEST_F(PlaceSymbolTest, TheDrumToolSoundsTheVoicesDrumOnChannelTen)
{
    settings()[S::voicePercussion + 1] = 1;
    settings()[S::voiceProgram + 1] = 30;
    settings()[S::lastPitch] = 40;
    // Tool -1 is the drum tool, here with degree 4.
    tool(-1, 4);
    PlaceSymbolAtCell(C, 23, 1, 0);
    // Status 0x99 is channel 10. A velocity-0 note-on ends last pitch 40 (0x28), then key 43
    // (0x2B) sounds. The note goes in row 23, with DurHalf below it in row 24.
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{0x002899, 0x772B99}));
    EXPECT_EQ(grid()(C, 23, 1).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid()(C, 24, 1).符号类别, Sym::DurHalf);

    // On a pitched voice, or off row 23, nothing sounds and no note is written.
    out->clear();
    PlaceSymbolAtCell(C, 23, 0, 0);
    PlaceSymbolAtCell(C + 1, 17, 1, 0);
    EXPECT_TRUE(out->packed().empty());
    EXPECT_EQ(grid()(C, 23, 0).符号类别, 0);
    EXPECT_EQ(grid()(C + 1, 17, 1).符号类别, 0);
}

// NoteOffLengthMs turns a duration selector and a tempo into milliseconds.
TEST(NoteOffLength, IsBoundedForAnyTempoAndSelector)
{
    const struct {
        int selector;
        double tempo;
        std::int64_t ms;
    } cases[] = {{0, 100, 600}, {1, 100, 300}, {4, 100, 1200}, {6, 100, 2400}, {6, 0, 2400},
                 {0, -5, 600},  {99, 100, 600}, {-40, 100, 600}, {6, 1, 60000}};
    // At tempo 100, selector 0 gives 600 ms, 1 gives 300, 4 gives 1200 and 6 gives 2400. Selectors
    // 99 and -40 give 600, like selector 0. Tempo 0 or -5 gives the same result as tempo 100.
    // Tempo 1 with selector 6 gives 60000.
    for (const auto& c : cases)
        EXPECT_EQ(NoteOffLengthMs(c.selector, c.tempo), c.ms) << c.selector << " " << c.tempo;
}

}  // namespace
}  // namespace sonorel
