// MIDI keys of numbered and staff notes: accidental memory, key-area
// accidentals, one-note octave marks, octave lines, percussion voices and
// the clamp to the MIDI range.

#include <gtest/gtest.h>

#include <ostream>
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

// A staff note's accidental gives its written letter that pitch, whatever
// the line's key signature: the letter's natural pitch moved by the
// accidental. It holds on its row to the bar line; then the key signature
// plays again. Treble clef rows: 22 C5, 23 B4, 24 A4, 25 G4, 26 F4, 27 E4.
struct StaffAccidentalCase {
    std::string name;
    int count;       // the key cell's sharps (+) or flats (-)
    int row;
    int accidental;  // an Accidental code
    bool sign;       // written as a sign before the note, not as the note's own
    int key;         // what the note and a later plain note of its row in the bar play
    int plainKey;    // what a plain note of the row plays after the bar line
};

void PrintTo(const StaffAccidentalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StaffAccidentals : public StaffKeys, public ::testing::WithParamInterface<StaffAccidentalCase> {};

int signOf(int accidental)
{
    switch (accidental) {
    case Accidental::Sharp: return Sym::Sharp;
    case Accidental::DoubleSharp: return Sym::DoubleSharp;
    case Accidental::Flat: return Sym::Flat;
    case Accidental::DoubleFlat: return Sym::DoubleFlat;
    default: return Sym::Natural;
    }
}

TEST_P(StaffAccidentals, TheWrittenLetterTakesTheAccidentalToTheBarLine)
{
    const StaffAccidentalCase& c = GetParam();
    grid().at(grid().firstColumn(), Row::KeyCell, 0).升降记号 = static_cast<std::int16_t>(c.count);
    if (c.sign)
        put(3, c.row, 0, signOf(c.accidental));
    else if (c.accidental != 0)
        staff(4, c.row).升降记号 = static_cast<std::int16_t>(c.accidental);
    if (c.sign || c.accidental == 0)
        staff(4, c.row);
    staff(5, c.row);
    bar(6);
    staff(7, c.row);
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        EXPECT_EQ(noteAt(s, 4, c.row).key, c.key) << "the note with the accidental";
        EXPECT_EQ(noteAt(s, 5, c.row).key, c.key) << "the next one in the bar";
        EXPECT_EQ(noteAt(s, 7, c.row).key, c.plainKey) << "after the bar line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaffAccidentals,
    ::testing::Values(
        StaffAccidentalCase{"DMajorPlainF", 2, 26, 0, false, 66, 66},
        StaffAccidentalCase{"DMajorNaturalF", 2, 26, Accidental::Natural, false, 65, 66},
        StaffAccidentalCase{"DMajorNaturalSignF", 2, 26, Accidental::Natural, true, 65, 66},
        StaffAccidentalCase{"DMajorCourtesySharpF", 2, 26, Accidental::Sharp, false, 66, 66},
        StaffAccidentalCase{"DMajorFlatF", 2, 26, Accidental::Flat, false, 64, 66},
        StaffAccidentalCase{"DMajorNaturalC", 2, 22, Accidental::Natural, false, 72, 73},
        StaffAccidentalCase{"DMajorSharpG", 2, 25, Accidental::Sharp, false, 68, 67},
        StaffAccidentalCase{"EFlatMajorPlainB", -3, 23, 0, false, 70, 70},
        StaffAccidentalCase{"EFlatMajorSharpB", -3, 23, Accidental::Sharp, false, 72, 70},
        StaffAccidentalCase{"EFlatMajorSharpSignB", -3, 23, Accidental::Sharp, true, 72, 70},
        StaffAccidentalCase{"EFlatMajorNaturalB", -3, 23, Accidental::Natural, false, 71, 70},
        StaffAccidentalCase{"EFlatMajorCourtesyFlatB", -3, 23, Accidental::Flat, false, 70, 70},
        StaffAccidentalCase{"EFlatMajorNaturalSignE", -3, 27, Accidental::Natural, true, 64, 63},
        StaffAccidentalCase{"EFlatMajorDoubleFlatA", -3, 24, Accidental::DoubleFlat, false, 67, 68},
        StaffAccidentalCase{"EFlatMajorDoubleSharpE", -3, 27, Accidental::DoubleSharp, false, 66, 63},
        StaffAccidentalCase{"BFlatMajorCourtesyFlatB", -2, 23, Accidental::Flat, false, 70, 70}),
    [](const auto& info) { return info.param.name; });

// Accidentals of another octave of the letter, and a one-note octave mark,
// under a key signature.
TEST_F(StaffKeys, AnAccidentalUnderAKeySignatureKeepsToItsRowAndTakesTheOctaveMark)
{
    grid().at(grid().firstColumn(), Row::KeyCell, 0).升降记号 = 2;  // D major
    staff(3, 26).升降记号 = Accidental::Natural;                      // F4 natural
    staff(4, 19);                                                     // F5 stays sharp
    put(5, 0, 0, Sym::NoteOctaveUp);
    staff(6, 22).升降记号 = Accidental::Natural;  // C5 natural an octave up
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        EXPECT_EQ(noteAt(s, 3, 26).key, 65);
        EXPECT_EQ(noteAt(s, 4, 19).key, 78);
        EXPECT_EQ(noteAt(s, 6, 22).key, 84);
    }
}

// A key signature written as signs in the key area (with no count in the key
// cell) sharpens or flattens its letters; an accidental in the bar then
// counts from the letter as well.
TEST_F(StaffKeys, AKeySignatureOfSignsPlaysItsLettersAndTheBarsAccidentals)
{
    put(grid().firstColumn(), 26, 0, Sym::Sharp);  // F
    put(grid().firstColumn(), 22, 0, Sym::Sharp);  // C
    staff(3, 26);
    staff(4, 19);
    staff(5, 29);
    staff(6, 25);
    staff(7, 26).升降记号 = Accidental::Natural;
    bar(8);
    staff(9, 26).升降记号 = Accidental::Sharp;
    staff(10, 22).升降记号 = Accidental::Flat;
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        EXPECT_EQ(noteAt(s, 3, 26).key, 66);
        EXPECT_EQ(noteAt(s, 4, 19).key, 78);
        EXPECT_EQ(noteAt(s, 5, 29).key, 61);
        EXPECT_EQ(noteAt(s, 6, 25).key, 67);
        EXPECT_EQ(noteAt(s, 7, 26).key, 65);
        EXPECT_EQ(noteAt(s, 9, 26).key, 66);
        EXPECT_EQ(noteAt(s, 10, 22).key, 71);
    }
}

// A percussion voice plays its drum whatever the key signature; an
// accidental still moves it from there.
TEST_F(StaffKeys, PercussionNotesIgnoreTheKeySignature)
{
    grid().at(grid().firstColumn(), Row::KeyCell, 0).升降记号 = 2;
    settings().voicePercussion(0) = 1;
    tables().drumMap.at(0, 26) = 38;
    staff(3, 26);
    staff(4, 26).升降记号 = Accidental::Natural;
    bar(5);
    staff(6, 26).升降记号 = Accidental::Sharp;
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        EXPECT_EQ(noteAt(s, 3, 26).key, 38);
        EXPECT_EQ(noteAt(s, 4, 26).key, 38);
        EXPECT_EQ(noteAt(s, 6, 26).key, 39);
    }
}

}  // namespace
}  // namespace sonorel
