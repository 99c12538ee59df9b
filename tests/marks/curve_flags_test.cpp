// Curve flags of the compile passes: slurs, tuplets and ties opened and closed
// by the tokens of staff cells, and the summed tie values written into the
// first tied note.

#include <gtest/gtest.h>

#include <string>

#include "marks/curve_flags.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Tests the head and tail routines of the playback and MIDI-file compile passes. They read tokens
// in a staff cell's 文本串 and update a CurvePassState: slur and tuplet flags, a tuplet count and
// per-row tie records. sumTiedNote does the compile pass's work between head and tail, so the
// tests can check what the tail routine writes into the first tied note. Each pass has its own
// state, and tests clear or set it where they need a known start. TieHead and TieTail are the tie
// tokens.
constexpr const char* TieHead = "~延音头~0001~U~-0.00~0.00~-0.00~0.00";
constexpr const char* TieTail = "~延音尾~0001~U~-0.00~0.00~-0.00~0.00";

void setText(int column, int row, const std::string& text)
{
    ScoreCell& c = grid().at(column, row, 0);
    c.符号类别 = Sym::StaffNote;
    c.文本串 = text;
}

// What the compile pass does with a tied note between the head and tail
// routines: the first note opens the row's record, every note adds to it.
void sumTiedNote(CurvePassState& s, int column, int row, int noteMs, int soundMs)
{
    TieRecord& t = s.tieRecords[row];
    // Pending 1, set by the head routine, opens the record with zero sums and velocity 96 and
    // moves to 2, so later notes only add to it.
    if (s.tiePending[row] == 1) {
        t = {column, row, 0, 0, 0, 0, 96};
        s.tiePending[row] = 2;
    }
    t.summedNoteMs += noteMs;
    t.summedSoundMs += soundMs;
}

TEST(CurveFlags, ACellWithoutTokensChangesNoState)
{
    setText(5, 23, "a note with free text");
    CurvePassState& s = playbackCurveState();
    // The value 7 must survive, showing a cell without tokens leaves the tuplet count alone.
    s.tupletValue = 7;
    CurveHeadFlagsForPlayback(5, 23, 0);
    CurveTailFlagsForPlayback(5, 23, 0);
    EXPECT_EQ(s.slurOn, 0);
    EXPECT_EQ(s.tupletOn, 0);
    EXPECT_EQ(s.tupletValue, 7);
    for (int row = Row::First; row <= Row::Last; ++row)
        EXPECT_EQ(s.tiePending[row], 0) << row;
}

TEST(CurveFlags, SlurAndTupletOpenAtTheHeadAndCloseAtTheTail)
{
    setText(5, 23, "~圆滑头~0002~U~+5.95~0.38~+0.33~0.38~连音头~0003~U~-0.00~0.00~-0.00~0.00");
    setText(8, 23, "~圆滑尾~0002~U~+5.95~0.38~+0.33~0.38");
    setText(9, 23, "~连音尾~0003~U~-0.00~0.00~-0.00~0.00");

    // Both passes must open and close slurs and tuplets alike on the same cells.
    for (bool playback : {true, false}) {
        CurvePassState& s = playback ? playbackCurveState() : midiFileCurveState();
        auto head = playback ? CurveHeadFlagsForPlayback : CurveHeadFlagsForMidiFile;
        auto tail = playback ? CurveTailFlagsForPlayback : CurveTailFlagsForMidiFile;
        head(5, 23, 0);
        EXPECT_EQ(s.slurOn, 1);
        EXPECT_EQ(s.tupletOn, 1);
        EXPECT_EQ(s.tupletValue, 3);
        tail(5, 23, 0);
        EXPECT_EQ(s.slurOn, 1) << "a head cell's own tail routine does not close it";
        tail(8, 23, 0);
        EXPECT_EQ(s.slurOn, 0);
        EXPECT_EQ(s.tupletOn, 1);
        tail(9, 23, 0);
        EXPECT_EQ(s.tupletOn, 0);
    }
}

TEST(CurveFlags, ATupletOverTheLineEndCountsTheNotesOfBothLines)
{
    settings()[S::voicesPerSystem] = 1;
    const int last = grid().lastColumn();
    setText(last - 1, 23, "~连音头~0004~U~-0.00~0.00~-0.00~0.00");
    grid().at(last - 1, 23, 0).符号类别 = Sym::StaffNote;
    grid().at(last, 23, 0).符号类别 = Sym::StaffNote;
    const int first = grid().firstNoteColumn();
    grid().at(first, 23, 1).符号类别 = Sym::StaffNote;
    grid().at(first, 23, 1).文本串 = "~连音尾~0004~U~-0.00~0.00~-0.00~0.00";
    CurveHeadFlagsForPlayback(last - 1, 23, 0);
    EXPECT_EQ(playbackCurveState().tupletValue, 3);

    setText(5, 23, "~连音头~0005~U~-0.00~0.00~-0.00~0.00");  // no tail anywhere
    // A head with no matching tail counts nothing and sets the value to 0.
    CurveHeadFlagsForPlayback(5, 23, 0);
    EXPECT_EQ(playbackCurveState().tupletValue, 0);
}

