// Note values, sounding lengths and velocities of numbered and staff notes:
// tempo, dots, tuplets, fermatas, slurs, articulations, chords, the bar
// position that picks a beat's velocity, and the pickup bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_test_support.h"
#include "marks/curve_token.h"

namespace sonorel {
namespace {

using test::CompileTest;

// Beat b of the bar has velocity 20 + b, so a note's velocity tells its
// bar position.
class Timing : public CompileTest {
protected:
    // Calls the base setup first, so its flat 120 beat velocities are replaced by the 20 + b ramp
    // rather than the reverse.
    void SetUp() override
    {
        CompileTest::SetUp();
        for (int b = 0; b <= 20; ++b)
            settings().scoreBeatVelocity(b) = static_cast<float>(20 + b);
    }
};

// At tempo 100 a quarter lasts 60000 / 100 = 600 ms and sounds 7/8 of it, 525. The export gives
// the length in thousandths of the note's written value, so a plain quarter reads 1000.
TEST_F(Timing, APlainQuarterInBothPasses)
{
    num(3);
    const CompiledScore play = compile();
    EXPECT_DOUBLE_EQ(noteAt(play, 3).noteMs, 600);
    EXPECT_EQ(noteAt(play, 3).soundMs, 525);
    const CompiledScore file = midi();
    EXPECT_DOUBLE_EQ(noteAt(file, 3).noteMs, 1000);
    EXPECT_EQ(noteAt(file, 3).soundMs, 7);
}

// The four quarters start at bar positions 0 to 3, so column 6 takes beat 3's velocity, 23. Its
// dot gives 600 × 1.5 = 900 ms; the sound, 787.5, is kept as 788. Column 7 starts at 3 + 1.5 =
// 4.5, which wraps to 0.5 and takes beat 0's velocity.
TEST_F(Timing, ADottedQuarterOnTheLastBeatCarriesIntoTheNextBar)
{
    num(3);
    num(4);
    num(5);
    num(6).附点音符 = 1;
    num(7);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 6).velocity, 23);
    EXPECT_DOUBLE_EQ(noteAt(s, 6).noteMs, 900);
    EXPECT_EQ(noteAt(s, 6).soundMs, 788);
    EXPECT_FLOAT_EQ(noteAt(s, 7).barPosition, 0.5f);
    EXPECT_EQ(noteAt(s, 7).velocity, 20);
}

// Duration code 3 is a whole note of four beats. In 2/4 playback wraps the position twice, so the
// next note is back on beat 0 (velocity 20); the export wraps once and leaves it on beat 2
// (velocity 22).
TEST_F(Timing, AWholeNoteInTwoFourWrapsTwiceInPlaybackOnceInExport)
{
    settings()[S::beatsPerBar] = 2;
    num(3, 1, 3);
    num(4);
    EXPECT_EQ(noteAt(compile(), 4).velocity, 20);
    EXPECT_EQ(noteAt(midi(), 4).velocity, 22);
}

// Playback and the export time a column by its first note (the top one):
// the bar position advances by that note too, so the bar check sees what
// plays.
TEST_F(Timing, AChordSharesOneVelocityAndAdvancesByItsTopNote)
{
    // The row argument puts the three notes in one column. Row 11 is the top note, a quarter, so
    // column 4 starts one beat later even though row 23 holds a half note.
    num(3, 1, 6, 0, 23);  // a half note on the main row
    num(3, 3, 12, 0, 17);
    num(3, 5, 12, 0, 11);  // a quarter on top
    num(4);
    const CompiledScore s = compile();
    for (int row : {23, 17, 11})
        EXPECT_EQ(noteAt(s, 3, row).velocity, 20);
    EXPECT_EQ(noteAt(s, 4).velocity, 21);
}

// Column 3 is a one-beat pickup. The next bar has three quarters, then a column whose top note is
// a 64th (code 192), so it comes up short and its bar line is flagged 1. The four-quarter bar
// after it is full and is flagged 0.
TEST_F(Timing, TheBarCheckCountsAChordByItsTopNote)
{
    // Three quarters, then a column whose quarter rest on the main row has a
    // 64th note above it: the column plays a 64th, the bar is short.
    num(3);
    bar(4);
    for (int c = 5; c <= 7; ++c)
        num(c);
    num(8, 0, 12);
    num(8, 5, 192, 0, 17);
    bar(9);
    for (int c = 10; c <= 13; ++c)
        num(c);
    bar(14);
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 9).barFlag, 1);
    EXPECT_EQ(markAt(s, 14).barFlag, 0);
}

