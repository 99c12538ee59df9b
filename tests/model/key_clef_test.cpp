/*
 * Tests the pure lookups of the key and clef tables. Key codes 0 through 11 map to labels, MIDI
 * sharp counts and tonic steps, and counts from -7 to 7 map back to codes. Key names parse only on
 * an exact match. Each clef code maps to its drawing info, with one fallback entry for any unknown
 * code.
 */
#include "model/key_clef.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sonorel {
namespace {

TEST(KeyCode, LabelAndMidiCountOfEveryCode)
{
    struct Case {
        int code;
        const char* label;
        int sharps;
    };
    const Case cases[] = {
        {0, "1=bB", -2}, {1, "1=B", 5},   {2, "1=C", 0},  {3, "1=bD", -5},
        {4, "1=D", 2},   {5, "1=bE", -3}, {6, "1=E", 4},  {7, "1=F", -1},
        {8, "1=bG", -6}, {9, "1=G", 1},   {10, "1=bA", -4}, {11, "1=A", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KeyCodeToLabel(c.code), c.label);
        EXPECT_EQ(KeyCodeToMidiSharps(c.code), c.sharps);
        // The count's tonic is the code's: a key code is the tonic above C plus 2.
        EXPECT_EQ(KeyToTonicStep(c.sharps), c.code - 2);
        EXPECT_EQ(MidiSharpsToKeyCode(c.sharps), c.code);
    }
    // Codes outside 0..11 give an empty label and no count.
    for (int code : {-1, 12, 255}) {
        EXPECT_EQ(KeyCodeToLabel(code), "") << code;
        EXPECT_EQ(KeyCodeToMidiSharps(code), std::nullopt) << code;
    }
}

TEST(KeyCode, TonicAndKeyCodeOfEveryKeySignatureCount)
{
    // count, tonic above C, key code
    const int cases[][3] = {
        {-7, -1, 1}, {-6, 6, 8}, {-5, 1, 3}, {-4, 8, 10}, {-3, 3, 5}, {-2, -2, 0}, {-1, 5, 7},
        {0, 0, 2},   {1, 7, 9},  {2, 2, 4},  {3, 9, 11},  {4, 4, 6},  {5, -1, 1}, {6, 6, 8},
        {7, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(KeyToTonicStep(c[0]), c[1]);
        EXPECT_EQ(MidiSharpsToKeyCode(c[0]), c[2]);
    }
    // Counts beyond ±7 have neither a tonic nor a code.
    for (int count : {-8, 8, 100}) {
        EXPECT_EQ(KeyToTonicStep(count), std::nullopt) << count;
        EXPECT_EQ(MidiSharpsToKeyCode(count), std::nullopt) << count;
    }
}

TEST(KeyName, ExactNamesOnly)
{
    // Tonics may be negative, as with "bB" at -2. Any unlisted name returns 0, the same as "C" and
    // the empty name.
    const std::pair<const char*, int> cases[] = {
        {"bC", -1}, {"B", -1}, {"bB", -2}, {"C", 0}, {"", 0},   {"#C", 1},
        {"bD", 1},  {"D", 2},  {"bE", 3},  {"E", 4}, {"F", 5},  {"#F", 6},
        {"bG", 6},  {"G", 7},  {"bA", 8},  {"A", 9},
        // Not in the list: sharp after the letter, lowercase, spaces, unknown.
        {"C#", 0},  {"f", 0},  {"bb", 0},  {" D", 0}, {"H", 0}, {"1=D", 0},
    };
    for (const auto& [name, semitones] : cases)
        EXPECT_EQ(KeyNameToSemitones(name), semitones) << '"' << name << '"';
}

TEST(ClefTable, EveryCodeAndTheFallback)
{
    struct Case {
        int code;
        ClefInfo info;
    };
    // Codes 7, 255 and -1 all get the same fallback entry.
    const Case cases[] = {
        {ClefCode::Treble, {8, 0, true, 164, 0}},     {ClefCode::Alto, {14, 1, true, 166, 0}},
        {ClefCode::Bass, {20, 2, true, 165, 0}},      {ClefCode::Percussion, {9, 0, false, 167, 0}},
        {ClefCode::Tenor, {16, 4, true, 166, 2}},     {ClefCode::CClef, {12, 6, true, 166, -2}},
        {ClefCode::Percussion2, {9, 0, false, 168, 0}}, {7, {9, 0, true, 0, 0}},
        {255, {9, 0, true, 0, 0}},                    {-1, {9, 0, true, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ClefInfo& got = ClefInfoFor(c.code);
        EXPECT_EQ(got.pitchBase, c.info.pitchBase);
        EXPECT_EQ(got.keyRowOffset, c.info.keyRowOffset);
        EXPECT_EQ(got.drawsKeySignature, c.info.drawsKeySignature);
        EXPECT_EQ(got.glyph, c.info.glyph);
        EXPECT_EQ(got.glyphRowShift, c.info.glyphRowShift);
        // Only the two percussion codes skip the key signature, and IsPercussionClef is exactly
        // that flag negated.
        EXPECT_EQ(IsPercussionClef(c.code), !c.info.drawsKeySignature);
    }
}

}  // namespace
}  // namespace sonorel
