#include "model/pitch.h"

#include <gtest/gtest.h>

#include "model/key_clef.h"
#include "model/score_cell.h"
#include "model/settings.h"

namespace sonorel {
namespace {

TEST(StaffPositionToPitch, RowsUnderClefsKeysAndOctaveShift)
{
    struct Case {
        int clef, count;
        float octaveShift;
        int row, shift, pitch;
    };
    const Case cases[] = {
        // Treble clef staff lines, no key.
        {ClefCode::Treble, 0, 0, 19, 0, 77},
        {ClefCode::Treble, 0, 0, 23, 0, 71},
        {ClefCode::Treble, 0, 0, 27, 0, 64},
        {ClefCode::Treble, 0, 0, 22, 0, 72},
        // Middle line of the other clefs; an unknown code behaves as base 9.
        {ClefCode::Bass, 0, 0, 23, 0, 50},
        {ClefCode::Alto, 0, 0, 23, 0, 60},
        {ClefCode::Percussion, 0, 0, 23, 0, 69},
        {ClefCode::Tenor, 0, 0, 23, 0, 57},
        {ClefCode::CClef, 0, 0, 23, 0, 64},
        {ClefCode::Percussion2, 0, 0, 23, 0, 69},
        {9, 0, 0, 23, 0, 69},
        // Middle C: row 21 under the tenor code's pitch base, row 25 under the C clef's.
        {ClefCode::Tenor, 0, 0, 21, 0, 60},
        {ClefCode::CClef, 0, 0, 25, 0, 60},
        // octaveShift moves every row by twelve semitones; the shift argument adds on top.
        {ClefCode::Treble, 0, 1, 23, 0, 83},
        {ClefCode::Treble, 0, -1, 27, 0, 52},
        {ClefCode::Treble, 0, 0, 23, 5, 76},
        // One sharp: F sharp within rows 12..32, F natural outside.
        {ClefCode::Treble, 1, 0, 19, 0, 78},
        {ClefCode::Treble, 1, 0, 26, 0, 66},
        {ClefCode::Treble, 1, 0, 33, 0, 53},
        {ClefCode::Treble, 1, 0, 12, 0, 90},
        {ClefCode::Treble, 1, 0, 5, 0, 101},
        // The key rows follow the clef: one sharp on the bass clef is row 21 (F3).
        {ClefCode::Bass, 1, 0, 21, 0, 54},
        // Highest and lowest rows of the treble clef.
        {ClefCode::Treble, 0, 0, -3, 0, 115},
        {ClefCode::Treble, 0, 0, 44, 0, 35},
    };
    for (const Case& c : cases) {
        settings()[S::octaveShift] = c.octaveShift;
        EXPECT_EQ(StaffPositionToPitch(c.clef, c.count, c.row, c.shift), c.pitch)
            << "clef " << c.clef << " count " << c.count << " shift " << c.octaveShift << " row "
            << c.row;
    }
}

TEST(KeyAlterations, KeyRowsOfSharpsAndFlats)
{
    // Treble-clef rows of the k-th sharp (F C G D A E B) and flat (B E A D G C F).
    const int sharpRows[] = {19, 22, 18, 21, 24, 20, 23};
    const int flatRows[] = {23, 20, 24, 21, 25, 22, 26};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const KeyAlterationTable sharps = BuildKeyAlterations(ClefCode::Treble, k);
        const KeyAlterationTable flats = BuildKeyAlterations(ClefCode::Treble, -k);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(sharps[sharpRows[i]], i < k ? 1 : 0) << "sharp row " << sharpRows[i];
            EXPECT_EQ(flats[flatRows[i]], i < k ? -1 : 0) << "flat row " << flatRows[i];
        }
    }
    // The alto clef's key signature sits one row lower.
    EXPECT_EQ(BuildKeyAlterations(ClefCode::Alto, 1)[20], 1);
    EXPECT_EQ(BuildKeyAlterations(ClefCode::Alto, 1)[19], 0);
}