// A dot cell after a chord: the column plays as long as its top note, so
// only a dot after the top note moves the bar position, by that note's
// value, whatever the notes below it are worth.
struct DottedChordCase {
    const char* name;
    // Rows of column 4 that get a dot cell; row 17 is the chord's top note.
    std::vector<int> dotRows;
    double topMs;   // what the column plays
    float nextPos;  // the bar position of the next column
};

class DottedChords : public Timing, public ::testing::WithParamInterface<DottedChordCase> {};

// The top quarter plays 600 ms, or 900 when a dot follows its row. The next column then starts at
// 1 or 1.5, whatever dot the half note on row 23 gets.
TEST_P(DottedChords, TheBarPositionFollowsWhatPlays)
{
    const DottedChordCase& c = GetParam();
    num(3, 1, 6, 0, 23);   // a half note on the main row
    num(3, 5, 12, 0, 17);  // a quarter on top
    for (int row : c.dotRows)
        put(4, row, 0, Sym::Dot);
    num(5);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3, 17).noteMs, c.topMs);
    EXPECT_FLOAT_EQ(noteAt(s, 5).barPosition, c.nextPos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DottedChords,
                         ::testing::Values(DottedChordCase{"AfterTheTopNote", {17}, 900, 1.5f},
                                           DottedChordCase{"AfterTheBottomNote", {23}, 600, 1.0f},
                                           DottedChordCase{"AfterBoth", {17, 23}, 900, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// At tempo 120 an eighth is 250 ms, and in a triplet it takes 2/3 of that, 166.667. Three of them
// fill one beat, so column 6 starts on beat 1 with velocity 21. The export shows the same ratio in
// thousandths, 666.667.
TEST_F(Timing, TripletEighthsTakeTwoThirdsOfTheirValue)
{
    settings()[S::tempo] = 120;
    put(3, 10, 0, Sym::TupletStart);
    num(3, 1, 24);
    num(4, 2, 24);
    num(5, 3, 24);
    put(5, 10, 0, Sym::TupletEnd);
    num(6);
    const CompiledScore s = compile();
    EXPECT_NEAR(noteAt(s, 3).noteMs, 166.6667, 1e-3);
    EXPECT_EQ(noteAt(s, 3).soundMs, 146);
    EXPECT_NEAR(noteAt(s, 4).barPosition, 1.0 / 3, 1e-6);
    EXPECT_EQ(noteAt(s, 6).velocity, 21);
    const CompiledScore file = midi();
    EXPECT_NEAR(noteAt(file, 4).noteMs, 666.667, 1e-3);
}

// Eight eighths between the tuplet marks are not scaled: each keeps 250 ms, or 1000 thousandths in
// the export.
TEST_F(Timing, ATupletOfEightPlaysItsNotesAtTheirWrittenValue)
{
    settings()[S::tempo] = 120;
    put(3, 10, 0, Sym::TupletStart);
    for (int c = 3; c <= 10; ++c)
        num(c, 1, 24);
    put(10, 10, 0, Sym::TupletEnd);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 5).noteMs, 250);
    EXPECT_EQ(noteAt(s, 5).soundMs, 219);
    EXPECT_DOUBLE_EQ(noteAt(midi(), 5).noteMs, 1000);
}

// A rest keeps its 600 ms of time, so the notes after it stay in step.
TEST_F(Timing, ARestKeepsItsTimeWithoutVelocity)
{
    num(3, 0);
    const CompiledScore s = compile();
    EXPECT_TRUE(noteAt(s, 3).rest);
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 600);
    EXPECT_EQ(noteAt(s, 3).velocity, 0);
}

// All beats are set back to 120 here. The accent lifts column 3 above 127, so it is clamped to
// 127, and column 4 returns to 120.
TEST_F(Timing, AnAccentRaisesOnlyTheNextNoteAndStaysInTheMidiRange)
{
    for (int b = 0; b <= 20; ++b)
        settings().scoreBeatVelocity(b) = 120;
    put(3, 0, 0, Sym::Accent);
    num(3);
    num(4);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).velocity, 127);
    EXPECT_EQ(noteAt(s, 4).velocity, 120);
}

