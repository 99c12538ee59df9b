// MIDI keys of numbered and staff notes: accidental memory, key-area
// accidentals, one-note octave marks, octave lines, percussion voices and
// the clamp to the MIDI range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_test_support.h"

namespace sonorel {
namespace {

using test::CompileTest;

class NumberedKeys : public CompileTest {};

TEST_F(NumberedKeys, ASharpHoldsForTheSamePitchOnItsRowUntilTheBarLine)
{
    put(3, Row::Main, 0, Sym::Sharp);
    num(4, 4);
    num(5, 4);
    num(6, 5);
    bar(7);
    num(8, 4);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 4).key, 66);
    EXPECT_EQ(noteAt(s, 5).key, 66);
    EXPECT_EQ(noteAt(s, 6).key, 67);
    EXPECT_EQ(noteAt(s, 8).key, 65);
}

TEST_F(NumberedKeys, ANaturalAfterASharpCancelsIt)
{
    put(3, Row::Main, 0, Sym::Sharp);
    num(4, 4);
    put(5, Row::Main, 0, Sym::Natural);
    num(6, 4);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 4).key, 66);
    EXPECT_EQ(noteAt(s, 6).key, 65);
}

TEST_F(NumberedKeys, AOneNoteOctaveMarkMovesOneOctaveInBothPasses)
{
    put(3, 0, 0, Sym::NoteOctaveUp);
    num(4, 1);
    num(5, 1);
    put(6, 0, 0, Sym::NoteOctaveDown);
    put(6, Row::Main, 0, Sym::Sharp);
    num(7, 1);
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        EXPECT_EQ(noteAt(s, 4).key, 72);
        EXPECT_EQ(noteAt(s, 5).key, 60);
        EXPECT_EQ(noteAt(s, 7).key, 49);
    }
}

TEST_F(NumberedKeys, APercussionVoicePlaysOneKeyAtItsOctaveBase)
{
    settings().voicePercussion(0) = 1;
    num(3, 5);
    num(4, 2);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).key, 59);
    EXPECT_EQ(noteAt(s, 4).key, 59);
}

TEST_F(NumberedKeys, TheKeyCellTransposesTheNotesAfterIt)
{
    ScoreCell& key = put(grid().firstColumn(), Row::KeyCell, 0, Sym::Key);
    key.音符头 = 4;  // D: two semitones above C
    num(3, 1);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3).key, 62);
}

// A numbered note's own accidental (as the import and the MIDI-keyboard
// entry write chromatic pitches) sounds on that note, the first of its bar
// too, and holds for later notes of the same pitch on its row until the bar
// line: in 1=♭A (1 is A flat 4) a written ♭6 is E, not F.
TEST_F(NumberedKeys, ANotesOwnAccidentalSoundsAndHoldsForItsPitchInTheBar)
{
    ScoreCell& key = put(grid().firstColumn(), Row::KeyCell, 0, Sym::Key);
    key.音符头 = 10;  // ♭A
    struct Written {
        int column, degree, accidental, key;
    };
    const Written notes[] = {
        {3, 6, Accidental::Flat, 76},  {4, 6, 0, 76},  {5, 5, 0, 75},
        {6, 4, Accidental::Sharp, 74}, {7, 4, 0, 74},  {8, 6, Accidental::Natural, 77},
        {10, 6, 0, 77},                {11, 2, Accidental::DoubleFlat, 68},
    };
    for (const Written& n : notes)
        num(n.column, n.degree).升降记号 = static_cast<std::int16_t>(n.accidental);
    bar(9);
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        for (const Written& n : notes)
            EXPECT_EQ(noteAt(s, n.column).key, n.key) << "column " << n.column;
    }
}

// Octave lines: the base moves with the unclamped count; playback then pulls
// the count back to -3..4, export pulls the base itself.
struct OctaveLineCase {
    std::string name;
    CompileKind kind;
    int downs, ups;
    int key;
};

class OctaveLines : public CompileTest, public ::testing::WithParamInterface<OctaveLineCase> {};

TEST_P(OctaveLines, KeyAfterTheMarks)
{
    const OctaveLineCase& c = GetParam();
    int column = 3;
    for (int i = 0; i < c.downs; ++i)
        put(column++, 0, 0, Sym::OctaveLineDown);
    for (int i = 0; i < c.ups; ++i)
        put(column++, 0, 0, Sym::OctaveLineUp);
    num(column, 1);
    const CompiledScore s = compile(c.kind);
    EXPECT_EQ(noteAt(s, column).key, c.key);
}