TEST(KeyAlterations, CountsBeyondSevenActAsSeven)
{
    for (int row = -3; row <= 44; ++row) {
        EXPECT_EQ(BuildKeyAlterations(ClefCode::Bass, 9)[row], BuildKeyAlterations(ClefCode::Bass, 7)[row]);
        EXPECT_EQ(BuildKeyAlterations(ClefCode::Bass, -30)[row], BuildKeyAlterations(ClefCode::Bass, -7)[row]);
    }
}

TEST(KeyAlterations, MarkReachesOctavesWithinRows12To32Only)
{
    KeyAlterationTable t;
    MarkKeyAlteration(t, 19, 1);
    for (int row = -3; row <= 44; ++row)
        EXPECT_EQ(t[row], (row == 12 || row == 19 || row == 26) ? 1 : 0) << row;
}

TEST(KeyAlterations, SixFlatsLeaveEveryFNatural)
{
    for (int row = -3; row <= 44; ++row) {
        const int natural = StaffPositionToPitch(ClefCode::Treble, 0, row);
        const int flats = StaffPositionToPitch(ClefCode::Treble, -6, row);
        const bool isF = (row + 8) % 7 == 6;  // treble steps walk E D C B A G F
        const bool altered = row >= 12 && row <= 32 && !isF;
        EXPECT_EQ(flats, altered ? natural - 1 : natural) << row;
    }
}

TEST(PitchToStaffPosition, TrebleClefNoKey)
{
    struct Case {
        int pitch;
        StaffFit fit;
        int row;
        int accidental;
    };
    const Case cases[] = {
        {60, StaffFit::OnStaff, 29, 0},
        {61, StaffFit::OnStaff, 28, Accidental::Flat},  // C sharp on the D row, flattened
        {71, StaffFit::OnStaff, 23, 0},
        {35, StaffFit::OnStaff, 44, 0},
        {34, StaffFit::OnStaff, 44, Accidental::Flat},
        {33, StaffFit::Below, PitchBelowStaff, Accidental::Flat},
        {1, StaffFit::Below, PitchBelowStaff, Accidental::Flat},
        {0, StaffFit::Below, PitchBelowStaff, 0},  // no note
        {-5, StaffFit::Below, PitchBelowStaff, Accidental::Flat},
        {116, StaffFit::Above, PitchAboveStaff, Accidental::Flat},
        {127, StaffFit::Above, PitchAboveStaff, Accidental::Flat},
        {200, StaffFit::Above, PitchAboveStaff, Accidental::Flat},
        // Row 1 is a real staff row (C8), not the below-the-staff answer.
        {108, StaffFit::OnStaff, 1, 0},
        {112, StaffFit::OnStaff, -1, 0},
        {111, StaffFit::OnStaff, -1, Accidental::Flat},
        // Rows -3 and -2 take no notes: such pitches are above the staff
        // (written an octave lower), not moved to row -1 at a wrong pitch.
        {113, StaffFit::Above, PitchAboveStaff, 0},
        {115, StaffFit::Above, PitchAboveStaff, 0},
        {114, StaffFit::Above, PitchAboveStaff, Accidental::Flat},
    };
    for (const Case& c : cases) {
        const StaffPosition p = PitchToStaffPosition(ClefCode::Treble, 0, c.pitch);
        EXPECT_EQ(p.fit, c.fit) << c.pitch;
        EXPECT_EQ(p.row, c.row) << c.pitch;
        EXPECT_EQ(p.accidental, c.accidental) << c.pitch;
    }
    // The pitches above the staff fit an octave lower, two rows below the octave sign.
    const StaffPosition lower = PitchToStaffPosition(ClefCode::Treble, 0, 115 - 12);
    ASSERT_TRUE(lower.onStaff());
    EXPECT_GE(lower.row - 2, Row::ElementFirst);
}