// With a staccato the note sounds 3/8 of its 600 ms (225), even under the slur. The next slurred
// note sounds its whole 600 instead of the 7/8 a plain note gets.
TEST_F(Timing, AStaccatoUnderASlurIsShortTheNextSlurredNoteIsFull)
{
    put(3, 10, 0, Sym::SlurStart);
    put(3, 0, 0, Sym::Staccato);
    num(3);
    num(4);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).soundMs, 225);
    EXPECT_EQ(noteAt(s, 4).soundMs, 600);
}

// In playback the fermata multiplies the dotted quarter's 900 ms by 1.5, giving 1350. Two dots
// give 600 × 1.75 = 1050. The export shows only the dots: 1000 × 1.5 and 1000 × 1.75.
TEST_F(Timing, FermataAndDotsInBothPasses)
{
    put(3, 0, 0, Sym::Fermata);
    num(3).附点音符 = 1;
    num(4).附点音符 = 2;
    const CompiledScore play = compile();
    EXPECT_DOUBLE_EQ(noteAt(play, 3).noteMs, 1350);
    EXPECT_DOUBLE_EQ(noteAt(play, 4).noteMs, 1050);
    const CompiledScore file = midi();
    EXPECT_DOUBLE_EQ(noteAt(file, 3).noteMs, 1500);
    EXPECT_DOUBLE_EQ(noteAt(file, 4).noteMs, 1750);
}

// One dot cell makes column 3 last 900 ms, and two make column 5 last 1050. Column 8 then starts
// at 1.5 + 1.75 = 3.25.
TEST_F(Timing, DotCellsLengthenTheNoteBeforeThem)
{
    num(3);
    put(4, Row::Main, 0, Sym::Dot);
    num(5);
    put(6, Row::Main, 0, Sym::Dot);
    put(7, Row::Main, 0, Sym::Dot);
    num(8);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 900);
    EXPECT_DOUBLE_EQ(noteAt(s, 5).noteMs, 1050);
    EXPECT_FLOAT_EQ(noteAt(s, 8).barPosition, 3.25f);
    EXPECT_DOUBLE_EQ(noteAt(midi(), 5).noteMs, 1750);
}

// In a 20-beat bar, column 19 sits at position 16 and column 20 at 17, and both take 20 + 16 = 36.
// Positions past 16 reuse beat 16's velocity.
TEST_F(Timing, ANoteFarIntoALongBarTakesTheLastBeatsVelocity)
{
    settings()[S::beatsPerBar] = 20;
    for (int c = 3; c <= 20; ++c)
        num(c);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 19).velocity, 36);  // at 16
    EXPECT_EQ(noteAt(s, 20).velocity, 36);  // at 17
}

// With tempo and beat unit both 0, the quarter still plays 600 ms and advances the position by one
// beat.
TEST_F(Timing, ATempoAndBeatUnitOfZeroCountAsTheDefaults)
{
    settings()[S::tempo] = 0;
    settings()[S::beatUnit] = 0;
    num(3);
    num(4);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 600);
    EXPECT_FLOAT_EQ(noteAt(s, 4).barPosition, 1.0f);
}

// At tempo 10 a whole note is 24000 ms; two dots and the fermata make it 63000. Its 7/8 sound,
// 55125, is kept as is.
TEST_F(Timing, ALongSoundIsKeptWhole)
{
    settings()[S::tempo] = 10;
    put(3, 0, 0, Sym::Fermata);
    num(3, 1, 3).附点音符 = 2;
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 24000 * 1.5 * 1.75);
    EXPECT_EQ(noteAt(s, 3).soundMs, 55125);
}

// The pickup: the notes before a voice's first bar line end where a full bar ends.
TEST_F(Timing, NoBarLineNoPickup)
{
    // With no bar line in the voice, the first note stays on beat 0.
    num(3);
    num(4);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).velocity, 20);
    EXPECT_EQ(noteAt(s, 4).velocity, 21);
}

// Two quarters before the first bar line are placed to end at beat 4, so they take beats 2 and 3.
// The note after the bar line falls on beat 0.
TEST_F(Timing, APickupOfTwoBeatsTakesTheLastTwoBeats)
{
    num(3);
    num(4);
    bar(5);
    num(6);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).velocity, 22);
    EXPECT_EQ(noteAt(s, 4).velocity, 23);
    EXPECT_EQ(noteAt(s, 6).velocity, 20);
    EXPECT_EQ(s.notes.size(), 3u);  // the first walk of the line is not kept
}