TEST(CurveFlags, TheTwoPassesKeepSeparateState)
{
    setText(5, 23, "~圆滑头~0002~U~+5.95~0.38~+0.33~0.38");
    CurveHeadFlagsForMidiFile(5, 23, 0);
    EXPECT_EQ(midiFileCurveState().slurOn, 1);
    EXPECT_EQ(playbackCurveState().slurOn, 0);
    midiFileCurveState().clear();
    EXPECT_EQ(midiFileCurveState().slurOn, 0);
}

TEST(CurveFlags, ATieOverThreeNotesGivesTheFirstNoteTheSummedValues)
{
    // Row 0 is a staff row like any other.
    for (int row : {25, 0, -3}) {
        for (bool playback : {true, false}) {
            // A fresh grid each time so no earlier row's writes remain; row -3 checks rows below
            // zero.
            grid().allocate(2, 57, 33);
            setText(5, row, TieHead);
            setText(6, row, "");
            setText(7, row, TieTail);
            ScoreCell& first = grid().at(5, row, 0);
            first.soundMs = 11;
            CurvePassState& s = playback ? playbackCurveState() : midiFileCurveState();
            s.clear();
            auto head = playback ? CurveHeadFlagsForPlayback : CurveHeadFlagsForMidiFile;
            auto tail = playback ? CurveTailFlagsForPlayback : CurveTailFlagsForMidiFile;

            head(5, row, 0);
            EXPECT_EQ(s.tiePending[row], 1) << row;
            sumTiedNote(s, 5, row, 500, 450);
            tail(5, row, 0);
            head(6, row, 0);
            sumTiedNote(s, 6, row, 500, 450);
            tail(6, row, 0);
            // The middle note leaves pending at 2, so the record is not reopened.
            EXPECT_EQ(s.tiePending[row], 2) << row;
            head(7, row, 0);
            sumTiedNote(s, 7, row, 250, 200);
            tail(7, row, 0);

            EXPECT_EQ(s.tiePending[row], 0) << row;
            // 500 + 500 + 250 gives 1250. soundMs sums to 450 + 450 + 200 = 1100 only in the
            // playback pass; the MIDI pass keeps the first note's own 11.
            EXPECT_EQ(first.noteMs, 1250) << row;
            EXPECT_EQ(first.velocity, 96) << row;
            EXPECT_EQ(first.soundMs, playback ? 1100 : 11) << "row " << row << ", the MIDI pass leaves it";
        }
    }
}

TEST(CurveFlags, ATieTailWithAnEmptyRecordOnlyClearsThePendingValue)
{
    setText(7, 25, TieTail);
    CurvePassState& s = playbackCurveState();
    s.tiePending[25] = 2;
    // A copy of the whole grid so every cell can be compared afterwards.
    const ScoreGrid before = grid();
    CurveTailFlagsForPlayback(7, 25, 0);
    EXPECT_EQ(s.tiePending[25], 0);
    for (int c = grid().lowColumn(); c <= grid().highColumn(); ++c)
        for (int r = Row::First; r <= Row::Last; ++r)
            ASSERT_EQ(grid().at(c, r, 0), before.at(c, r, 0)) << c << "," << r;
}

TEST(CurveFlags, SummedValuesBeyondTheCellFieldsAreClamped)
{
    setText(5, 25, TieHead);
    setText(9, 25, TieTail);
    CurvePassState& s = playbackCurveState();
    // Sums of 40000 and a velocity of 300: noteMs keeps 40000, soundMs is clamped to 32767 and
    // velocity to 255.
    s.tieRecords[25] = {5, 25, 0, 40000, 0, 40000, 300};
    CurveTailFlagsForPlayback(9, 25, 0);
    const ScoreCell& first = grid().at(5, 25, 0);
    EXPECT_EQ(first.noteMs, 40000);
    EXPECT_EQ(first.soundMs, 32767);
    EXPECT_EQ(first.velocity, 255);

    // A record naming a place outside the grid writes nothing.
    s.tieRecords[25] = {5, 25, 9000, 100, 0, 100, 90};
    CurveTailFlagsForPlayback(9, 25, 0);
    // noteMs still 40000 rather than 100 shows nothing was written.
    EXPECT_EQ(first.noteMs, 40000);
}

}  // namespace
}  // namespace sonorel