INSTANTIATE_TEST_SUITE_P(Cases, OctaveLines,
                         ::testing::Values(OctaveLineCase{"OneDown", CompileKind::Playback, 1, 0, 48},
                                           OctaveLineCase{"FourDownsMoveFourOctaves", CompileKind::Playback, 4, 0, 12},
                                           OctaveLineCase{"ThenUpFromTheClampedCount", CompileKind::Playback, 4, 1, 36},
                                           OctaveLineCase{"ExportPullsTheBase", CompileKind::MidiFile, 4, 0, 24},
                                           OctaveLineCase{"ExportKeepsTheCount", CompileKind::MidiFile, 4, 1, 24}),
                         [](const auto& info) { return info.param.name; });

class StaffKeys : public CompileTest {
protected:
    void SetUp() override
    {
        CompileTest::SetUp();
        setVoices(1, {0});
        staffKey();
    }
};

TEST_F(StaffKeys, KeyAreaFlatsHoldOnEveryOctaveOfTheirRow)
{
    put(grid().firstColumn(), Row::Main, 0, Sym::Flat);
    put(grid().firstColumn(), 40, 0, Sym::Flat);
    staff(3, 23);
    staff(4, 30);
    staff(5, 16);
    staff(6, 22);
    staff(7, 26);
    staff(8, 19);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3, 23).key, 70);
    EXPECT_EQ(noteAt(s, 4, 30).key, 58);
    EXPECT_EQ(noteAt(s, 5, 16).key, 82);
    EXPECT_EQ(noteAt(s, 6, 22).key, 72);
    EXPECT_EQ(noteAt(s, 7, 26).key, 64);
    EXPECT_EQ(noteAt(s, 8, 19).key, 76);
}

TEST_F(StaffKeys, AKeyCellClearsTheKeyAreaRowsZeroToThirtyNine)
{
    put(grid().firstColumn(), Row::Main, 0, Sym::Flat);
    put(grid().firstColumn(), 40, 0, Sym::Flat);
    put(4, Row::KeyCell, 0, Sym::Key);
    staff(5, 23);
    staff(6, 40);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 5, 23).key, 71);
    EXPECT_EQ(noteAt(s, 6, 40).key, 40);
}

TEST_F(StaffKeys, TheLastFlagInForceDecides)
{
    put(grid().firstColumn(), Row::Main, 0, Sym::Flat);  // key flat
    put(3, Row::Main, 0, Sym::Sharp);                    // bar sharp
    staff(4, 23);
    put(5, Row::Main, 0, Sym::Natural);
    staff(6, 23);
    put(grid().firstColumn(), 31, 0, Sym::Natural);  // a natural in the key area sets nothing
    staff(7, 31);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 4, 23).key, 70);
    EXPECT_EQ(noteAt(s, 6, 23).key, 71);
    EXPECT_EQ(noteAt(s, 7, 31).key, 57);
}

TEST_F(StaffKeys, TheOctaveOffsetCountsOnceAndEveryKeyIsClamped)
{
    settings()[S::octaveShift] = 1;
    staff(3, 23);
    staff(4, 23);
    const CompiledScore once = compile();
    EXPECT_EQ(noteAt(once, 3, 23).key, 83);

    settings()[S::octaveShift] = 2;
    staff(5, -3);
    put(6, -3, 0, Sym::Sharp);
    staff(7, -3);
    const CompiledScore high = compile();
    EXPECT_EQ(noteAt(high, 5, -3).key, 127);
    EXPECT_EQ(noteAt(high, 7, -3).key, 127);
}

TEST_F(StaffKeys, PercussionNotesTakeTheDrumMapAndTheOctaveMarkOnce)
{
    settings().voicePercussion(0) = 1;
    tables().drumMap.at(0, 23) = 38;
    staff(3, 23);
    put(4, 0, 0, Sym::NoteOctaveUp);
    staff(5, 23);
    put(6, Row::Main, 0, Sym::Sharp);
    staff(7, 23);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3, 23).key, 38);
    EXPECT_EQ(noteAt(s, 5, 23).key, 50);
    EXPECT_EQ(noteAt(s, 7, 23).key, 39);
}

TEST_F(StaffKeys, AnOctaveMarkActsOnTheNextStaffNoteEvenARest)
{
    put(3, 0, 0, Sym::NoteOctaveUp);
    staff(4, 23, 12, 0, true);
    staff(5, 23);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 5, 23).key, 71);
}

}  // namespace
}  // namespace sonorel