// A full four-beat first bar: its first note sits at position 4, velocity 24, and the next one
// wraps to 1. No wrongly sized bar is flagged.
TEST_F(Timing, AFullFirstBarStartsAtBeatFour)
{
    for (int c = 3; c <= 6; ++c)
        num(c);
    bar(7);
    num(8);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).velocity, 24);
    EXPECT_EQ(noteAt(s, 4).velocity, 21);
    EXPECT_EQ(noteAt(s, 6).velocity, 23);
    EXPECT_EQ(noteAt(s, 8).velocity, 20);
    EXPECT_EQ(markAt(s, 7).barFlag, 0);
}

// Staff notes at tempo 120.
class StaffTiming : public Timing {
protected:
    // Runs the Timing setup, then raises the tempo so a quarter is 500 ms. Voice 0 becomes a staff
    // voice with a treble key cell that has no sharps or flats.
    void SetUp() override
    {
        Timing::SetUp();
        settings()[S::tempo] = 120;
        setVoices(1, {0});
        staffKey();
    }
    // Builds a curve token's text from a prefix and an id. Heads and tails with the same id belong
    // together.
    static std::string token(std::string_view prefix, int id = 1)
    {
        CurveFields f;
        f.id = id;
        return FormatCurveToken(prefix, f);
    }
};

// A quarter at 500 ms sounds 437.5, kept as 438, and a staccato sounds 187.5, kept as 188. The
// dotted 750 sounds 656.25, kept as 657. Column 6 starts at 1 + 1 + 1.5 = 3.5.
TEST_F(StaffTiming, QuarterStaccatoDottedInPlayback)
{
    staff(3);
    put(4, 0, 0, Sym::Staccato);
    staff(4);
    staff(5).附点音符 = 1;
    staff(6);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 500);
    EXPECT_EQ(noteAt(s, 3).soundMs, 438);
    EXPECT_EQ(noteAt(s, 4).soundMs, 188);
    EXPECT_DOUBLE_EQ(noteAt(s, 5).noteMs, 750);
    EXPECT_EQ(noteAt(s, 5).soundMs, 657);
    EXPECT_FLOAT_EQ(noteAt(s, 6).barPosition, 3.5f);
}

// At tempo 60 a beat is 1000 ms. A whole rest here lasts the 3000 ms of the 3/4 bar, not four
// beats, so column 4 starts the next bar at 0.
TEST_F(StaffTiming, AWholeRestFillsAThreeFourBar)
{
    settings()[S::tempo] = 60;
    settings()[S::beatsPerBar] = 3;
    staff(3, Row::Main, 3, 0, true);
    staff(4);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 3000);
    EXPECT_EQ(noteAt(s, 3).velocity, 0);
    EXPECT_FLOAT_EQ(noteAt(s, 4).barPosition, 0.0f);
}

// The head takes the tied notes' time and the sum of their sounds: 500 + 500 = 1000 ms with 438 +
// 438 = 876. The second pair gives 750 + 500 = 1250 ms with 657 + 438 = 1095. In the export the
// row-20 quarter tied to an eighth reads 1000 + 500 = 1500.
TEST_F(StaffTiming, TiedNotesMergeIntoTheirHead)
{
    staff(3).文本串 = token(CurvePrefix::TieHead);
    staff(4).文本串 = token(CurvePrefix::TieTail);
    staff(5, Row::Main, 12).文本串 = token(CurvePrefix::TieHead, 2);
    staff(5).附点音符 = 1;
    staff(6).文本串 = token(CurvePrefix::TieTail, 2);
    staff(7, 20).文本串 = token(CurvePrefix::TieHead, 3);
    staff(8, 20, 24).文本串 = token(CurvePrefix::TieTail, 3);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 1000);
    EXPECT_EQ(noteAt(s, 3).soundMs, 876);
    EXPECT_EQ(noteAt(s, 4).noteMs, 0);
    EXPECT_EQ(noteAt(s, 4).velocity, 0);
    EXPECT_TRUE(noteAt(s, 4).tiedOn);
    EXPECT_DOUBLE_EQ(noteAt(s, 5).noteMs, 1250);
    EXPECT_EQ(noteAt(s, 5).soundMs, 1095);
    const CompiledScore file = midi();
    EXPECT_DOUBLE_EQ(noteAt(file, 3).noteMs, 2000);
    EXPECT_DOUBLE_EQ(noteAt(file, 5).noteMs, 2500);
    EXPECT_DOUBLE_EQ(noteAt(file, 7, 20).noteMs, 1500);
}