// Every pitch that lands on the staff lands on a row that sounds it: its own
// row in the key, or a row whose letter the accidental moves to it. Rows
// never go above -1.
TEST(PitchToStaffPosition, AgreesWithStaffPositionToPitchForEveryClefKeyAndPitch)
{
    for (float octaveShift : {0.0f, 1.0f, -2.0f}) {
        settings()[S::octaveShift] = octaveShift;
        for (int clef = 0; clef <= 7; ++clef)
            for (int count = -7; count <= 7; ++count)
                for (int pitch = 1; pitch <= 127; ++pitch) {
                    const StaffPosition p = PitchToStaffPosition(clef, count, pitch);
                    if (!p.onStaff())
                        continue;
                    SCOPED_TRACE(testing::Message() << "shift " << octaveShift << " clef " << clef
                                                    << " count " << count << " pitch " << pitch);
                    ASSERT_GE(p.row, -1);
                    ASSERT_LE(p.row, Row::ElementLast);
                    if (p.accidental == 0) {
                        ASSERT_EQ(StaffPositionToPitch(clef, count, p.row), pitch);
                        continue;
                    }
                    // An accidental moves the row's letter, whatever the key.
                    const int letter = StaffPositionToPitch(clef, 0, p.row);
                    const int change = p.accidental == Accidental::Natural  ? 0
                                       : p.accidental == Accidental::Flat       ? -1
                                       : p.accidental == Accidental::DoubleFlat ? -2
                                                                                : 99;
                    ASSERT_EQ(letter + change, pitch);
                }
    }
}

// Under a key signature a pitch outside the key goes on the row of the tone
// a semitone higher, with the accidental a musician reads as that pitch.
// Treble clef rows: 22 C5, 23 B4, 24 A4, 25 G4, 26 F4, 27 E4, 28 D4, 29 C4.
TEST(PitchToStaffPosition, OutsideAKeySignature)
{
    struct Case {
        const char* what;
        int count, pitch, row, accidental;
    };
    const Case cases[] = {
        {"D major: F sharp is the key's", 2, 66, 26, 0},
        {"D major: F natural", 2, 65, 26, Accidental::Natural},
        {"D major: C natural", 2, 72, 22, Accidental::Natural},
        {"D major: E flat", 2, 63, 27, Accidental::Flat},
        {"D major: A flat", 2, 68, 24, Accidental::Flat},
        {"E flat major: B flat is the key's", -3, 70, 23, 0},
        {"E flat major: B natural as C flat", -3, 71, 22, Accidental::Flat},
        {"E flat major: E natural as F flat", -3, 64, 26, Accidental::Flat},
        {"E flat major: A natural as B double flat", -3, 69, 23, Accidental::DoubleFlat},
        {"E flat major: G flat", -3, 66, 25, Accidental::Flat},
        {"E flat major: D flat", -3, 61, 28, Accidental::Flat},
    };
    for (const Case& c : cases) {
        const StaffPosition p = PitchToStaffPosition(ClefCode::Treble, c.count, c.pitch);
        EXPECT_TRUE(p.onStaff()) << c.what;
        EXPECT_EQ(p.row, c.row) << c.what;
        EXPECT_EQ(p.accidental, c.accidental) << c.what;
    }
}

TEST(PitchToStaffPosition, EveryWritableRowIsFoundBack)
{
    for (int clef = 0; clef <= 6; ++clef)
        for (int count = -7; count <= 7; ++count)
            for (int row = -1; row <= Row::ElementLast; ++row) {
                const int pitch = StaffPositionToPitch(clef, count, row);
                const StaffPosition p = PitchToStaffPosition(clef, count, pitch);
                ASSERT_TRUE(p.onStaff()) << clef << ' ' << count << ' ' << row;
                ASSERT_EQ(p.accidental, 0);
                ASSERT_EQ(StaffPositionToPitch(clef, count, p.row), pitch);
            }
}

}  // namespace
}  // namespace sonorel