// Column 4 ends tie 1 and opens tie 2. Neither tie merges it, so each note keeps its own 500 ms
// and column 4 is still struck.
TEST_F(StaffTiming, ANoteWithATieTailAndANewHeadSoundsOnItsOwn)
{
    staff(3).文本串 = token(CurvePrefix::TieHead, 1);
    staff(4).文本串 = token(CurvePrefix::TieTail, 1) + token(CurvePrefix::TieHead, 2);
    staff(5).文本串 = token(CurvePrefix::TieTail, 2);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 500);
    EXPECT_DOUBLE_EQ(noteAt(s, 4).noteMs, 500);
    EXPECT_GT(noteAt(s, 4).velocity, 0);
}

// Voice volume 110 sets the level here, not the beat's 120. Both chord notes share one bar
// position.
TEST_F(StaffTiming, VelocityAccentAndChord)
{
    for (int b = 0; b <= 20; ++b)
        settings().scoreBeatVelocity(b) = 120;
    settings().voiceVolume(0) = 110;
    staff(3);
    put(4, 0, 0, Sym::Accent);
    staff(4, 21);
    staff(4, 23);
    staff(5);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).velocity, 110);
    EXPECT_EQ(noteAt(s, 4, 21).velocity, 121);
    EXPECT_EQ(noteAt(s, 4, 23).velocity, 110);  // the accent went to the chord's first note
    EXPECT_FLOAT_EQ(noteAt(s, 4, 23).barPosition, noteAt(s, 4, 21).barPosition);
    EXPECT_EQ(noteAt(s, 5).velocity, 110);
}

// Two dots make the export length 1000 × 1.75 = 1750.
TEST_F(StaffTiming, ExportLengths)
{
    staff(3);
    staff(4).文本串 = token(CurvePrefix::SlurHead);
    staff(5).文本串 = token(CurvePrefix::SlurTail);
    staff(6).附点音符 = 2;
    const CompiledScore s = midi();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 1000);
    EXPECT_EQ(noteAt(s, 3).soundMs, 7);
    EXPECT_EQ(noteAt(s, 4).soundMs, 8);
    EXPECT_EQ(noteAt(s, 5).soundMs, 8);
    EXPECT_DOUBLE_EQ(noteAt(s, 6).noteMs, 1750);
    EXPECT_EQ(noteAt(s, 6).soundMs, 7);
}

// Tuplet tokens with the same id make three eighths fill one beat, 166.667 ms each, so column 6
// starts at 1.
TEST_F(StaffTiming, ATupletCountedFromItsTokens)
{
    staff(3, Row::Main, 24).文本串 = token(CurvePrefix::TupletHead, 7);
    staff(4, Row::Main, 24);
    staff(5, Row::Main, 24).文本串 = token(CurvePrefix::TupletTail, 7);
    staff(6);
    const CompiledScore s = compile();
    EXPECT_NEAR(noteAt(s, 4).noteMs, 166.6667, 1e-3);
    EXPECT_FLOAT_EQ(noteAt(s, 6).barPosition, 1.0f);
}

// Where notes with 共旋律号 1 and 2 share columns, only the row-21 notes are compiled. A lone note
// with 共旋律号 5 in column 5 is still compiled.
TEST_F(StaffTiming, OneLayerPerBar)
{
    staff(3, 21).共旋律号 = 1;
    staff(3, 25).共旋律号 = 2;
    staff(4, 21).共旋律号 = 1;
    staff(4, 25).共旋律号 = 2;
    staff(5, 27).共旋律号 = 5;
    const CompiledScore s = compile();
    EXPECT_NE(s.noteAt(3, 21, 0), nullptr);
    EXPECT_EQ(s.noteAt(3, 25, 0), nullptr);
    EXPECT_EQ(s.noteAt(4, 25, 0), nullptr);
    EXPECT_NE(s.noteAt(5, 27, 0), nullptr);
}

}  // namespace
}  // namespace sonorel
